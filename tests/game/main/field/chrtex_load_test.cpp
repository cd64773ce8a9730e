/*
 * Checks how LoadChrTex turns a container file into entries of ChrTexTable, and how these are
 * released, carried over and loaded for a scene. A test writes a container with WriteChr, loads
 * it, then looks at keys, parameters and block ownership, or asks GetChrTex for the frame to see
 * that its data are usable. Entries are keyed by character, kind and frame, and a character
 * already in the table is not read again. Block counts taken from CPU before and after show
 * whether memory was given back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chrtex_fixture.h"
#include "system/cpu.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

// Ids are written in hexadecimal in file names, so this one is ch00100, the name that some tests
// spell out.
constexpr int kId = 0x100;

TEST_F(ChrTexTest, FramesWithOffsetsAreStoredInVisitOrderAndLoadedOnce)
{
    WriteChr(kId, Frames(101, 16, 16, 16));
    const std::string log = Capture([&] { EXPECT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1); }).log;
    EXPECT_NE(log.find("LoadChrTex \"./data/chr/ch00100.itc\""), std::string::npos) << log;

    // Visited by bit, then by byte: 0, 8, 1, 9 ... each in the next entry.
    const std::vector<int32_t> entries = EntriesOf(kId, 0);
    ASSERT_EQ(entries.size(), 16u);
    const ChrTexTable& t = m_g->m_ChrTex;
    EXPECT_EQ(t.m_key[0], ChrTexTable::FrameKey(kId, 0, 0));
    EXPECT_EQ(t.m_key[1], ChrTexTable::FrameKey(kId, 0, 8));
    EXPECT_EQ(t.m_key[2], ChrTexTable::FrameKey(kId, 0, 1));
    // The frames lie in one block, owned by the first entry, and the others point into it. If they
    // were marked as owners too, releasing the character would free the same block more than once.
    EXPECT_EQ(t.m_ownsData[0], 1);
    EXPECT_EQ(t.m_ownsData[1], 0);
    // 0 + 8 x 2 is frame 16, the first one after the stored 0 to 15.
    EXPECT_EQ(m_g->GetChrTex(kId, 0, 0, 2, nullptr), -1) << "frame 16 is not stored";

    // A second load reads nothing, not even a file that is gone.
    std::remove("data/chr/ch00100.itc");
    const std::string again =
        Capture([&] { EXPECT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1); }).log;
    EXPECT_EQ(again.find("LoadChrTex"), std::string::npos) << again;
    EXPECT_EQ(EntriesOf(kId, 0).size(), 16u);

    EXPECT_EQ(m_g->IsChrTexLoaded(kId, 0), 1);
    EXPECT_EQ(m_g->IsChrTexLoaded(kId, 1), 0) << "the kind is part of the key";
    EXPECT_EQ(m_g->ReleaseChr(kId, 0), 0);
    EXPECT_EQ(m_g->IsChrTexLoaded(kId, 0), 0);
    // Once the entries are released, the same call has to go to the file again, and now it fails.
    EXPECT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), -1) << "missing container";
}

TEST_F(ChrTexTest, TheKindChoosesTheFolder)
{
    const struct {
        int kind;
        const char* folder;
    } cases[] = {{9, "monster"}, {8, "apl"}, {0, "chr"}, {3, "chr"}};
    for (const auto& c : cases) {
        // Each case uses its own id, so no load is answered by entries of an earlier case. The
        // 0x300 ids have no file in any folder and must fail.
        WriteChr(0x200 + c.kind, Frames(101, 1, 16, 16), c.folder);
        EXPECT_EQ(m_g->LoadChrTex(0x200 + c.kind, c.kind, nullptr, 0), 1) << c.folder;
        EXPECT_EQ(m_g->LoadChrTex(0x300 + c.kind, c.kind, nullptr, 0), -1) << c.folder;
    }
}

// Frames of every version upload with their own sizes: the data begin after
// each version's header (1,280; 3,332; 3,336 + 4m bytes).
TEST_F(ChrTexTest, FrameDataFollowEachVersionsHeader)
{
    // The 1,280 bytes are 160 table entries of offset and size. A tagged file adds a 4-byte tag
    // and four planes of 128 floats, which makes 3,332, and version 102 a palette count and its
    // colours. The 20 palette bytes here are 5 colours, so the frames begin at 3,336 + 20 = 3,356.
    for (int version : {100, 101, 102}) {
        ItcSpec spec;
        spec.version = version;
        spec.frames = {{0, Image(32, 16)}, {1, Image(64, 16)}, {2, Image(16, 32)}};
        if (version == 102) {
            spec.palette.assign(4 * 5, 0x40);
        }
        const int id = 0x400 + version;
        WriteChr(id, spec);
        ASSERT_EQ(m_g->LoadChrTex(id, 0, nullptr, 0), 1) << version;
        // The widths all differ, so a frame read from another frame's offset would be noticed.
        const int32_t widths[] = {32, 64, 16};
        for (int frame = 0; frame < 3; ++frame) {
            const int16_t texture = m_g->GetChrTex(id, 0, frame, 0, nullptr);
            ASSERT_GE(texture, 0) << version << " frame " << frame;
            EXPECT_EQ(Width(texture), widths[frame]) << version << " frame " << frame;
        }
    }
}

TEST_F(ChrTexTest, FrameParametersComeFromThePlanesOfTaggedFiles)
{
    ItcSpec spec = Frames(101, 1, 16, 16);
    spec.frames[0].params = {0.25f, 0.5f, 2.0f, 4.0f};
    // The frame table reaches 159 but the planes end sooner, so frame 130 has an image and no
    // parameters of its own. It must get the defaults and not whatever bytes follow the planes.
    spec.frames.push_back({130, Image(16, 16), {}});
    WriteChr(kId, spec);
    ItcSpec plain = Frames(100, 1, 16, 16);
    WriteChr(0x101, plain);
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    ASSERT_EQ(m_g->LoadChrTex(0x101, 0, nullptr, 0), 1);

    const ChrTexTable& t = m_g->m_ChrTex;
    // Searches by key because the entry number depends on the visit order. A frame that is not
    // stored gives an empty vector, which equals none of the expected values.
    auto params = [&](uint32_t key) {
        for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
            if (t.m_key[e] == key) {
                return std::vector<float>(t.m_param[e], t.m_param[e] + 4);
            }
        }
        return std::vector<float>{};
    };
    const std::vector<float> none = {0.0f, 0.0f, -1.0f, -1.0f};
    EXPECT_EQ(params(ChrTexTable::FrameKey(kId, 0, 0)),
              (std::vector<float>{0.25f, 0.5f, 2.0f, 4.0f}));
    EXPECT_EQ(params(ChrTexTable::FrameKey(kId, 0, 130)), none) << "past the planes";
    EXPECT_EQ(params(ChrTexTable::FrameKey(0x101, 0, 0)), none) << "version 100";
}

// Damaged containers are refused whole, logged, and leave nothing behind.
TEST_F(ChrTexTest, DamagedContainersAreRefused)
{
    const std::string good = WriteItc(Frames(101, 2, 16, 16));
    // Takes the bytes by value, so good and palette stay intact for the next case.
    auto patched = [](std::string bytes, size_t at, uint32_t value) {
        WriteLE32(reinterpret_cast<uint8_t*>(&bytes[at]), value);
        return bytes;
    };
    ItcSpec withPalette = Frames(102, 1, 16, 16);
    withPalette.palette.assign(8, 0xFF);
    const std::string palette = WriteItc(withPalette);
    // The damage is done to frame 1 while frame 0 stays valid, so a loader that stored frames as
    // it checked them would leave one behind.
    const size_t frame1 = ItcTableEntry(101, 1);
    // Two cases aim at 32-bit arithmetic. The offset 0xFFFFFFF0 plus the frame's size wraps to a
    // small number that looks inside the file, and a palette count of 0x40000000 times 4 bytes
    // wraps to 0. The offset 3000 is within the file but before the header's end at 3,332.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an unknown tag", "V103" + good.substr(4)},
        {"a tag without digits", "Vxyz" + good.substr(4)},
        {"a frame inside the header", patched(good, frame1, 3000)},
        {"a frame past the end", patched(good, frame1 + 4, 0x10000)},
        {"a frame offset near 4 GB", patched(good, frame1, 0xFFFFFFF0u)},
        {"an empty frame", patched(good, frame1 + 4, 0)},
        {"a header cut short", good.substr(0, 2000)},
        {"a palette count past the file", patched(palette, 3332, 0x40000000)},
        {"a file of two bytes", "V1"},
    };
    const int32_t blocks = CPU::sm_totalcount;
    for (const auto& c : cases) {
        // The same id serves all cases. This works because a refused load leaves no entries, so
        // the next one reads the new file.
        m_temp.WriteFile("data/chr/ch00100.itc", c.bytes);
        const std::string log =
            Capture([&] { EXPECT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), -1) << c.what; }).log;
        EXPECT_NE(log.find("refused"), std::string::npos) << c.what << ": " << log;
        EXPECT_TRUE(EntriesOf(kId, 0).empty()) << c.what;
        EXPECT_EQ(CPU::sm_totalcount, blocks) << c.what;
    }
}

TEST_F(ChrTexTest, AFullTableKeepsTheFramesStoredBeforeIt)
{
    for (int32_t e = 3; e < ChrTexTable::kEntries; ++e) {
        // Any key other than 0 marks an entry as taken, which leaves entries 0 to 2 free for 16
        // frames.
        m_g->m_ChrTex.m_key[e] = 0xFF000001;
    }
    WriteChr(kId, Frames(101, 16, 16, 16));
    // The load reports failure although three frames were stored, and they stay usable. A caller
    // cannot take -1 to mean that nothing of the character is in the table.
    EXPECT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), -1);
    // Frames 0, 8 and 1 took the three free entries.
    EXPECT_EQ(EntriesOf(kId, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_g->m_ChrTex.m_key[2], ChrTexTable::FrameKey(kId, 0, 1));
    EXPECT_GE(m_g->GetChrTex(kId, 0, 1, 0, nullptr), 0);
    // The made-up keys have no data behind them, so they are cleared before TearDown releases the
    // table.
    for (int32_t e = 3; e < ChrTexTable::kEntries; ++e) {
        m_g->m_ChrTex.m_key[e] = 0;
    }
}

TEST_F(ChrTexTest, AMaskLoadsTheSelectedFramesIntoBlocksOfTheirOwn)
{
    WriteChr(kId, Frames(101, 16, 16, 16));
    // One bit for each of the 160 frames: bit b of byte n is frame 8n + b, so 0x80 in byte 1 is
    // 15.
    uint8_t mask[20] = {};
    mask[0] = 0x05; // frames 0 and 2
    mask[1] = 0x80; // frame 15
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, mask, 0), 1);
    const std::vector<int32_t> entries = EntriesOf(kId, 0);
    ASSERT_EQ(entries.size(), 3u);
    for (int32_t e : entries) {
        // Unlike a load without a mask, where the first entry alone owns the block, every selected
        // frame is an owner and is freed by itself.
        EXPECT_EQ(m_g->m_ChrTex.m_ownsData[e], 1) << e;
    }
    // 7 + 8 x 1 is frame 15. Frame 1 has its bit clear and must be absent.
    EXPECT_GE(m_g->GetChrTex(kId, 0, 7, 1, nullptr), 0);
    EXPECT_EQ(m_g->GetChrTex(kId, 0, 1, 0, nullptr), -1);
}

// Heap compaction moves the frames' block; every entry follows it.
TEST_F(ChrTexTest, FramesFollowTheirBlockWhenTheHeapIsCompacted)
{
    // Allocated before the frames and deleted after them, this block leaves a gap of 1 MB for the
    // compaction to move them into.
    void* hole = CPU::New(1 << 20, "hole");
    ASSERT_NE(hole, nullptr);
    WriteChr(kId, Frames(101, 4, 16, 16));
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    // Entry 2 points into the middle of a block that entry 0 owns, so this also covers pointers
    // that are not the block's start. The bytes are copied out because the old address is no
    // longer valid after the move.
    const uint8_t* before = m_g->m_ChrTex.m_data[2];
    std::vector<uint8_t> image(before, before + m_g->m_ChrTex.m_size[2]);
    CPU::Del(hole);
    Capture([] { ASSERT_EQ(CPU::Compaction(1), 1); });
    // Shows that the block really moved; otherwise the comparison of the contents would prove
    // nothing.
    EXPECT_NE(m_g->m_ChrTex.m_data[2], before);
    EXPECT_EQ(std::memcmp(m_g->m_ChrTex.m_data[2], image.data(), image.size()), 0);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(Width(m_g->GetChrTex(kId, 0, frame, 0, nullptr)), 16) << frame;
    }
}

// A character carried across ReleaseChrTex (0) comes back at the lowest
// entries with its palette; nothing else stays and nothing leaks.
TEST_F(ChrTexTest, ACarriedCharacterComesBackAtTheLowestEntries)
{
    const int32_t blocks = CPU::sm_totalcount;
    ItcSpec other = Frames(102, 3, 16, 16);
    other.palette.assign(16, 0x20);
    WriteChr(0x200, other);
    ItcSpec kept;
    kept.version = 102;
    kept.palette.assign(4 * 4, 0x80);
    // The other character holds entries 0 to 2, so frame 0 lands in entry 3 and frame 5, five
    // places on, in entry 8.
    kept.frames = {{0, Image(16, 16, "ch00100"), {0.5f, 0.0f, 1.0f, 1.0f}},
                   {5, Image(32, 16, "ch00100"), {}}};
    WriteChr(kId, kept);
    ASSERT_EQ(m_g->LoadChrTex(0x200, 0, nullptr, 0), 1);
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    EXPECT_EQ(EntriesOf(kId, 0), (std::vector<int32_t>{3, 8})) << "absent frames 1-4 take entries";
    ASSERT_GE(m_g->GetChrTex(kId, 0, 0, 0, nullptr), 0);

    CPaletteMgr& palettes = m_g->m_TexMgr.m_paletteMgr;
    const int ids[] = {-1, kId};
    const int kinds[] = {0, 0};
    // The order matters: save while the frames are still in the table, release everything, then
    // restore. The id -1 is an empty place in the list and is skipped.
    EXPECT_EQ(m_g->SaveChrTex(ids, kinds, 2), 0);
    EXPECT_EQ(m_g->ReleaseChrTex(0), 0);
    EXPECT_EQ(palettes.Find("ch00200"), -1);
    EXPECT_EQ(m_g->RestoreChrTex(), 0);

    // Restoring packs the two frames together, without the gap that the absent frames 1 to 4 had
    // caused.
    EXPECT_EQ(EntriesOf(kId, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m_g->IsChrTexLoaded(0x200, 0), 0);
    const ChrTexTable& t = m_g->m_ChrTex;
    EXPECT_EQ(t.m_key[0], ChrTexTable::FrameKey(kId, 0, 0));
    EXPECT_EQ(t.m_key[1], ChrTexTable::FrameKey(kId, 0, 5));
    EXPECT_EQ(t.m_param[0][0], 0.5f);
    EXPECT_EQ(t.m_ownsData[1], 1);
    const int32_t palette = palettes.Find("ch00100");
    ASSERT_GE(palette, 0);
    EXPECT_EQ(palettes.m_group[palette], 1);
    EXPECT_EQ(Width(m_g->GetChrTex(kId, 0, 5, 0, nullptr)), 32);
    // The carry buffer is given up once the frames are back in the table. If it stayed, the block
    // count at the end would not match.
    EXPECT_EQ(m_g->m_ChrTexCarry.m_data, nullptr);

    EXPECT_EQ(m_g->ReleaseChrTex(0), 0);
    EXPECT_EQ(palettes.Find("ch00100"), -1);
    EXPECT_EQ(CPU::sm_totalcount, blocks);
}

TEST_F(ChrTexTest, SceneEntryLoadsEveryModelOfTheScene)
{
    WriteChr(0x100, Frames(101, 1, 16, 16));
    WriteChr(0x900101, Frames(101, 1, 16, 16), "monster");
    CScript& script = m_g->m_Script;
    // Places holding -1 have no model, so the three set below are all that the scene asks for.
    std::fill(script.m_anModelId, script.m_anModelId + CScript::kModelIds, -1);
    script.m_anModelId[0] = 0x100;
    script.m_anModelId[5] = 0x900101;
    script.m_anModelId[6] = 0x102; // no container: refused by the loader, the rest go on
    EXPECT_EQ(script.LoadSceneChrTex(0x21530000), 1);
    // The scene loads an ordinary character as kind 7 and the monster as kind 9. The kind is part
    // of the key, so a query with another kind would not find them.
    EXPECT_EQ(m_g->IsChrTexLoaded(0x100, 7), 1);
    EXPECT_EQ(m_g->IsChrTexLoaded(0x900101, 9), 1);
    EXPECT_EQ(m_g->IsChrTexLoaded(0x102, 7), 0);
}

} // namespace
