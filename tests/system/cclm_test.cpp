/*
 * Covers pack files from both ends: writing them from a directory table, and loading, registering
 * and reading them through CSafeFile. The writer tests compare the bytes with those of a separate
 * builder and watch that failures leave neither arena blocks nor half-written files. The reader
 * tests register an image in a numbered slot and then open entries by name, with the image held
 * whole or as a directory that reads from its file. Damaged packs are made by patching single
 * fields of a good one, so each case breaks one rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/fs/host_path.h"
#include "support/cclm_builder.h"
#include "support/file_size_limit.h"
#include "support/file_system_test.h"
#include "system/cclm_image.h"
#include "system/cclm_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_path_guard.h"

class CCLmTest : public FileSystemTest {
protected:
    // Ten raw entries "e0.bin" .. "e9.bin" holding "entry 0" .. "entry 9".
    static std::string TenEntries()
    {
        CCLmBuilder builder;
        for (int i = 0; i < 10; ++i) {
            builder.Raw("e" + std::to_string(i) + ".bin", "entry " + std::to_string(i));
        }
        return builder.Build();
    }
};

TEST_F(CCLmTest, WriterLaysOutHeaderDirectoryAndData)
{
    const std::string raw1 = "first raw entry";
    const std::string packed(1000, 'p');
    const std::string raw2 = "x";
    CCLmDirTable* table = AllocCCLmDirTable(3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(
        AddCCLmEntryRaw(table, 0, "dir/One.TXT", raw1.data(), static_cast<uint32_t>(raw1.size())),
        1);
    EXPECT_EQ(AddCCLmEntryPacked(table, 1, "two.bin", packed.data(), 1000), 1);
    EXPECT_EQ(AddCCLmEntryRaw(table, 2, "three.dat", raw2.data(), 1), 1);
    // Without this the write would be refused, since the path lies outside the user folder.
    SetDataRootWritable(true);
    ASSERT_EQ(WriteCCLm(table, 3, "Data/Out.BCC"), 1);
    CPU::Del(table);

    std::string pack = ReadFile("data/out.bcc");
    // The header is four words, at offsets 0, 4, 8 and 12, and all of them hold the entry count.
    for (int word = 0; word < 4; ++word) {
        EXPECT_EQ(GetLE32(pack, 4 * word), 3u);
    }
    // Data starts right after the 16-byte header and one 32-byte record per entry: 16 + 32 * 3 =
    // 112.
    EXPECT_EQ(GetLE32(pack, CCLmBuilder::OffsetFieldAt(0)), 16u + 32u * 3u);
    // The data of a packed entry begins with a word giving the length of the stream after it. The
    // stored size counts that word too, hence the + 4.
    uint32_t stored = GetLE32(pack, CCLmBuilder::StoredFieldAt(1));
    EXPECT_EQ(stored, GetLE32(pack, GetLE32(pack, CCLmBuilder::OffsetFieldAt(1))) + 4);
    EXPECT_EQ(GetLE32(pack, CCLmBuilder::UnpackedFieldAt(1)), 1000u);
    // An unpacked size of 0 is what marks an entry as raw.
    EXPECT_EQ(GetLE32(pack, CCLmBuilder::UnpackedFieldAt(0)), 0u);
    // Byte for byte what the fixtures' builder makes.
    EXPECT_EQ(pack, CCLmBuilder()
                        .Raw("one.txt", raw1)
                        .Packed("two.bin", packed)
                        .Raw("three.dat", raw2)
                        .Build());
}

TEST_F(CCLmTest, WriterRefusesDuplicatesLongNamesAndUnwritablePaths)
{
    const std::string data = "data";
    CCLmDirTable* table = AllocCCLmDirTable(3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(AddCCLmEntryPacked(table, 0, "a/Same.bin", data.data(), 4), 1);
    // Names are compared without folder and case, so "a/Same.bin", "b/same.BIN" and "SAME.bin" are
    // one name, whether the entry is raw or packed.
    EXPECT_EQ(AddCCLmEntryRaw(table, 1, "b/same.BIN", data.data(), 4), 0);
    EXPECT_EQ(AddCCLmEntryPacked(table, 1, "SAME.bin", data.data(), 4), 0);
    // The name field has 16 bytes including the terminating zero, so 16 characters are refused and
    // 15 still fit.
    EXPECT_EQ(AddCCLmEntryRaw(table, 1, "sixteen_chars.xx", data.data(), 4), 0);
    // A table for three entries takes the indices 0 to 2.
    EXPECT_EQ(AddCCLmEntryRaw(table, 3, "other.bin", data.data(), 4), 0);
    EXPECT_EQ(AddCCLmEntryRaw(table, 1, "fifteen_char.xx", data.data(), 4), 1);
    // Outside the user folder and without the pack tool's mode: refused, and
    // the packed entry's block is freed all the same (the fixture checks).
    EXPECT_EQ(WriteCCLm(table, 2, "data/refused.bcc"), 0);
    CPU::Del(table);
}

TEST_F(CCLmTest, AWriteThatFailsPartWayLeavesThePackThatWasThereWhole)
{
    const std::string old = CCLmBuilder().Raw("old.bin", "the pack that was there").Build();
    WriteFile("data/keep.bcc", old);
    // Far more than the 8 KB limit below, so the write is sure to break off part way.
    const std::string big(64 * 1024, 'b');
    CCLmDirTable* table = AllocCCLmDirTable(1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(AddCCLmEntryRaw(table, 0, "big.bin", big.data(), static_cast<uint32_t>(big.size())),
              1);
    SetDataRootWritable(true);
    std::string why;
    {
        // The disk fills after 8 KB of the new pack.
        FileSizeLimit full(8 * 1024);
        // The limit ends with this block, so it affects the write and not the checks after it. The
        // old pack must come through byte for byte, which rules out writing over it in place.
        EXPECT_EQ(WriteCCLm(table, 1, "data/keep.bcc", &why), 0);
    }
    CPU::Del(table);
    EXPECT_NE(why.find("File too large"), std::string::npos) << why;
    EXPECT_EQ(ReadFile("data/keep.bcc"), old);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dataDir)) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"keep.bcc"}) << "no part of the new pack is left";

    // A table is written once: each of these writes takes a new one.
    const struct {
        const char* path;
        bool writable;
        const char* why;
    } refused[] = {
        {"data/missing/out.bcc", true, "cannot create the file: No such file or directory"},
        {"data/out.bcc", false, "only the user folder is writable"},
    };
    // The first path fails because its folder does not exist and is not created; the second fails
    // on the write permission alone.
    for (const auto& r : refused) {
        table = AllocCCLmDirTable(1);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(AddCCLmEntryRaw(table, 0, "out.bin", "x", 1), 1);
        SetDataRootWritable(r.writable);
        EXPECT_EQ(WriteCCLm(table, 1, r.path, &why), 0) << r.path;
        EXPECT_EQ(why, r.why) << r.path;
        CPU::Del(table);
    }
    SetDataRootWritable(false);
}

TEST_F(CCLmTest, AddingAgainAtAnIndexFreesThePackedBlockItHeld)
{
    const std::string data(200, 'q');
    CCLmDirTable* table = AllocCCLmDirTable(1);
    ASSERT_NE(table, nullptr);
    // Taken after the table is allocated, so the steps count just the blocks that entries add.
    const int32_t blocks = CPU::sm_totalcount;
    struct Step {
        const char* what;
        std::function<int()> add;
        int added;
        int32_t blocksAfter;
    };
    // A packed entry owns one arena block and a raw entry none, so the count moves between
    // `blocks` and `blocks + 1`. Putting a new entry at the index releases the old block first.
    // That holds even when the new name is refused: the add returns 0 and the index has lost what
    // it held.
    const Step steps[] = {
        {"packed", [&] { return AddCCLmEntryPacked(table, 0, "a.bin", data.data(), 200); }, 1,
         blocks + 1},
        {"packed over packed",
         [&] { return AddCCLmEntryPacked(table, 0, "b.bin", data.data(), 200); }, 1, blocks + 1},
        {"raw over packed", [&] { return AddCCLmEntryRaw(table, 0, "c.bin", data.data(), 200); },
         1, blocks},
        {"packed again", [&] { return AddCCLmEntryPacked(table, 0, "d.bin", data.data(), 200); },
         1, blocks + 1},
        {"a refused name over packed",
         [&] { return AddCCLmEntryPacked(table, 0, "sixteen_chars.xx", data.data(), 200); }, 0,
         blocks},
        {"packed last", [&] { return AddCCLmEntryPacked(table, 0, "e.bin", data.data(), 200); },
         1, blocks + 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.add(), step.added);
        EXPECT_EQ(CPU::sm_totalcount, step.blocksAfter);
    }
    SetDataRootWritable(true);
    ASSERT_EQ(WriteCCLm(table, 1, "data/one.bcc"), 1);
    CPU::Del(table);
    // Of all the entries put at index 0, the last one is what gets written.
    EXPECT_EQ(ReadFile("data/one.bcc"), CCLmBuilder().Packed("e.bin", data).Build());
}

TEST_F(CCLmTest, SlotsRefuseOutOfRangeAndBusyChanges)
{
    WriteFile("data/a.bcc", CCLmBuilder().Raw("a.bin", "from a").Build());
    WriteFile("data/b.bcc", CCLmBuilder().Raw("a.bin", "from b").Build());
    CCLmImage* a = LoadPack("data/a.bcc");
    CCLmImage* b = LoadPack("data/b.bcc");
    // Pack slots run from 0 to 31.
    EXPECT_EQ(CSafeFile::SetCCLm(a, 32), 0);
    EXPECT_EQ(CSafeFile::SetCCLm(a, -1), 0);
    Register(a, 6);

    CSafeFile file;
    ASSERT_EQ(file.Open("a.bin", "rb"), 1);
    // IsCCLmSet tells that a slot is being read, not that it holds an image: after Close it turns
    // false although `a` is still registered there.
    EXPECT_TRUE(CSafeFile::IsCCLmSet(6));
    // While a file is open from the slot, its image can be neither replaced, removed nor deleted,
    // as the reader still depends on it. Setting the same image again changes nothing and is
    // allowed.
    EXPECT_EQ(CSafeFile::SetCCLm(b, 6), 0);
    EXPECT_EQ(CSafeFile::SetCCLm(nullptr, 6), 0);
    EXPECT_EQ(CSafeFile::DeleteCCLm(a), 0) << "an image that is read must stay";
    EXPECT_EQ(CSafeFile::SetCCLm(a, 6), 1) << "registering again in its own slot";
    EXPECT_EQ(ReadRest(file), "from a");
    file.Close();

    EXPECT_FALSE(CSafeFile::IsCCLmSet(6));
    EXPECT_EQ(CSafeFile::SetCCLm(b, 6), 1);
    EXPECT_EQ(ReadByName("a.bin"), "from b");

    std::string outside = CCLmBuilder().Raw("x.bin", "x").Build();
    EXPECT_EQ(CSafeFile::SetCCLm(reinterpret_cast<CCLmImage*>(outside.data()), 7), 0)
        << "not an arena block";
}

TEST_F(CCLmTest, DeletingARegisteredIdleImageUnregistersIt)
{
    WriteFile("data/a.bcc", CCLmBuilder().Raw("a.bin", "a").Build());
    // Loaded straight from CSafeFile, as the test deletes this image itself.
    CCLmImage* image = CSafeFile::LoadCCLm("data/a.bcc", 0, "test");
    Register(image, 9);
    // The image is still registered here. Deleting it clears slot 9 as well, so no lookup can
    // reach freed memory.
    EXPECT_EQ(CSafeFile::DeleteCCLm(image), 1);
    EXPECT_EQ(CSafeFile::GetCCLmCount(9), 0);
    EXPECT_EQ(ReadByName("a.bin"), "<not found>");
    EXPECT_EQ(CSafeFile::DeleteCCLm(nullptr), 0);
}

TEST_F(CCLmTest, ListsEntriesUpToTheCapacity)
{
    WriteFile("data/ten.bcc", TenEntries());
    Register(LoadPack("data/ten.bcc"), 2);
    EXPECT_EQ(CSafeFile::GetCCLmCount(2), 10);
    EXPECT_EQ(CSafeFile::GetCCLmCount(40), 0);
    // With no buffer, or a capacity of 0, the call returns the full count of 10; with a buffer it
    // returns the number of entries copied, here 3.
    EXPECT_EQ(CSafeFile::ListCCLmEntries(2, nullptr, 5), 10);
    stCCLmEntry entries[3];
    EXPECT_EQ(CSafeFile::ListCCLmEntries(2, entries, 0), 10);
    ASSERT_EQ(CSafeFile::ListCCLmEntries(2, entries, 3), 3);
    EXPECT_STREQ(entries[2].name, "e2.bin");
    // "entry 2" is 7 bytes long and stored raw.
    EXPECT_EQ(entries[2].stored, 7u);
}

TEST_F(CCLmTest, DirectoryOnlyAndNestedImagesShareTheirFile)
{
    std::string inner =
        CCLmBuilder().Raw("in1.txt", "inner one").Packed("in2.txt", std::string(3000, 'n')).Build();
    // The inner pack is stored raw, which it must be to be opened in place; the case at the end
    // shows a packed one refused.
    WriteFile("data/map.bcc", CCLmBuilder()
                                  .Raw("out1.txt", "outer one")
                                  .Raw("inner.bcc", inner)
                                  .Packed("out2.txt", "outer two")
                                  .Build());
    CCLmImage* outer = LoadPackDir("data/map.bcc");
    Register(outer, 3);

    uint32_t size = 0;
    // The lookup goes by the bare name, so the folder "x" does not matter. No image is asked for
    // here, and the outer slot is not left busy.
    EXPECT_EQ(CSafeFile::OpenNestedCCLm("x/inner.bcc", nullptr, &size, 1), 4);
    EXPECT_EQ(size, inner.size());
    EXPECT_EQ(CSafeFile::OpenNestedCCLm("x/absent.bcc", nullptr, nullptr, 1), 0);
    EXPECT_FALSE(CSafeFile::IsCCLmSet(3));

    // No such file was written to disk: the name is found as an entry of the registered outer
    // pack, and the nested image reads from within it.
    CCLmImage* nested = LoadPackDir("data/inner.bcc");
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(CSafeFile::IsCCLmSet(3)) << "a nested image keeps its outer slot busy";
    Register(nested, 4);
    // Alternate between the two images that read through one file object.
    EXPECT_EQ(ReadByName("out1.txt"), "outer one");
    // Each read has to find its own position again, because the read before it moved the shared
    // file for the other image.
    EXPECT_EQ(ReadByName("in2.txt"), std::string(3000, 'n'));
    EXPECT_EQ(ReadByName("out2.txt"), "outer two");
    EXPECT_EQ(ReadByName("in1.txt"), "inner one");
    // For a packed entry the size is that of the unpacked content, not the stored one.
    EXPECT_EQ(CSafeFile::GetFileSize("in2.txt"), 3000);

    // The slot is cleared first, then the image deleted, then its pointer taken off m_images so
    // that the list keeps no dangling entry. pop_back fits because the nested image was the last
    // one loaded. With it gone the outer slot is no longer busy.
    CSafeFile::SetCCLm(nullptr, 4);
    EXPECT_EQ(CSafeFile::DeleteCCLm(nested), 1);
    m_images.pop_back();
    EXPECT_FALSE(CSafeFile::IsCCLmSet(3));

    // A pack stored packed cannot be opened as a nested pack.
    WriteFile("data/map2.bcc", CCLmBuilder().Packed("inner2.bcc", inner).Build());
    Register(LoadPackDir("data/map2.bcc"), 5);
    EXPECT_EQ(LoadPackDir("data/inner2.bcc"), nullptr);
    // The failed open must not leave its hold on the outer slot behind.
    EXPECT_FALSE(CSafeFile::IsCCLmSet(5));
}

// Packs damaged in ways the directory check sees: neither form loads.
TEST_F(CCLmTest, CorruptDirectoriesAreRefused)
{
    const std::string good =
        CCLmBuilder().Raw("a.bin", "aaaa").Packed("b.bin", std::string(100, 'b')).Build();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // With two entries the directory ends at 16 + 2 * 32 = 80. So 40 bytes cut it short, an offset
    // of 8 lands inside it, and a count of 100 would need 16 + 3200 bytes. Sixteen letters fill
    // the name field and leave no terminating zero, and 3 stored bytes are fewer than the length
    // word of a packed entry.
    const Case cases[] = {
        {"shorter than a header", [](std::string& p) { p.resize(10); }},
        {"count overflows", [](std::string& p) { PutLE32(p, 0, 0xFFFFFFFFu); }},
        {"count beyond the file", [](std::string& p) { PutLE32(p, 0, 100); }},
        {"directory cut short", [](std::string& p) { p.resize(40); }},
        {"offset past the end",
         [&](std::string& p) {
             PutLE32(p, CCLmBuilder::OffsetFieldAt(0), static_cast<uint32_t>(p.size()));
         }},
        {"offset + size wraps",
         [](std::string& p) {
             // In 32 bits 0xFFFFFF00 + 0x200 wraps round to 0x100, so a check of the plain sum
             // would see a small end instead of one far past the file.
             PutLE32(p, CCLmBuilder::OffsetFieldAt(0), 0xFFFFFF00u);
             PutLE32(p, CCLmBuilder::StoredFieldAt(0), 0x200u);
         }},
        {"size past the end",
         [](std::string& p) { PutLE32(p, CCLmBuilder::StoredFieldAt(1), 0x7FFFFFFFu); }},
        {"offset inside the directory",
         [](std::string& p) { PutLE32(p, CCLmBuilder::OffsetFieldAt(1), 8); }},
        {"name without an end",
         [](std::string& p) { p.replace(CCLmBuilder::EntryAt(0), 16, "abcdefghijklmnop"); }},
        {"packed entry without a length word",
         [](std::string& p) { PutLE32(p, CCLmBuilder::StoredFieldAt(1), 3); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so the damage does not add up.
        std::string pack = good;
        c.damage(pack);
        WriteFile("data/bad.bcc", pack);
        EXPECT_EQ(LoadPack("data/bad.bcc"), nullptr) << c.what;
        EXPECT_EQ(LoadPackDir("data/bad.bcc"), nullptr) << c.what;
    }
}

// Packed entries whose stream does not hold what the directory says: they
// load, and opening them fails cleanly.
TEST_F(CCLmTest, DamagedPackedEntriesFailToOpen)
{
    const std::string content(2000, 'c');
    const std::string good = CCLmBuilder().Raw("a.bin", "a").Packed("p.bin", content).Build();
    // File offset of the packed entry's data: the length word stands here and the stream begins 4
    // bytes on.
    const size_t data = GetLE32(good, CCLmBuilder::OffsetFieldAt(1));
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The stream opens with its own unpacked size, which has to agree with the directory's figure
    // of 2000. One case puts 2001 in the stream, others put 2500 or 0x7FFFFFFF in the directory.
    // The last leaves all sizes alone and overwrites two bytes inside the stream.
    const Case cases[] = {
        {"length word past the entry",
         [&](std::string& p) { PutLE32(p, data, GetLE32(p, data) + 1); }},
        {"stream states more than the entry", [&](std::string& p) { PutLE32(p, data + 4, 2001); }},
        {"entry states more than the stream",
         [](std::string& p) { PutLE32(p, CCLmBuilder::UnpackedFieldAt(1), 2500); }},
        {"entry states more than a stream may",
         [](std::string& p) { PutLE32(p, CCLmBuilder::UnpackedFieldAt(1), 0x7FFFFFFF); }},
        {"stream damaged",
         [&](std::string& p) {
             p[data + 12] = '\xFF';
             p[data + 13] = '\x7F';
         }},
    };
    for (const Case& c : cases) {
        std::string pack = good;
        c.damage(pack);
        WriteFile("data/bad.bcc", pack);
        // Both forms are tried, since one unpacks from memory and the other reads the entry from
        // the file first.
        for (bool whole : {true, false}) {
            CCLmImage* image = whole ? LoadPack("data/bad.bcc") : LoadPackDir("data/bad.bcc");
            Register(image, 8);
            EXPECT_EQ(ReadByName("p.bin"), "<not found>")
                << c.what << (whole ? " (whole)" : " (directory)");
            // The damage stays with its entry: the raw neighbour in the same pack still reads.
            EXPECT_EQ(ReadByName("a.bin"), "a") << c.what;
            // Empties slot 8 for the image of the next round.
            CSafeFile::SetCCLm(nullptr, 8);
        }
    }
}
