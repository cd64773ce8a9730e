/*
 * Exercises the steps that carry characters over a rebuild of the scene. KeepSceneChrs copies the
 * characters into a list, the test then overwrites the works as a fresh set-up would, and
 * PutBackChrFlags and PutBackSavedChrs write the list back. The put-back compares the saved count
 * with the present one and refuses when they differ. Sprites take one of two ways: low slots are
 * resolved through the party list and the name table by RestorePartySprite, while higher ones are
 * reported in the models list for the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/kept_chr.h"
#include "support/party_table_writer.h"
#include "support/script_scene_fixture.h"

namespace {

// The saved-game rebuild's character steps on the 12-character scene, with
// a name table whose records 30, 31 and 40 carry two sprite ids each.
class SavedChrsTest : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Script().BindGlobal();
        m_names = NameTable({{30, "Estelle", 0x121, 0x122},
                             {31, "Joshua", 0x131, 0x132},
                             {40, "Guest", 0x141, 0x142}});
        // The global object gets a bare pointer into m_names, so the string is a fixture member
        // and must not change or go away until TearDown has cleared the pointer.
        m_g->m_pTName = m_names.data();
        m_g->m_nTNameBytes = static_cast<int32_t>(m_names.size());
        CSSaveData& save = m_g->m_SaveData;
        // 255 marks an empty party position. All are emptied first, so the three assignments below
        // make up the whole party.
        std::fill(std::begin(save.m_Party), std::end(save.m_Party), uint16_t{255});
        save.m_Party[0] = 0;  // main party: appearance 30
        save.m_Party[1] = 1;  // main party: appearance 31
        save.m_Party[2] = 40; // a guest, its own id
        // Members 0 and 1 reach the name table through this id: party entry 1 gives m_ChrDataId[1]
        // = 31 and so sprites 0x131 and 0x132. The guest's 40 is used directly.
        save.m_ChrDataId[0] = 30;
        save.m_ChrDataId[1] = 31;
    }
    void TearDown() override
    {
        m_g->m_pTName = nullptr;
        m_g->m_nTNameBytes = 0;
        ScriptSceneTest::TearDown();
    }

    std::string m_names;
};

TEST_F(SavedChrsTest, APartySpriteSlotTakesThePartyMemberAtHalfIt)
{
    struct Row {
        uint16_t slot;
        bool restored;
        uint32_t first, second;
    };
    // The party position is the slot divided by two, rounded down: 3 gives 1, 5 gives 2 and 63
    // gives 31. The 7 and 8 set beforehand must survive where no member is found.
    const Row rows[] = {
        {0, true, 0x121, 0x122}, // position 0: character 0 through its appearance id
        {3, true, 0x131, 0x132}, // position 1
        {5, true, 0x141, 0x142}, // position 2: the guest's own id
        {6, false, 7, 8},        // position 3 is empty: nothing changes
        {63, false, 7, 8},       // position 31: past the party list
    };
    for (const Row& r : rows) {
        ChrWork chr{};
        chr.m_adwSpriteTex[0] = 7;
        chr.m_adwSpriteTex[1] = 8;
        EXPECT_EQ(Script().RestorePartySprite(&chr, r.slot), r.restored) << r.slot;
        EXPECT_EQ(chr.m_adwSpriteTex[0], r.first) << r.slot;
        EXPECT_EQ(chr.m_adwSpriteTex[1], r.second) << r.slot;
    }
}

TEST_F(SavedChrsTest, TheSameCountPutsBackPositionsFacingsColoursAndThreads)
{
    Load(0, {"idle", "idle"});
    // One slot of each sort: 5 leads to party position 2 and so to the guest's sprites, while 66
    // lies past the party slots and ends up in the models list.
    m_chrWork[4].m_wSpriteSlot = 5;
    m_chrWork[9].m_wSpriteSlot = 66;
    m_chrWork[9].m_wFrame = 12;
    for (int i = 0; i < kCharacters; ++i) {
        m_chrWork[i].m_wFlags = static_cast<uint16_t>(0x100 + i);
        m_chrWork[i].m_afPos[0] = static_cast<float>(i);
        m_chrWork[i].m_fFacing = 10.0f * static_cast<float>(i);
        m_chrWork[i].m_dwColor = 0xFF000000u + static_cast<uint32_t>(i);
        m_objectWork[i].m_wFlags = static_cast<uint16_t>(0x200 + i);
    }
    ScriptThread& running = Start(3, 1, 1);
    const uint32_t pc = running.m_dwPc;
    // The count is taken before the works are wiped, because PutBackSavedChrs needs the number
    // that belonged to the kept records.
    const int counted = Script().CountChrsInUse();
    EXPECT_EQ(counted, kCharacters);
    std::vector<stKeptChr> kept;
    Script().KeepSceneChrs(&kept);

    // The fresh set-up overwrites them.
    for (int i = 0; i < kCharacters; ++i) {
        m_chrWork[i] = ChrWork{};
        m_objectWork[i].m_wFlags = 0;
        Script().ClearThread(&m_objectWork[i].m_aThread[1]);
    }
    // Flags come back through a call of their own, and the second call restores positions,
    // facings, colours and threads from the same kept list.
    Script().PutBackChrFlags(kept);
    std::vector<int> models;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Script().PutBackSavedChrs(kept, counted, kCharacters, &models));
    const std::string log = testing::internal::GetCapturedStderr();
    for (int i = 0; i < kCharacters; ++i) {
        EXPECT_EQ(m_chrWork[i].m_wFlags, 0x100 + i);
        EXPECT_EQ(m_objectWork[i].m_wFlags, 0x200 + i);
        EXPECT_EQ(m_chrWork[i].m_afPos[0], static_cast<float>(i));
        EXPECT_EQ(m_chrWork[i].m_fFacing, 10.0f * static_cast<float>(i));
        EXPECT_EQ(m_chrWork[i].m_dwColor, 0xFF000000u + static_cast<uint32_t>(i));
    }
    EXPECT_EQ(m_objectWork[3].m_aThread[1].m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(m_objectWork[3].m_aThread[1].m_dwPc, pc) << "an unmoved function runs on";
    EXPECT_EQ(m_chrWork[4].m_adwSpriteTex[0], 0x141u) << "slot 5: party position 2";
    EXPECT_EQ(models, std::vector<int>{9}) << "slot 66 takes the scene's model list";
    EXPECT_EQ(m_chrWork[9].m_wFrame, 12);
    EXPECT_EQ(log.find("初期化します"), std::string::npos) << log;
}

TEST_F(SavedChrsTest, AMovedFunctionRestartsWithTheWarning)
{
    // Function 1 lies behind function 0, so lengthening function 0 from one idle to three in the
    // second load moves the start of function 1 while its text stays the same.
    Load(0, {"idle", "idle\nidle"});
    ScriptThread& t = Start(2, 0, 1);
    std::vector<stKeptChr> kept;
    Script().KeepSceneChrs(&kept);
    // The scenario changed: function 1 now starts elsewhere.
    Load(0, {"idle\nidle\nidle", "idle\nidle"});
    std::vector<int> models;
    // Both counts are 3, so the count check passes and the outcome depends on the thread's start
    // address alone.
    ASSERT_TRUE(Script().PutBackSavedChrs(kept, 3, 3, &models));
    EXPECT_EQ(t.m_dwStart, Script().GetFunctionAddr(0, 1));
    EXPECT_EQ(t.m_dwPc, t.m_dwStart) << "restarted from its function's start";
}

TEST_F(SavedChrsTest, AnotherCountKeepsTheFreshCharactersAndSaysSo)
{
    m_chrWork[1].m_afPos[0] = 5.0f;
    std::vector<stKeptChr> kept;
    Script().KeepSceneChrs(&kept);
    m_chrWork[1].m_afPos[0] = 1.0f;
    // The list starts with an entry to show that a refused put-back also empties it.
    std::vector<int> models{1};
    testing::internal::CaptureStderr();
    // Saved count 11 against 12 now: the position must stay at the fresh 1.0 instead of going back
    // to the kept 5.0.
    EXPECT_FALSE(Script().PutBackSavedChrs(kept, 11, 12, &models));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_chrWork[1].m_afPos[0], 1.0f);
    EXPECT_TRUE(models.empty());
    EXPECT_NE(log.find("セーブした時と現在のキャラ数が違うので初期化します。11->12"),
              std::string::npos)
        << log;
}

} // namespace
