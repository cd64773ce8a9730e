#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/cclm_builder.h"
#include "support/script_pack_scene_fixture.h"
#include "support/texture_writer.h"
#include "system/ccc.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr uint8_t kPictureKind = 7;
// Packs on (0x02) with the picture pack wait (0x800).
constexpr uint32_t kPackWord = 0x802;

// A 64 x 32 portrait of the whole 16 x 16 picture "pic" at (x, 100).
std::string Create(int id, const std::string& name = "pic")
{
    return "portrait_create " + std::to_string(id) +
           " -32 -16 32 16 100 100 16 16 0 0 16 16 0xFFFFFFFF 0 " + name;
}

// The portrait and picture commands on the started global object, with the
// pack cache and the file pool over a temp data root holding the picture
// "visual/pic.itp" on disk and in the map's picture pack (number 1, kind 7).
// The picture pack wait is off until a test sets bit 0x800.
class PortraitCommands : public ScriptPackSceneTest {
protected:
    void SetUp() override
    {
        ScriptPackSceneTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const std::string picture = WriteItp(1000, MakeTexturePicture(16, 16, 2, false));
        m_temp.WriteFile("data/visual/pic.itp", picture);
        WritePack(1, kPictureKind, CCLmBuilder().Raw("pic.itp", picture).Build());
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_Portrait.Reset();
            m_g->m_Visual.Clear();
        }
        ScriptPackSceneTest::TearDown();
    }
    int PackSlot() const { return m_g->m_CCC.FindSlot(kMap, 1, kPictureKind); }
    // Loads the picture pack whole and marks it in use, as a request does.
    int LoadPackInUse()
    {
        Script().RequestPack(kMap, 1, kPictureKind, 57, 60, 2, 1);
        m_g->m_CCC.Step(-1, 1);
        EXPECT_EQ(Script().RequestPack(kMap, 1, kPictureKind, 57, 60, 2, 1), 1);
        return PackSlot();
    }
    // Loads the picture pack as an archive; its slot, or -1 when it is not
    // held as one.
    int LoadPackAsArchive()
    {
        Script().RequestPack(kMap, 1, kPictureKind, 57, 60, 1, 1);
        m_g->m_CCC.Step(-1, 1);
        const int slot = PackSlot();
        return slot >= 0 && m_g->m_CCC.HasADR(slot) ? slot : -1;
    }
    bool InUse(int slot) { return (m_g->m_CCC.GetFlags(slot, 0) & CCC::kForced) != 0; }
    bool Shown(uint8_t id) { return m_g->m_Portrait.Find(id) != nullptr; }
};

TEST_F(PortraitCommands, WithoutThePackWaitPicturesShowAtOnceAndStillReleaseThePack)
{
    m_g->m_dwPackMode = kPackWord;
    const int slot = LoadPackInUse();
    m_g->m_dwPackMode = kPackWord & ~0x800u;
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(InUse(slot));
    Begin(Create(3));
    Frame();
    EXPECT_EQ(Work(5), 1) << "no frame is spent";
    EXPECT_TRUE(Shown(3));
    EXPECT_FALSE(InUse(slot)) << "released";

    m_g->m_CCC.SetFlags(slot, CCC::kForced);
    Begin("place_name2 40 50 pic 7 500");
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(m_g->m_Visual.m_btState, 1);
    EXPECT_EQ(m_g->m_Visual.m_x, 40);
    EXPECT_FLOAT_EQ(m_g->m_Visual.m_fWait, 500.0f);
    EXPECT_FALSE(InUse(slot));
}

TEST_F(PortraitCommands, ThePackWaitYieldsUntilThePackIsInThenShowsAndReleases)
{
    m_g->m_dwPackMode = kPackWord;
    Begin(Create(2));
    const ScriptThread& thread = Thread(1, 0);
    const uint32_t at = Script().GetFunctionAddr(0, 0);
    Frame();
    EXPECT_EQ(Work(5), 0);
    EXPECT_EQ(thread.m_dwPc, at);
    EXPECT_NE(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
    EXPECT_FALSE(Shown(2));
    const int slot = PackSlot();
    ASSERT_GE(slot, 57);
    ASSERT_LE(slot, 60);

    m_g->m_CCC.Step(-1, 1);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(InUse(slot)) << "the pack is let go once the picture is made";
}

// A row of portraits keeps the pack in use until its last one is made;
// any other command after a portrait lets it go.
TEST_F(PortraitCommands, ARowOfPortraitsReleasesThePackAfterItsLast)
{
    m_g->m_dwPackMode = kPackWord;
    const int slot = LoadPackInUse();
    ASSERT_GE(slot, 0);
    Begin(Create(0) + "\n" + Create(1) + "\n" + Create(2) + "\nsleep 100\n" + Create(4) +
          "\nsleep 100");
    Frame();
    EXPECT_TRUE(Shown(0) && Shown(1) && Shown(2));
    EXPECT_FALSE(InUse(slot)) << "released after the third";
    EXPECT_FALSE(Shown(4));
}

// A picture that only the file cache holds, as one fetched from the
// archive: a row of three portraits shows it three times, so the pack is let
// go (and the cache emptied) neither after the first nor the second, and is
// let go after the third.
TEST_F(PortraitCommands, ARowOfPortraitsKeepsTheCachedPicturesUntilItsLast)
{
    m_g->m_dwPackMode = kPackWord;
    const int slot = LoadPackAsArchive();
    ASSERT_GE(slot, 0);
    m_g->m_CCC.SetFlags(slot, CCC::kForced);
    m_g->m_dwPackMode = kPackWord & ~0x800u;
    m_temp.WriteFile("data/visual/kept.itp", WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
    LoadToFileCache("./data/visual/kept.itp", 0);
    std::filesystem::remove("data/visual/kept.itp");
    ASSERT_TRUE(CSafeFile::IsOnMemory("./data/visual/kept.itp"));

    Begin(Create(0, "kept") + "\n" + Create(1, "kept") + "\n" + Create(2, "kept"));
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(CSafeFile::IsOnMemory("./data/visual/kept.itp"));
    EXPECT_FALSE(InUse(slot));
}

// From an archive pack the row waits while the archive gets ready, fetches
// the picture file into the file cache, and the release after the last
// portrait empties the cache.
TEST_F(PortraitCommands, ARowFromAnArchiveWaitsForItThenEmptiesTheFileCache)
{
    m_g->m_dwPackMode = kPackWord;
    const int slot = LoadPackAsArchive();
    ASSERT_GE(slot, 0);
    Begin(Create(0) + "\n" + Create(1) + "\n" + Create(2));
    Frame();
    EXPECT_EQ(Work(5), 0) << "the file is fetched from the archive";
    EXPECT_FALSE(Shown(0));
    for (int i = 0; i < 5 && Work(5) == 0; ++i) {
        m_g->m_CCC.Step(-1, 1);
        Frame();
    }
    EXPECT_EQ(Work(5), 1);
    EXPECT_TRUE(Shown(0) && Shown(1) && Shown(2));
    EXPECT_FALSE(CSafeFile::IsOnMemory("./data/visual/pic.itp")) << "the cache is emptied";
}

TEST_F(PortraitCommands, WaitHoldsWhileAnyPortraitAnimatesAndReleaseClears)
{
    Begin(Create(1) + "\n" + Create(5) + "\nportrait_anime 5 0 200000 100000 1000\n" +
          "portrait_wait 0 255 255\nset_work 6 [1]\nportrait_wait 1 1 0\n" +
          "portrait_wait 7 5 0\nportrait_wait 0 9 255\nportrait_anime 9 6 0 0 0");
    m_g->m_SaveData.SetWork(6, 0);
    Frame();
    EXPECT_EQ(Work(6), 0) << "portrait 5 still moves";
    for (int i = 0; i < 40 && Work(6) == 0; ++i) {
        m_g->m_Portrait.Update(33.0f);
        Frame();
    }
    EXPECT_EQ(Work(6), 1);
    EXPECT_EQ(Work(5), 1) << "unknown types and absent portraits go on at once";
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(5));
    const CPortrait* moved = m_g->m_Portrait.Find(5);
    ASSERT_NE(moved, nullptr);
}

TEST_F(PortraitCommands, LongNamesAreReadWholeAndTheNextOperandFollows)
{
    const std::string name31(31, 'p');
    const std::string name63(63, 'q');
    Begin(Create(6, name31) + "\nplace_name2 1 2 " + name63 + " 0 250");
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_NE(std::string(m_g->m_Portrait.m_aPortrait[6].m_szPath).find(name31), std::string::npos);
    EXPECT_FLOAT_EQ(m_g->m_Visual.m_fWait, 250.0f) << "the wait follows the 63-byte name";
}

TEST_F(PortraitCommands, ThePackToolScanReportsThePictureNames)
{
    ClearUsedNames();
    Load(0, {Create(0, "face1") + "\nplace_name2 0 0 card2 0 0\nskip_text abc\n" +
             "load_anime_chip 1 2 3\ndisc_no 1\nportrait_wait 0 255 255\nidle"});
    ASSERT_TRUE(ScanToIdle(1));
    ASSERT_EQ(UsedNameCount(), 2);
    EXPECT_STREQ(UsedName(0), "face1");
    EXPECT_STREQ(UsedName(1), "card2");
    EXPECT_FALSE(Shown(0)) << "scan mode shows nothing";
    ClearUsedNames();
}

TEST_F(PortraitCommands, SkippedCommandsStepOverTheirOperands)
{
    Begin("skip_text " + std::string(127, 's') + "\nload_anime_chip 1 2 3\ndisc_no 2");
    Frame();
    EXPECT_EQ(Work(5), 1);
}

} // namespace
