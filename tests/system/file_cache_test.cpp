/*
 * Exercises the file cache, which serves whole files from memory by base name, ignoring folder and
 * case. Slot 0 is lent: its bytes stay the lender's and must live until ReleaseFileCacheSlot. The
 * other slots own arena blocks handed over by StoreInFileCache or loaded by LoadToFileCache, and
 * the longest idle one is evicted when a new file needs room. A slot that an open CSafeFile reads
 * is spared by eviction, removal and clearing, though not by release of the lent slot.
 */
#include "system/file_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/file_system_test.h"
#include "system/cpu.h"
#include "system/csafefile.h"

namespace {

// Hands the cache an arena block holding `text` under `name`, and frees it
// again when the cache did not take it.
int Store(const std::string& name, const std::string& text)
{
    // One byte more than the text, for the closing zero; the size passed to the cache leaves it
    // out.
    void* block = CPU::New(static_cast<int32_t>(text.size()) + 1, "test", 0, nullptr, 1, nullptr);
    std::memcpy(block, text.c_str(), text.size() + 1);
    int result = StoreInFileCache(name.c_str(), block, static_cast<uint32_t>(text.size()));
    // Only 0 means the cache now owns the block. With 1 (name already cached) or -1 (refused) it
    // is still the caller's to free.
    if (result != 0) {
        CPU::Del(block);
    }
    return result;
}

std::string Name(int i)
{
    return "f" + std::to_string(i) + ".bin";
}

} // namespace

class FileCacheTest : public FileSystemTest {};

TEST_F(FileCacheTest, TheLendingSlotServesItsLenderUntilReleased)
{
    const std::string bytes = "lent bytes";
    ASSERT_EQ(ClaimFileCacheSlot("lent.dat", static_cast<uint32_t>(bytes.size()), bytes.data(), 0),
              0);
    EXPECT_EQ(ClaimFileCacheSlot("other.dat", 1, "x", 0), -1) << "slot 0 is lent";
    EXPECT_EQ(ClaimFileCacheSlot("other.dat", 1, "x", 5), -1) << "only slot 0 is lent";

    CSafeFile file;
    ASSERT_EQ(file.Open("any/folder/LENT.dat", "rb"), 1);
    EXPECT_EQ(file.GetKind(), CSafeFile::CacheFile);
    EXPECT_EQ(ReadRest(file), bytes);
    file.Close();

    // Clears from slot 1 upwards, so the lent slot must still answer afterwards.
    ClearFileCacheFrom1();
    EXPECT_EQ(ReadByName("lent.dat"), bytes);
    EXPECT_EQ(ReadByName("x/lent.dat"), bytes);
    ReleaseFileCacheSlot(0);
    EXPECT_EQ(ReadByName("lent.dat"), "<not found>");
    EXPECT_EQ(ClaimFileCacheSlot("other.dat", 1, "x", 0), 0);
    ReleaseFileCacheSlot(0);
}

TEST_F(FileCacheTest, ReleasingWhileAFileReadsLeavesItNothingToRead)
{
    std::string bytes(100, 'r');
    ASSERT_EQ(ClaimFileCacheSlot("r.dat", 100, bytes.data(), 0), 0);
    CSafeFile file;
    ASSERT_EQ(file.Open("r.dat", "rb"), 1);
    char buffer[10];
    EXPECT_EQ(file.Read(buffer, 1, 10), 10);
    ReleaseFileCacheSlot(0);
    // The lender's memory is really freed here. The file still has 90 bytes to go, but its next
    // read must return 0 instead of touching them.
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_EQ(file.Read(buffer, 1, 10), 0);
    file.Close();
}

TEST_F(FileCacheTest, LoadsAFileOnceAndReadsItInPlace)
{
    WriteFile("data/load.bin", "loaded");
    EXPECT_EQ(LoadToFileCache("data/load.bin", 0), 0);
    int32_t blocks = CPU::sm_totalcount;
    // 1 means the name was already cached; the unchanged block count shows that nothing was loaded
    // again.
    EXPECT_EQ(LoadToFileCache("other/LOAD.bin", 0), 1);
    EXPECT_EQ(CPU::sm_totalcount, blocks);
    // A missing file also returns 0, so the result alone does not tell a load from a failure.
    EXPECT_EQ(LoadToFileCache("data/missing.bin", 0), 0);
    EXPECT_EQ(CPU::sm_totalcount, blocks);

    // New bytes on disk make the source visible: "loaded" can now come only from the cache.
    WriteFile("data/load.bin", "changed on disk");
    EXPECT_EQ(ReadByName("data/load.bin"), "loaded");
    EXPECT_TRUE(CSafeFile::IsOnMemory("load.bin"));
    EXPECT_EQ(CSafeFile::GetFileSize("data/load.bin"), 6);
}

TEST_F(FileCacheTest, EvictsTheOldestIdleSlotLowestFirst)
{
    // Starts at 1 because slot 0 is kept for lending, so this fills every slot that can be
    // evicted.
    for (int i = 1; i < kFileCacheSlots; ++i) {
        ASSERT_EQ(Store(Name(i), "file " + std::to_string(i)), 0);
    }
    // f1 has seen 126 events of other slots, f2 125, ...; opening f1 ages
    // everyone else, so f1 and f2 tie at 126 and the lower slot goes.
    EXPECT_EQ(ReadByName(Name(1)), "file 1");
    ASSERT_EQ(Store("new1.bin", "new"), 0);
    EXPECT_FALSE(CSafeFile::IsOnMemory(Name(1).c_str()));
    EXPECT_TRUE(CSafeFile::IsOnMemory(Name(2).c_str()));

    // A slot that a file reads is never evicted.
    CSafeFile reader;
    ASSERT_EQ(reader.Open(Name(2).c_str(), "rb"), 1);
    // f2 is now the oldest, but the open reader holds it, so f3 goes in its place.
    ASSERT_EQ(Store("new2.bin", "new"), 0);
    EXPECT_TRUE(CSafeFile::IsOnMemory(Name(2).c_str()));
    EXPECT_FALSE(CSafeFile::IsOnMemory(Name(3).c_str()));
    EXPECT_EQ(ReadRest(reader), "file 2");
    reader.Close();

    EXPECT_EQ(Store("new1.bin", "again"), 1) << "a cached name keeps its slot";
    EXPECT_EQ(ReadByName("new1.bin"), "new");
}

TEST_F(FileCacheTest, ARefusedStoreLeavesTheBlockWithItsCaller)
{
    // Store frees what the cache did not take; the arena check after the
    // test catches a block that nobody frees.
    EXPECT_EQ(Store(std::string(kFileCacheNameSize, 'n'), "long name"), -1);
    EXPECT_EQ(StoreInFileCache(nullptr, nullptr, 0), -1);

    std::vector<CSafeFile> readers(kFileCacheSlots - 1);
    for (int i = 1; i < kFileCacheSlots; ++i) {
        ASSERT_EQ(Store(Name(i), "busy"), 0);
        ASSERT_EQ(readers[static_cast<size_t>(i - 1)].Open(Name(i).c_str(), "rb"), 1);
    }
    EXPECT_EQ(Store("late.bin", "no slot is idle"), -1);
    EXPECT_FALSE(CSafeFile::IsOnMemory("late.bin"));
    for (CSafeFile& reader : readers) {
        reader.Close();
    }
}

TEST_F(FileCacheTest, RemovingAndClearingSpareSlotsInUse)
{
    ASSERT_EQ(Store("keep.bin", "keep"), 0);
    ASSERT_EQ(Store("drop.bin", "drop"), 0);
    CSafeFile reader;
    ASSERT_EQ(reader.Open("keep.bin", "rb"), 1);
    // False means the name is still cached because a reader holds it. An absent name gives true,
    // as there is nothing left to remove.
    EXPECT_FALSE(RemoveFromFileCache("x/keep.bin"));
    EXPECT_TRUE(RemoveFromFileCache("x/drop.bin"));
    EXPECT_TRUE(RemoveFromFileCache("x/absent.bin"));
    EXPECT_EQ(ReadByName("drop.bin"), "<not found>");

    ClearFileCache();
    EXPECT_EQ(ReadRest(reader), "keep");
    reader.Close();
    int32_t blocks = CPU::sm_totalcount;
    EXPECT_TRUE(RemoveFromFileCache("keep.bin"));
    // ClearFileCache passed over the slot in use, so its block is freed only by this removal after
    // the reader has closed.
    EXPECT_EQ(CPU::sm_totalcount, blocks - 1);
}
