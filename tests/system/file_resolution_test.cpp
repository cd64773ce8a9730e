/*
 * Checks where CSafeFile finds a file when several sources offer the same name. Registered packs
 * come first, lower slots before higher ones, then the file cache, then host files; a mounted disc
 * image takes the place of the host files. The tests put one name into several sources, then
 * remove the winner and see the next one answer. Pack slots, cache and mounted image are global,
 * so each source is withdrawn before the next is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cclm_builder.h"
#include "support/disc_image_builder.h"
#include "support/file_system_test.h"
#include "system/cclm_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/disc_image.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"

namespace {

// Bytes with some repetition, so packed entries hold real LZ items.
std::string Sample(size_t size, int seed)
{
    std::string bytes;
    // The state depends on the seed alone, so a given size and seed yield the same bytes on each
    // run.
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        // About 5 draws in 16 copy 8 bytes from 16 back, which needs more than 16 bytes to be
        // there already.
        if ((state >> 28) < 5 && bytes.size() > 16) {
            bytes += bytes.substr(bytes.size() - 16, 8);
        } else {
            bytes += static_cast<char>(state >> 16);
        }
    }
    // A copy can overshoot the wanted size by up to 7 bytes.
    bytes.resize(size);
    return bytes;
}

// Writes a pack with the engine's writer; raw or packed entries.
void WritePack(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& files, bool packed)
{
    CCLmDirTable* table = AllocCCLmDirTable(static_cast<int>(files.size()));
    ASSERT_NE(table, nullptr);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, bytes] = files[i];
        auto size = static_cast<uint32_t>(bytes.size());
        int added =
            packed
                ? AddCCLmEntryPacked(table, static_cast<int>(i), name.c_str(), bytes.data(), size)
                : AddCCLmEntryRaw(table, static_cast<int>(i), name.c_str(), bytes.data(), size);
        ASSERT_EQ(added, 1) << name;
    }
    // The pack goes under the data root, which refuses writes by default. The switch is on for
    // this one call, so the rest of the test runs with the normal rules.
    SetDataRootWritable(true);
    EXPECT_EQ(WriteCCLm(table, static_cast<int>(files.size()), path.c_str()), 1);
    SetDataRootWritable(false);
    CPU::Del(table);
}

} // namespace

class FileResolutionTest : public FileSystemTest {};

TEST_F(FileResolutionTest, OneNameReadsTheSameBytesFromEverySource)
{
    const std::string name = "./data/map/item.dat";
    const std::string content = Sample(70000, 1);
    // The content is the same in every source, so comparing bytes would not show which one
    // answered; the kind does. A failed open returns a marker text because ASSERT cannot be used
    // in a function that returns a value.
    auto readAs = [&](uint8_t kind) {
        CSafeFile file;
        if (!file.Open(name.c_str(), "rb")) {
            return std::string("<not found>");
        }
        EXPECT_EQ(file.GetKind(), kind);
        EXPECT_EQ(file.GetSize(), static_cast<int32_t>(content.size()));
        EXPECT_STREQ(file.GetName(), "item");
        std::string text = ReadRest(file);
        file.Close();
        return text;
    };

    WriteFile("data/map/item.dat", content);
    EXPECT_EQ(readAs(CSafeFile::PlainFile), content);
    WriteFile("data/cclm/readme.txt", "packs");

    // The entry before item.dat keeps it from being the first in the pack, so a read that ignored
    // the entry's offset would return wrong bytes.
    WritePack("data/cclm/raw.bcc", {{"other.bin", "x"}, {"item.dat", content}}, false);
    CCLmImage* raw = LoadPack("data/cclm/raw.bcc");
    Register(raw, 3);
    EXPECT_EQ(readAs(CSafeFile::PackFile), content);

    WritePack("data/cclm/packed.bcc", {{"item.dat", content}}, true);
    CCLmImage* packed = LoadPack("data/cclm/packed.bcc");
    // Takes over slot 3 from the raw pack. A packed entry has to be unpacked first, so the file
    // reads a private copy instead of the pack's bytes.
    Register(packed, 3);
    EXPECT_EQ(readAs(CSafeFile::PrivateCopy), content);
    CSafeFile::SetCCLm(nullptr, 3);

    // A pack stored raw inside a pack of which only the directory is loaded.
    std::string inner = CCLmBuilder().Raw("a.txt", "a").Packed("item.dat", content).Build();
    WriteFile("data/cclm/outer.bcc",
              CCLmBuilder().Raw("first.bin", "1").Raw("inner.bcc", inner).Build());
    Register(LoadPackDir("data/cclm/outer.bcc"), 3);
    // No host file of this name was written; inner.bcc is found through the outer pack registered
    // in slot 3, so that one has to be registered first.
    CCLmImage* nested = LoadPackDir("data/cclm/inner.bcc");
    Register(nested, 4);
    EXPECT_EQ(readAs(CSafeFile::PrivateCopy), content);
    CSafeFile::SetCCLm(nullptr, 4);
    CSafeFile::SetCCLm(nullptr, 3);

    DiscImageBuilder::Image image = DiscImageBuilder()
                                        .File("data/map/first.dat", Sample(5000, 2))
                                        .File("data/map/item.dat", content)
                                        .Build();
    WriteFile("data.lst", image.index);
    WriteFile("data.psa", image.data);
    // The index sits in "./", so "./data/map/item.dat" is looked up in the image as
    // "data/map/item.dat". The host file written at the start still exists and must lose.
    ASSERT_EQ(MountDiscImage("./data.lst", "./data.psa"), 1);
    EXPECT_EQ(readAs(CSafeFile::DiscImageFile), content);
}

TEST_F(FileResolutionTest, LowerSlotsBeatHigherOnes)
{
    WriteFile("data/seven.bcc",
              CCLmBuilder().Raw("same.dat", "slot seven").Raw("Mixed.BIN", "seven").Build());
    // Within one pack the first of two equal names wins.
    WriteFile(
        "data/three.bcc",
        CCLmBuilder().Raw("SAME.dat", "slot three").Raw("same.dat", "second of three").Build());
    // Slot 7 is filled before slot 3, so the result follows from the slot number and not from the
    // order of registration.
    Register(LoadPack("data/seven.bcc"), 7);
    Register(LoadPack("data/three.bcc"), 3);
    EXPECT_EQ(ReadByName("data/same.dat"), "slot three");
    EXPECT_EQ(ReadByName("data/mixed.bin"), "seven");
    // Emptying slot 3 uncovers the file of the same name in slot 7.
    CSafeFile::SetCCLm(nullptr, 3);
    EXPECT_EQ(ReadByName("data/same.dat"), "slot seven");
}

TEST_F(FileResolutionTest, PacksBeatTheCacheWhichBeatsHostFiles)
{
    WriteFile("data/x/item.dat", "host");
    WriteFile("data/item.bcc", CCLmBuilder().Raw("item.dat", "pack").Build());
    ASSERT_EQ(ClaimFileCacheSlot("item.dat", 5, "cache", 0), 0);
    Register(LoadPack("data/item.bcc"), 5);

    EXPECT_EQ(ReadByName("data/x/item.dat"), "pack");
    // True for a file in a pack as well as for one in the cache; it turns false below once both
    // are gone.
    EXPECT_TRUE(CSafeFile::IsOnMemory("data/x/item.dat"));
    CSafeFile::SetCCLm(nullptr, 5);
    EXPECT_EQ(ReadByName("data/x/item.dat"), "cache");
    ReleaseFileCacheSlot(0);
    EXPECT_FALSE(CSafeFile::IsOnMemory("data/x/item.dat"));
    EXPECT_EQ(ReadByName("data/x/item.dat"), "host");
}

TEST_F(FileResolutionTest, MountedDiscImageHidesHostFiles)
{
    WriteFile("data/host_only.dat", "host");
    WriteFile("data/both.dat", "host copy");
    DiscImageBuilder::Image image = DiscImageBuilder().File("data/both.dat", "disc copy").Build();
    WriteFile("data.lst", image.index);
    WriteFile("data.psa", image.data);

    ASSERT_EQ(MountDiscImage("./data.lst", "./data.psa"), 1);
    // The host file exists, but a name missing from the mounted image is not looked for on the
    // host.
    EXPECT_EQ(ReadByName("./data/host_only.dat"), "<not found>");
    EXPECT_EQ(ReadByName("./data/both.dat"), "disc copy");
    EXPECT_EQ(CSafeFile::GetFileSize("./data/both.dat"), 9);
    EXPECT_EQ(CSafeFile::GetFileSize("./data/host_only.dat"), 0);
    CSafeFile writer;
    // Opening a disc path for writing fails.
    EXPECT_EQ(writer.Open("disc0:/data/new.dat", "wb"), 0);

    ReleaseDiscImage();
    EXPECT_EQ(ReadByName("./data/host_only.dat"), "host");
    EXPECT_EQ(ReadByName("./data/both.dat"), "host copy");
}

TEST_F(FileResolutionTest, NineOpenFilesReadTheirOwnBytes)
{
    constexpr int kFiles = 9;
    std::vector<std::string> contents;
    CSafeFile files[kFiles];
    for (int i = 0; i < kFiles; ++i) {
        // Sizes and seeds both differ, so bytes taken from another file's window would show up in
        // the comparison.
        contents.push_back(Sample(50000 + 1000 * i, 10 + i));
        std::string path = "data/f" + std::to_string(i) + ".bin";
        WriteFile(path, contents.back());
        ASSERT_EQ(files[i].Open(path.c_str(), "rb"), 1);
    }
    // Small reads in turn, so every file's window (and the ninth's lack of
    // one) is used between the others' reads.
    std::vector<std::string> read(kFiles);
    bool progress = true;
    while (progress) {
        progress = false;
        for (int i = 0; i < kFiles; ++i) {
            char buffer[777];
            int32_t got = files[i].Read(buffer, 1, sizeof(buffer));
            read[i].append(buffer, static_cast<size_t>(got));
            // The loop ends after a full round in which no file returned anything. Shorter files
            // finish earlier and keep returning 0 until the longest is done.
            progress = progress || got > 0;
        }
    }
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(read[i], contents[i]) << "file " << i;
        EXPECT_TRUE(files[i].Eof());
        files[i].Close();
    }
}
