/*
 * Checks that CSafeFile behaves alike whether its bytes come from a host file, a mounted disc
 * image, a cache slot, a pack entry or a private copy of a compressed entry. The parameterised
 * fixture stores one 100-byte text in the chosen form and opens it under the same path, so the
 * shared tests need not know the source. The remaining tests cover clamped seeks, windowed reads,
 * packed blocks, oversized files and which folders may be read or written. Cache slots are shared
 * by the process, so a test that claims slot 0 also releases it, after closing the file that reads
 * it.
 */
#include "system/csafefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "host/fs/host_path.h"
#include "support/cclm_builder.h"
#include "support/disc_image_builder.h"
#include "support/file_system_test.h"
#include "support/lz_writer.h"
#include "support/open_descriptors.h"
#include "system/cpu.h"
#include "system/disc_image.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/log_capture.h"

namespace {

// The letters repeat every 26 bytes, so a read that starts at a slightly wrong offset gives
// different text: byte 40 is 'O' and byte 41 is 'P'.
std::string Hundred()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i) {
        bytes += static_cast<char>('A' + i % 26);
    }
    return bytes;
}

// Deterministic bytes and choices for the tests below.
struct Lcg {
    uint32_t state;
    // The state wraps modulo 2^32 and the result lies in 0 .. bound - 1, so bound must not be 0.
    uint32_t Next(uint32_t bound) { return (state = state * 1664525u + 1013904223u) % bound; }
};

// The same size and seed give the same bytes on every run, which keeps a failing step repeatable.
std::string Noise(size_t size, uint32_t seed)
{
    Lcg lcg{seed};
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(lcg.Next(256));
    }
    return bytes;
}

} // namespace

// The same 100-byte file offered as every kind of file object.
enum class Source { Plain, Disc, Cache, Pack, Packed };

// Each test starts with m_file open at offset 0 on the bytes in m_bytes. SetUp also checks the
// kind, since a file served from the wrong source could pass the shared tests without exercising
// the intended one.
class FileKindTest : public FileSystemTest, public ::testing::WithParamInterface<Source> {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_bytes = Hundred();
        switch (GetParam()) {
        case Source::Plain:
            WriteFile("data/f.bin", m_bytes);
            m_kind = CSafeFile::PlainFile;
            break;
        case Source::Disc: {
            // The padding entry comes first so that f.bin does not start at the beginning of the
            // data file; a read that forgot the entry's offset would return the wrong bytes.
            DiscImageBuilder::Image image =
                DiscImageBuilder().File("data/pad.bin", "x").File("data/f.bin", m_bytes).Build();
            WriteFile("data.lst", image.index);
            WriteFile("data.psa", image.data);
            ASSERT_EQ(MountDiscImage("./data.lst", "./data.psa"), 1);
            m_kind = CSafeFile::DiscImageFile;
            break;
        }
        case Source::Cache:
            // No file is written to disk for this kind, so the later open of ./data/f.bin can
            // succeed only through the slot, which is named without the folder.
            ASSERT_EQ(ClaimFileCacheSlot("f.bin", 100, m_bytes.data(), 0), 0);
            m_kind = CSafeFile::CacheFile;
            break;
        case Source::Pack:
            WriteFile("data/p.bcc",
                      CCLmBuilder().Raw("pad.bin", "x").Raw("f.bin", m_bytes).Build());
            Register(LoadPack("data/p.bcc"), 5);
            m_kind = CSafeFile::PackFile;
            break;
        case Source::Packed:
            // A compressed entry cannot be read in place like the raw one above, so opening it
            // ends in PrivateCopy although it comes from a pack as well.
            WriteFile("data/p.bcc", CCLmBuilder().Packed("f.bin", m_bytes).Build());
            Register(LoadPack("data/p.bcc"), 5);
            m_kind = CSafeFile::PrivateCopy;
            break;
        }
        ASSERT_EQ(m_file.Open("./data/f.bin", "rb"), 1);
        ASSERT_EQ(m_file.GetKind(), m_kind);
    }

    void TearDown() override
    {
        // The file is closed before its slot is released and before the base class tears down, so
        // nothing is still being read when its source goes.
        m_file.Close();
        ReleaseFileCacheSlot(0);
        FileSystemTest::TearDown();
    }

    std::string m_bytes;
    uint8_t m_kind = 0;
    CSafeFile m_file;
};

TEST_P(FileKindTest, ReadsCountBytesAndStopAtTheEnd)
{
    char buffer[64];
    EXPECT_EQ(m_file.GetSize(), 100);
    // Read takes an item size and a count but returns bytes: 10 items of 4 give 40, not 10.
    EXPECT_EQ(m_file.Read(buffer, 4, 10), 40);
    EXPECT_EQ(std::string(buffer, 40), m_bytes.substr(0, 40));
    EXPECT_EQ(m_file.Tell(), 40);

    ASSERT_EQ(m_file.Seek(96, 0), 0);
    // Only 4 of the 40 bytes asked for are left after offset 96, so the read is cut short and sets
    // the end state.
    EXPECT_EQ(m_file.Read(buffer, 4, 10), 4);
    EXPECT_EQ(std::string(buffer, 4), m_bytes.substr(96));
    EXPECT_TRUE(m_file.Eof());
    EXPECT_EQ(m_file.Read(buffer, 1, 1), 0);
}

TEST_P(FileKindTest, SeeksFromEveryOrigin)
{
    char buffer[8];
    // Origin 2 counts from the end, so -4 lands on 96; origin 1, used below, counts from the
    // current position, so 10 and then 5 give 15.
    m_file.Seek(-4, 2);
    EXPECT_EQ(m_file.Tell(), 96);
    EXPECT_EQ(m_file.Read(buffer, 1, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), m_bytes.substr(96));

    m_file.Seek(10, 0);
    m_file.Seek(5, 1);
    EXPECT_EQ(m_file.Tell(), 15);
    EXPECT_EQ(m_file.Read(buffer, 1, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), m_bytes.substr(15, 3));

    std::memset(buffer, '#', sizeof(buffer));
    // A seek past the end is not refused, but the next read must return 0 and leave the buffer
    // untouched, which the '#' fill makes visible. Tell is not compared here because the in-memory
    // kinds clamp the position to the size.
    m_file.Seek(500, 0);
    EXPECT_EQ(m_file.Read(buffer, 1, 8), 0);
    EXPECT_EQ(std::string(buffer, 8), "########");
    EXPECT_TRUE(m_file.Eof());
}

TEST_P(FileKindTest, ClosingTwiceDoesNothingMore)
{
    m_file.Close();
    m_file.Close();
    EXPECT_FALSE(m_file.IsOpen());
    char buffer[4];
    EXPECT_EQ(m_file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(m_file.Tell(), 0);
    EXPECT_EQ(m_file.GetSize(), 0);
    EXPECT_FALSE(m_file.Eof());
}

TEST_P(FileKindTest, AMoveHandsTheOpenFileOverAndTheSourceOwnsNothing)
{
    char buffer[8];
    ASSERT_EQ(m_file.Read(buffer, 1, 8), 8);
    // The position travels with the file: after 8 bytes read, the new owner stands at 8, and the
    // source answers like a closed file.
    CSafeFile moved(std::move(m_file));
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(m_file.GetSize(), 0);
    EXPECT_EQ(m_file.Read(buffer, 1, 8), 0);
    EXPECT_EQ(moved.GetKind(), m_kind);
    EXPECT_EQ(moved.Tell(), 8);

    // The move assignment goes back into the fixture's member, so the rest read below must start
    // at byte 8 and TearDown closes the real file.
    m_file = std::move(moved);
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_TRUE(moved.Close()) << "closing a moved-from file touches nothing";
    EXPECT_EQ(ReadRest(m_file), m_bytes.substr(8));
}

// Each kind's hold, seen from outside: a stream, a use of a cache or pack
// slot, a private block.
TEST_P(FileKindTest, GoingOutOfScopeReleasesWhatTheFileHeld)
{
    // Both counts are taken while the file is still open, so a proper release shows as exactly one
    // less.
    const int descriptors = OpenDescriptorCount();
    const int32_t blocks = CPU::sm_totalcount;
    {
        // Moving the file into a local makes the end of the block destroy the owner; no Close is
        // called, so the destructor alone has to let go.
        CSafeFile owner(std::move(m_file));
        EXPECT_TRUE(owner.IsOpen());
    }
    switch (GetParam()) {
    case Source::Plain:
        EXPECT_EQ(OpenDescriptorCount(), descriptors - 1);
        break;
    case Source::Disc:
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "the shared data file stays open";
        break;
    case Source::Cache: {
        // Clearing drops the slot only when no file uses it, so a lookup that still finds f.bin
        // would reveal a use that was never given back.
        ClearFileCache();
        PackTableHold hold;
        EXPECT_LT(FindFileCacheSlot("f.bin"), 0) << "no file reads the slot any more";
        break;
    }
    case Source::Pack:
        EXPECT_FALSE(CSafeFile::IsCCLmSet(5));
        break;
    case Source::Packed:
        EXPECT_EQ(CPU::sm_totalcount, blocks - 1) << "the private copy is freed";
        break;
    }
}

// Every TEST_P above runs once for each of the five sources.
INSTANTIATE_TEST_SUITE_P(AllKinds, FileKindTest,
                         ::testing::Values(Source::Plain, Source::Disc, Source::Cache, Source::Pack,
                                           Source::Packed));

class SafeFileTest : public FileSystemTest {};

TEST_F(SafeFileTest, InMemoryKindsStayInsideTheirData)
{
    std::string bytes = Hundred();
    ASSERT_EQ(ClaimFileCacheSlot("m.bin", 100, bytes.data(), 0), 0);
    CSafeFile file;
    ASSERT_EQ(file.Open("m.bin", "rb"), 1);
    EXPECT_TRUE(file.IsMemoryKind());
    // A null destination skips: the position advances by 30 and nothing is copied.
    EXPECT_EQ(file.Read(nullptr, 1, 30), 30);
    EXPECT_EQ(file.Tell(), 30);
    // In-memory positions are clamped at both ends: 30 - 1000 becomes 0, and 100 + 1000 becomes
    // 100.
    file.Seek(-1000, 1);
    EXPECT_EQ(file.Tell(), 0);
    file.Seek(1000, 2);
    EXPECT_EQ(file.Tell(), 100);
    file.Close();
    ReleaseFileCacheSlot(0);
}

// Random seeks and reads of every size, through the read windows and past
// them, against the bytes on disk.
TEST_F(SafeFileTest, WindowedReadsMatchTheFile)
{
    const std::string bytes = Noise(300000, 7);
    WriteFile("data/big.bin", bytes);
    DiscImageBuilder::Image image = DiscImageBuilder()
                                        .File("data/lead.bin", Noise(5000, 8))
                                        .File("data/big.bin", bytes)
                                        .Build();
    WriteFile("img/data.lst", image.index);
    WriteFile("img/data.psa", image.data);

    // The plain file goes first because the image is mounted only in the second pass. Both passes
    // compare with the same bytes, and the kind check makes sure that each one reads from the
    // intended source.
    for (bool disc : {false, true}) {
        if (disc) {
            ASSERT_EQ(MountDiscImage("img/data.lst", "img/data.psa"), 1);
        }
        CSafeFile file;
        ASSERT_EQ(file.Open(disc ? "img/data/big.bin" : "data/big.bin", "rb"), 1);
        ASSERT_EQ(file.GetKind(), disc ? CSafeFile::DiscImageFile : CSafeFile::PlainFile);
        Lcg lcg{disc ? 11u : 12u};
        std::string buffer(70000, '\0');
        int64_t position = 0;
        for (int step = 0; step < 400; ++step) {
            uint32_t choice = lcg.Next(10);
            if (choice < 3) {
                // The range runs to 99 bytes past the end, so that some reads start where nothing
                // is left.
                position = lcg.Next(static_cast<uint32_t>(bytes.size()) + 100);
                file.Seek(position, 0);
            } else if (choice == 3) {
                int32_t back = static_cast<int32_t>(lcg.Next(40000));
                position = std::max<int64_t>(0, position - back);
                file.Seek(position, 0);
            }
            // About one read in five asks for 32768 to 62767 bytes, the others for less than 3000.
            // The 70000-byte buffer holds the largest. Steps that do not seek carry on where the
            // last read ended.
            uint32_t size = lcg.Next(5) == 0 ? 32768 + lcg.Next(30000) : lcg.Next(3000);
            int32_t got = file.Read(buffer.data(), 1, static_cast<int32_t>(size));
            // At position 299990 a request for 100 bytes gives 10; at 300050 the difference is
            // negative and the outer max makes it 0.
            int64_t expected = std::max<int64_t>(
                0, std::min<int64_t>(size, static_cast<int64_t>(bytes.size()) - position));
            ASSERT_EQ(got, expected) << "step " << step;
            // The start is capped at the file size because substr throws when it begins past the
            // end of the string.
            ASSERT_EQ(buffer.substr(0, static_cast<size_t>(got)),
                      bytes.substr(static_cast<size_t>(std::min<int64_t>(position, bytes.size())),
                                   static_cast<size_t>(got)))
                << "step " << step;
            // Only the bytes received move the position, so after an empty read past the end Tell
            // still reports the place that was sought.
            position += got;
            ASSERT_EQ(file.Tell(), position);
        }
        file.Close();
    }
}

TEST_F(SafeFileTest, AFilePastTwoGibibytesIsRefusedBeforeItsSizeIsTaken)
{
    // 5 GiB (sparse): its low 32 bits would read as 1 GiB.
    WriteFile("data/big.bin", "x");
    // The shift is done in uintmax_t because 5 << 30 does not fit a 32-bit int.
    std::filesystem::resize_file(m_dataDir + "/big.bin", uintmax_t{5} << 30);
    CSafeFile file;
    const std::string log = Capture([&] { EXPECT_EQ(file.Open("./data/big.bin", "rb"), 0); }).log;
    EXPECT_NE(log.find("is too large to read (5368709120 bytes)"), std::string::npos) << log;
    EXPECT_EQ(file.GetSize(), 0);
}

TEST_F(SafeFileTest, WritesOnlyToHostFilesOpenedForWriting)
{
    const std::string path = HostUserDir() + "/out.bin";
    CSafeFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), "wb"), 1);
    EXPECT_EQ(writer.GetSize(), 0);
    // Write returns whole items, here 3 items of 2 bytes, whereas Read returns bytes.
    EXPECT_EQ(writer.Write("abcdef", 2, 3), 3);
    EXPECT_TRUE(writer.Close());

    CSafeFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), "rb"), 1);
    // The refused write must also leave the file as it was, which the read of the full text below
    // confirms.
    EXPECT_EQ(reader.Write("x", 1, 1), 0);
    EXPECT_EQ(ReadRest(reader), "abcdef");
    reader.Close();
}

TEST_F(SafeFileTest, AWrittenFileGoingOutOfScopeIsClosedWithItsBytes)
{
    const std::string path = HostUserDir() + "/dropped.bin";
    const int before = OpenDescriptorCount();
    {
        CSafeFile writer;
        ASSERT_EQ(writer.Open(path.c_str(), "wb"), 1);
        EXPECT_EQ(writer.Write("abcdef", 1, 6), 6);
    }
    // The descriptor count shows that the destructor closed the stream, and the read below that
    // the buffered bytes reached the disk first.
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(ReadByName(path), "abcdef");
}

TEST_F(SafeFileTest, PackedBlocksRoundTripAndRefuseWhatDoesNotFit)
{
    // The run of 1000 equal characters makes sure that the block can shrink, as the size check on
    // the first write expects.
    const std::string small = std::string(1000, 'a') + Noise(3000, 3);
    const std::string large = Noise(600000, 4); // its stream is staged outside "MAXPACKBUFF"
    const std::string path = HostUserDir() + "/packed.bin";
    CSafeFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), "wb"), 1);
    int32_t written = writer.WritePacked(small.data(), 1, static_cast<int32_t>(small.size()));
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int32_t>(small.size()));
    EXPECT_GT(writer.WritePacked(large.data(), static_cast<int32_t>(large.size()), 1), 0);
    EXPECT_GT(writer.WritePacked(small.data(), 1, static_cast<int32_t>(small.size())), 0);
    writer.Close();

    std::string out(large.size(), '\0');
    CSafeFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), "rb"), 1);
    // Peeking reports the unpacked size of the next block and leaves the position alone, so the
    // same block can be read right after.
    EXPECT_EQ(reader.PeekPackedSize(), small.size());
    EXPECT_EQ(reader.Tell(), 0);
    ASSERT_EQ(reader.ReadPacked(out.data(), static_cast<uint32_t>(small.size())), small.size());
    EXPECT_EQ(out.substr(0, small.size()), small);
    // The start of the large block is kept so that the test can return to it after the refused
    // read, wherever that read left the position.
    int32_t before = reader.Tell();
    EXPECT_EQ(reader.ReadPacked(out.data(), 1000), 0u)
        << "the block states more than the buffer holds";
    reader.Seek(before, 0);
    ASSERT_EQ(reader.ReadPacked(out.data(), static_cast<uint32_t>(out.size())), large.size());
    EXPECT_EQ(out, large);
    // The third block is skipped without being unpacked, and the number passed in comes back
    // instead of the block's size. The end state shows that the whole block was passed.
    EXPECT_EQ(reader.SkipPacked(77), 77);
    EXPECT_TRUE(reader.Eof());
    reader.Close();

    // The same blocks read in place from memory.
    std::string file = ReadFile("user/packed.bin");
    ASSERT_EQ(ClaimFileCacheSlot("packed.bin", static_cast<uint32_t>(file.size()), file.data(), 0),
              0);
    ASSERT_EQ(reader.Open("packed.bin", "rb"), 1);
    ASSERT_EQ(reader.GetKind(), CSafeFile::CacheFile);
    // The buffer may be larger than the block; the result is the block's own unpacked size, 4000,
    // not the room offered.
    EXPECT_EQ(reader.ReadPacked(out.data(), static_cast<uint32_t>(out.size())), small.size());
    EXPECT_EQ(reader.PeekPackedSize(), large.size());
    reader.SkipPacked(0);
    EXPECT_EQ(reader.ReadPacked(out.data(), static_cast<uint32_t>(out.size())), small.size());
    EXPECT_EQ(out.substr(0, small.size()), small);
    reader.Close();
    ReleaseFileCacheSlot(0);
}

TEST_F(SafeFileTest, DamagedPackedBlocksAreRefused)
{
    std::string stream;
    std::vector<uint8_t> lz = LZPackBytes(std::string(5000, 'z'));
    // A packed block is a little-endian length word followed by that many bytes of stream, and the
    // stream begins with a size word of its own.
    PutLE32(stream, 0, static_cast<uint32_t>(lz.size()));
    stream.append(lz.begin(), lz.end());

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string beyond = stream;
    PutLE32(beyond, 0, static_cast<uint32_t>(lz.size() + 1));
    std::string huge = stream;
    // Taken as a signed 32-bit number this length is -16, which a signed comparison with the bytes
    // left would let through.
    PutLE32(huge, 0, 0xFFFFFFF0u);
    std::string broken = stream;
    // Offsets 12 and 13 lie beyond both leading words, so the length still fits and only unpacking
    // can notice the damage.
    broken[12] = static_cast<char>(0xFF);
    broken[13] = static_cast<char>(0x7F);
    // The first literal ends at its zero byte, so that case holds a single byte. The fourth passes
    // its length, 6, to keep the zeros: its word promises 2 bytes, which are there but cannot hold
    // a 4-byte size word.
    const Case cases[] = {
        {"no length word", "\x05\x00"},
        {"length past the end", beyond},
        {"length near 4 GB", huge},
        {"stream too short for its size word", std::string("\x02\x00\x00\x00\x01\x02", 6)},
        {"damaged stream", broken},
    };
    std::string out(5000, '\0');
    for (const Case& c : cases) {
        ASSERT_EQ(
            ClaimFileCacheSlot("bad.bin", static_cast<uint32_t>(c.bytes.size()), c.bytes.data(), 0),
            0);
        WriteFile("data/bad.bin", c.bytes);
        CSafeFile memory;
        ASSERT_EQ(memory.Open("data/bad.bin", "rb"), 1);
        EXPECT_EQ(memory.ReadPacked(out.data(), static_cast<uint32_t>(out.size())), 0u) << c.what;
        memory.Close();
        // With the slot gone the same path is served from disk, so each damaged block also goes
        // through the reads of a host file.
        ReleaseFileCacheSlot(0);
        CSafeFile plain;
        ASSERT_EQ(plain.Open("data/bad.bin", "rb"), 1);
        EXPECT_EQ(plain.ReadPacked(out.data(), static_cast<uint32_t>(out.size())), 0u) << c.what;
        plain.Close();
    }
}

TEST_F(SafeFileTest, RefusesPathsOutsideTheDataRootAndTheUserFolder)
{
    // The files outside the allowed folders really exist, so "<not found>" below comes from the
    // path check and not from a missing file.
    WriteFile("secret.txt", "outside the data root");
    WriteFile("config.ini", "[Video]\n");
    WriteFile("data/inside.txt", "inside");
    WriteFile("user/mine.txt", "the user's");
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"data/inside.txt", "inside"},
        {"./data/inside.txt", "inside"},
        {HostUserDir() + "/mine.txt", "the user's"},
        {"config.ini", "<not found>"},
        {"secret.txt", "<not found>"},
        {"data/../secret.txt", "<not found>"},
        {m_root + "/secret.txt", "<not found>"},
        {"data", "<not found>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadByName(c.path), c.expected) << c.path;
    }
    CapturedOutput output = Capture([&] { ReadByName("config.ini"); });
    EXPECT_NE(output.log.find("\"config.ini\": outside the data root and the user folder"),
              std::string::npos)
        << output.log;

    CSafeFile file;
    // The data root is read-only by default, for creating a file as well as for updating one that
    // exists; the user folder accepts the same kind of write.
    EXPECT_EQ(file.Open("data/written.txt", "wb"), 0);
    EXPECT_EQ(file.Open("data/inside.txt", "r+b"), 0);
    const std::string saved = HostUserDir() + "/saved.txt";
    ASSERT_EQ(file.Open(saved.c_str(), "wb"), 1);
    EXPECT_EQ(file.Write("ok", 1, 2), 2);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile("user/saved.txt"), "ok");
}

TEST_F(SafeFileTest, DataPathsLeadToTheDataRootWhereverItIs)
{
    WriteFile("data/a.bin", "the default root");
    WriteFile("assets/a.bin", "the set root");
    // The leading "data" of a path stands for whichever folder is set here, so both folders hold
    // an a.bin and the text tells which one was opened. Doubled slashes, backslashes and letter
    // case must not matter.
    SetDataRootFolder((m_root + "/assets").c_str());
    for (const char* path : {"data/a.bin", "./data//A.BIN", "DATA\\a.bin"}) {
        EXPECT_EQ(ReadByName(path), "the set root") << path;
        EXPECT_EQ(CSafeFile::GetFileSize(path), 12) << path;
    }
    // An absolute path gets no such translation: the old folder's file still exists but now lies
    // outside the root.
    EXPECT_EQ(ReadByName(m_root + "/data/a.bin"), "<not found>") << "no longer the data root";

    // Writing below the data root has to be switched on explicitly, and the new file lands in the
    // set folder, assets, although the path says data.
    SetDataRootWritable(true);
    CSafeFile file;
    ASSERT_EQ(file.Open("data/out.bin", "wb"), 1);
    EXPECT_EQ(file.Write("new", 1, 3), 3);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile("assets/out.bin"), "new");
}
