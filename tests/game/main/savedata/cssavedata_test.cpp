#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "support/party_data_fixture.h"
#include "system/cpu.h"

namespace {

using SaveData = NullGlobalTest;
using NewGame = PartyDataTest;

TEST_F(NewGame, TheStateOfANewGame)
{
    LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    CSSaveData& save = m_g->m_SaveData;
    save.Init(&m_g->m_Map.m_Fog, &m_g->m_Camera);

    const uint16_t party[8] = {0, 1, 2, 3, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(save.m_Party, party, sizeof(party)), 0);
    EXPECT_EQ(save.TestFlag(767), 1);
    EXPECT_EQ(save.TestFlag(766), 0);
    EXPECT_EQ(save.m_Mode, 0x8001u);
    EXPECT_EQ(save.m_Money, 0);
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(save.m_PartyParam[c].m_wLevel, 3);
        EXPECT_EQ(save.m_Equip[c][0], 9);
        EXPECT_EQ(save.m_Quartz[c][0].m_wLevel, 1);
        EXPECT_EQ(save.m_Quartz[c][1].m_wLevel, 0);
        EXPECT_EQ(save.m_ChrDataId[c], c);
    }
    EXPECT_EQ(save.m_PartyParam[0].m_dwHP, save.m_PartyParam[0].m_dwMaxHP);
    // The level fills EP before slot 0 opens; the status then adds the
    // opened slot's EP to the maximum.
    EXPECT_EQ(save.m_PartyParam[0].m_wEP, 50);
    EXPECT_EQ(save.m_PartyParam[0].m_wMaxEP, 60);
    EXPECT_STREQ(save.m_ChrName[4], "Chr4");
    const uint8_t formation[10][2] = {{2, 3}, {5, 1}, {1, 1}, {4, 3}, {2, 3},
                                      {4, 3}, {1, 2}, {5, 2}, {4, 0}, {2, 0}};
    EXPECT_EQ(std::memcmp(save.m_Formation, formation, sizeof(formation)), 0);
    EXPECT_EQ(save.m_KeptBytes1[11], 0xFF);

    EXPECT_FLOAT_EQ(save.m_Camera.m_fFov, 0.2617994f);
    EXPECT_FLOAT_EQ(save.m_Camera.m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(save.m_Camera.m_fFar, 400.0f);
    EXPECT_FLOAT_EQ(save.m_Camera.m_fDistance, 20.0f);
    EXPECT_FLOAT_EQ(save.m_Camera.m_afBase[1], -1.0f);
    EXPECT_FLOAT_EQ(save.m_Fog.m_fNear, 20.0f);
    EXPECT_FLOAT_EQ(save.m_Fog.m_fFar, 120.0f);
    EXPECT_FLOAT_EQ(save.m_Fog.m_afColor[3], 1.0f);

    ASSERT_EQ(save.m_ChrWorkNum, 8);
    ASSERT_EQ(save.m_ObjectWorkNum, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(save.m_ObjectWork[i].m_wFlags, 0x8000);
        EXPECT_EQ(save.m_ChrWork[i].m_wFlags, 0x80);
    }

    void* works = save.m_ChrWork;
    save.Init(&m_g->m_Map.m_Fog, &m_g->m_Camera);
    EXPECT_EQ(save.m_ChrWork, works) << "a second new game releases and takes the same block";
}

TEST_F(SaveData, FlagsAndWorksAreBoundsChecked)
{
    Make();
    CSSaveData& save = m_g->m_SaveData;
    save.SetFlag(255);
    save.SetFlag(256);
    save.ClearLocalFlags();
    EXPECT_EQ(save.TestFlag(255), 0);
    EXPECT_EQ(save.TestFlag(256), 1);

    const CSSaveData before = save;
    save.SetFlag(4352);
    save.ClearFlag(65535);
    save.SetNoteFlag(320);
    save.SetWork(128, 7);
    EXPECT_EQ(std::memcmp(&before, &save, sizeof(save)), 0) << "out-of-range writes are dropped";
    EXPECT_EQ(save.TestFlag(4352), 0);
    EXPECT_EQ(save.TestNoteFlag(320), 0);
    EXPECT_EQ(save.GetWork(128), 0);

    save.SetNoteFlag(319);
    EXPECT_EQ(save.TestNoteFlag(319), 1);
    EXPECT_EQ(save.m_NoteFlags[39], 0x80);
    save.SetWork(127, -5);
    EXPECT_EQ(save.GetWork(127), -5);
    save.ClearWork();
    EXPECT_EQ(save.GetWork(127), 0);
}

TEST_F(SaveData, TheBattleBitAnswersOnlyWhileABattleRuns)
{
    Make();
    CSSaveData& save = m_g->m_SaveData;
    save.m_Mode = 0x40000 | 0x1;
    const struct {
        BattleState state;
        uint32_t battle;
    } cases[] = {{BattleState::None, 0},
                 {BattleState::Requested, 0},
                 {BattleState::Running, 1},
                 {BattleState::Returning, 0}};
    for (const auto& c : cases) {
        m_g->m_BattleState = c.state;
        EXPECT_EQ(save.TestMode(0x40000), c.battle) << static_cast<int>(c.state);
        EXPECT_EQ(save.TestMode(0x1), 1u);
    }
    save.m_Mode = 0x1;
    m_g->m_BattleState = BattleState::None;
    EXPECT_EQ(save.TestMode(0x40001), 0u) << "the whole mask decides";
    m_g->m_BattleState = BattleState::Running;
    EXPECT_EQ(save.TestMode(0x40001), 1u);
    save.m_Mode = 0x20;
    EXPECT_EQ(save.TestMode(0x40001), 0u) << "no bit answered";

    save.SetMode2(0x40000 | 0x80);
    EXPECT_EQ(save.TestMode2(0x40000), 1u);
    save.ClearMode2(0x40000);
    EXPECT_EQ(save.TestMode2(0x40000), 0u);
    EXPECT_EQ(save.TestMode2(0x80), 0x80u);
}

TEST_F(SaveData, StoresSwapMergeAndEmpty)
{
    Make();
    CSSaveData& save = m_g->m_SaveData;
    save.m_Inventory[0] = {100, 3};
    save.m_Money = 500;
    save.m_Medals = 40;
    save.m_Vyrite[2] = 9990;
    save.SwapInventory(0);
    EXPECT_EQ(save.m_Inventory[0].m_wId, 0);
    EXPECT_EQ(save.m_Inventory2[0].m_wId, 100);
    EXPECT_EQ(save.m_Money, 0);
    EXPECT_EQ(save.m_Money2, 500);
    EXPECT_EQ(save.m_Medals2, 40);
    EXPECT_EQ(save.m_Vyrite2[2], 9990);

    save.SwapInventory(1);
    EXPECT_EQ(save.m_Inventory[0].m_wCount, 3);
    EXPECT_EQ(save.m_Inventory2[0].m_wId, 0);
    EXPECT_EQ(save.m_Medals, 40) << "a swap keeps the medals";
    EXPECT_EQ(save.m_Money2, 0);

    save.m_Money = 99999000;
    save.m_Money2 = 5000;
    save.m_Medals2 = 7;
    save.m_Vyrite2[2] = 50;
    save.SwapInventory(2);
    EXPECT_EQ(save.m_Money, 99999999);
    EXPECT_EQ(save.m_Money2, 0);
    EXPECT_EQ(save.m_Medals, 40) << "a merge drops the second store's medals";
    EXPECT_EQ(save.m_Medals2, 0);
    EXPECT_EQ(save.m_Vyrite[2], 9999);
    EXPECT_EQ(save.m_Vyrite2[2], 0);

    const CSSaveData before = save;
    save.SwapInventory(3);
    EXPECT_EQ(std::memcmp(&before, &save, sizeof(save)), 0);

    save.m_Inventory2[5] = {7, 1};
    save.ClearInventory(0x100);
    EXPECT_EQ(save.m_Inventory[0].m_wId, 0) << "only the low byte counts";
    EXPECT_EQ(save.m_Inventory2[5].m_wId, 7);
    save.ClearInventory(1);
    EXPECT_EQ(save.m_Inventory2[5].m_wId, 0);
}

TEST_F(SaveData, ACopyOwnsItsWorksAndLinksThem)
{
    Make();
    CSSaveData& field = m_g->m_SaveData;
    field.Init(nullptr, nullptr);
    field.m_ChrWork[3].m_afPos[0] = 12.5f;
    field.m_Money = 1234;
    field.m_RamSave = CPU::New(64, "ramsave");

    static CSSaveData copy; // outside the global object, as the battle's keeps it
    std::memset(static_cast<void*>(&copy), 0, sizeof(copy));
    ASSERT_EQ(copy.Copy(field), 1);
    EXPECT_EQ(copy.m_Money, 1234);
    ASSERT_NE(copy.m_ChrWork, nullptr);
    EXPECT_NE(copy.m_ChrWork, field.m_ChrWork);
    EXPECT_NE(copy.m_ObjectWork, field.m_ObjectWork);
    EXPECT_FLOAT_EQ(copy.m_ChrWork[3].m_afPos[0], 12.5f);
    for (int i = 0; i < copy.m_ObjectWorkNum; ++i) {
        EXPECT_EQ(copy.m_ObjectWork[i].m_pChrWork, &copy.m_ChrWork[i]) << i;
        EXPECT_EQ(copy.GetChrWorkOfObject(&copy.m_ObjectWork[i]), &copy.m_ChrWork[i]);
    }
    EXPECT_EQ(copy.m_RamSave, nullptr) << "the RAM save stays with its owner";

    ChrWork* kept = copy.m_ChrWork;
    field.m_Money = 1;
    ASSERT_EQ(copy.Copy(field), 1);
    EXPECT_EQ(copy.m_ChrWork, kept) << "equal counts keep the arrays";
    EXPECT_EQ(copy.m_Money, 1);
    copy.FreeWorks();
    field.FreeRamSave();
    EXPECT_EQ(field.m_RamSave, nullptr);
}

TEST_F(SaveData, ClearDataMarkerAndSystemStatus)
{
    Make();
    CSSaveData& save = m_g->m_SaveData;
    save.SetSystemFlag();
    EXPECT_EQ(m_g->m_dwSystemStatus, 0u);
    save.SetClearFlag();
    EXPECT_EQ(save.TestClearFlag(), 1);
    EXPECT_EQ(m_g->m_abNoteBlock[16382], 1);
    save.SetSystemFlag();
    EXPECT_EQ(m_g->m_dwSystemStatus, 1u);
    save.ResetClearFlag();
    EXPECT_EQ(save.TestClearFlag(), 0);
    m_g->m_abNoteBlock[16381] = 2;
    EXPECT_EQ(m_g->GetDifficulty(), 2);
}

} // namespace
