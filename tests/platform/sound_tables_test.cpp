/*
 * Builds sound effect and music tables in memory with the table writers and checks what the lookup
 * functions make of them. The tests take the writer's bytes as a string and pass pointer and size,
 * so a case can shorten, extend or overwrite the data and see that a lookup outside it fails
 * instead of returning an entry.
 */
#include "support/sound_table_writers.h"

#include "platform/sound_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pointer refers to the string's own buffer, so it holds only while that string lives and is
// not changed; the tests call this anew for each lookup.
const uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

TEST(SeTable, FindsEntriesByBlockAndIndex)
{
    SeTableWriter writer;
    // Ids run 500 to a block: 500 is the first entry of block 1, 2999 the last of block 5, and
    // 3000 would need a seventh block.
    writer.Set(500, 77, 2, 1, -3);
    writer.Set(2999, 1999, 1);
    std::string bytes = writer.Bytes();
    stSeEntry entry;
    ASSERT_TRUE(SeTableEntry(Data(bytes), bytes.size(), 500, &entry));
    EXPECT_EQ(entry.fileNo, 77);
    EXPECT_EQ(entry.maxInstances, 2);
    EXPECT_EQ(entry.flags, 1);
    EXPECT_EQ(entry.pitchStep, -3);
    ASSERT_TRUE(SeTableEntry(Data(bytes), bytes.size(), 2999, &entry));
    EXPECT_EQ(entry.fileNo, 1999);
    EXPECT_FALSE(SeTableEntry(Data(bytes), bytes.size(), 3000, &entry));
    EXPECT_FALSE(SeTableEntry(Data(bytes), bytes.size(), -1, &entry));
    EXPECT_EQ(SeTableFullBlocks(Data(bytes), bytes.size()), 6);
}

TEST(SeTable, EntriesOutsideTheFileAreAbsent)
{
    std::string bytes = SeTableWriter(10).Bytes();
    stSeEntry entry;
    EXPECT_TRUE(SeTableEntry(Data(bytes), bytes.size(), 9, &entry));
    // The last block's tenth entry is the file's last eight bytes.
    EXPECT_TRUE(SeTableEntry(Data(bytes), bytes.size(), 2509, &entry));
    EXPECT_FALSE(SeTableEntry(Data(bytes), bytes.size(), 2510, &entry));
    EXPECT_EQ(SeTableFullBlocks(Data(bytes), bytes.size()), 0);

    std::string cut = bytes.substr(0, bytes.size() - 1);
    // Seven of the entry's eight bytes remain, and a partly present entry counts as absent.
    EXPECT_FALSE(SeTableEntry(Data(cut), cut.size(), 2509, &entry));
    // Twelve bytes are just the six 16-bit block offsets: enough for the table check, though no
    // entry follows them.
    std::string header = bytes.substr(0, 12);
    EXPECT_TRUE(SeTableCheck(Data(header), header.size()));
    EXPECT_FALSE(SeTableEntry(Data(header), header.size(), 0, &entry));
    EXPECT_FALSE(SeTableCheck(Data(header), 11));
    // A block offset far past the end.
    header[0] = '\xFF';
    header[1] = '\xFF';
    EXPECT_FALSE(SeTableEntry(Data(header), header.size(), 499, &entry));
}

TEST(BgmTable, CountsUpToTheClosingRecordWithinTheFile)
{
    BgmTableWriter writer;
    writer.Add(1, 1);
    writer.Add(2, 2, 100, 50, 1);
    writer.End();
    writer.Add(3, 3);
    std::string bytes = writer.Bytes();
    // The closing record is counted with the two before it, while the record after it is not.
    EXPECT_EQ(BgmTableCount(Data(bytes), bytes.size()), 3);
    stBgmRecord record;
    ASSERT_TRUE(BgmTableRecord(Data(bytes), bytes.size(), 1, &record));
    EXPECT_EQ(record.musicNo, 2);
    EXPECT_EQ(record.loopStart, 100);
    EXPECT_EQ(record.loopLength, 50);
    EXPECT_EQ(record.loopFlag, 1);
    EXPECT_FALSE(BgmTableRecord(Data(bytes), bytes.size(), 4, &record));

    // Without a closing record the count stops at the records present, and
    // a partial record at the end does not count.
    BgmTableWriter open;
    open.Add(1, 1);
    open.Add(2, 2);
    std::string partial = open.Bytes() + std::string(10, '\0');
    EXPECT_EQ(BgmTableCount(Data(partial), partial.size()), 2);
    EXPECT_FALSE(BgmTableRecord(Data(partial), partial.size(), 2, &record));

    BgmTableWriter many;
    for (int i = 0; i < 400; ++i) {
        many.Add(static_cast<int16_t>(i), 1);
    }
    std::string big = many.Bytes();
    // 400 records are present, but the count is capped at 300.
    EXPECT_EQ(BgmTableCount(Data(big), big.size()), 300);
    EXPECT_EQ(BgmTableCount(nullptr, 0), 0);
}

} // namespace
