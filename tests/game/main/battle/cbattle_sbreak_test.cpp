#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/battle_script_fixture.h"
#include "support/item_table_writers.h"
#include "support/recording_script_sound.h"

namespace {

constexpr uint16_t kSCraft = 260;
constexpr uint16_t kNeedsEnemy = 0x10;
constexpr uint16_t kPartySide = 0x4000;

// Party members 0-3 (characters 0-3) with their S-craft set and S-craft AI
// entries, enemies 8-15 empty, the S-Break buttons set up on the panels
// and a magic table that holds the S-craft (no target needed).
class SBreak : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_pGlobal = m_g;
        m_g->m_pBattle = m_battle;
        for (int n = 0; n < CBattle::kActors; ++n) {
            Actor(n)->m_wNo = static_cast<uint16_t>(n);
            if (n >= 8 && n < 16) {
                Actor(n)->m_wFlags = BtChrWork::kEmptySlot;
            }
        }
        for (int n = 0; n < 4; ++n) {
            Actor(n)->m_wFlags = kPartySide;
            Actor(n)->m_wChrNo = static_cast<uint16_t>(n);
            Actor(n)->m_aSCraftAi[0].m_ab[6] = 1;
            m_g->m_SaveData.m_SBreakCraft[n] = kSCraft;
        }
        WriteMagic(0);
        m_battle->m_nStep = 10;
        m_battle->m_nCurrentActor = 0;
        m_battle->m_SBreakMenu.Setup();
    }
    void TearDown() override
    {
        m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
        m_g->m_pBattle = nullptr;
        BattleScriptTest::TearDown();
    }
    void WriteMagic(uint16_t flags)
    {
        MagicTableWriter writer;
        for (int id = 0; id <= kSCraft; ++id) {
            MagicData magic{};
            if (id == kSCraft) {
                magic.flags = flags;
                magic.battle4[1] = 10; // an area kind that needs no target
            }
            writer.Add(magic, "Craft", "");
        }
        m_table = writer.Bytes();
        m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_table.data());
        m_g->m_ItemProc.m_aShape[kMagicTable].count = kSCraft + 1;
    }
    CBattleSBreakMenuItem& Button(int n) { return m_battle->m_SBreakMenu.m_aItem[n]; }
    void SetCP(int n, uint16_t cp) { Actor(n)->m_Status.m_wCP = cp; }
    // Runs the button's appearing to its end.
    void Appear(int n) { Button(n).Update(CBattleSBreakMenuItem::kFadeMs); }

    RecordingScriptSound m_sound;
    std::string m_table;
};

TEST_F(SBreak, TheButtonLevelFollowsCP)
{
    struct Case {
        uint16_t cp;
        bool active;
        uint8_t level;
    };
    for (const Case c : {Case{250, true, 2}, Case{199, true, 1}, Case{99, false, 0}}) {
        SCOPED_TRACE(c.cp);
        m_battle->m_SBreakMenu.Setup();
        Button(1).Reset();
        SetCP(1, c.cp);
        m_battle->UpdateSBreakButton(Actor(1), 0);
        EXPECT_EQ((Button(1).m_wItemFlags & CMenuItem::kItemShown) != 0, c.active);
        EXPECT_EQ(Button(1).m_byLevel, c.level);
    }
    // Falling below 100 takes the button away without a burst.
    SetCP(1, 150);
    m_battle->UpdateSBreakButton(Actor(1), 0);
    Appear(1);
    m_sound.m_calls.clear();
    m_battle->SubCP(Actor(1), 100, false);
    EXPECT_EQ(Button(1).m_wState, CMenuItem::kStateReleased);
    EXPECT_EQ(Button(1).m_byLevel, 0);
    EXPECT_TRUE(m_sound.m_calls.empty()) << m_sound.m_calls.front();
}

TEST_F(SBreak, LevelSoundsPlayOnRisingLevelsAfterTheOpening)
{
    SetCP(0, 100);
    m_battle->m_nStep = 6;
    m_battle->UpdateSBreakButton(Actor(0), 0);
    EXPECT_TRUE(m_sound.m_calls.empty()) << "silent in the opening";
    m_battle->m_nStep = 10;
    SetCP(0, 200);
    m_battle->UpdateSBreakButton(Actor(0), 0);
    SetCP(0, 120);
    m_battle->OnCPLowered(Actor(0));
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"SoundEffectPlay 507 1 0 100 0 35 0"});
    EXPECT_EQ(Button(0).m_byLevel, 1);
}

TEST_F(SBreak, BlockingConditionsEscapesAndMissingEnemiesDisableButtons)
{
    for (int n = 0; n < 4; ++n) {
        SetCP(n, 100);
        m_battle->UpdateSBreakButton(Actor(n), 0);
        Appear(n);
    }
    Actor(8)->m_wFlags = 0x1000; // one enemy stands
    m_battle->RefreshSBreakButtons();
    EXPECT_TRUE(m_battle->m_SBreakMenu.IsItemUsable(2));

    Actor(2)->Conditions() |= kCondParalysis;
    EXPECT_TRUE(Button(2).IsSelectable()) << "the button stays until the buttons are refreshed";
    m_battle->RefreshSBreakButtons();
    EXPECT_FALSE(Button(2).IsSelectable());
    Actor(2)->Conditions() = 0;

    Actor(8)->m_wFlags = BtChrWork::kEmptySlot;
    WriteMagic(kNeedsEnemy);
    m_g->m_SaveData.m_SBreakCraft[3] = 0;
    m_battle->RefreshSBreakButtons();
    EXPECT_FALSE(Button(0).IsSelectable()) << "its S-craft needs an enemy";

    Actor(0)->m_wAlgo = 21; // the acting member escapes
    m_battle->m_SBreakMenu.EnableItem(CBattleSBreakMenu::kAllItems);
    m_battle->RefreshSBreakButtons();
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(m_battle->m_SBreakMenu.IsItemUsable(n)) << n;
    }
    m_battle->m_SBreakMenu.DisableItem(CBattleSBreakMenu::kAllItems);
    for (int n = 0; n < 4; ++n) {
        EXPECT_NE(Button(n).m_wItemFlags & CMenuItem::kItemDisabled, 0) << n;
    }
}

TEST_F(SBreak, ExecSBreakStartsTheSCraftOrRefuses)
{
    SetCP(1, 50);
    EXPECT_FALSE(m_battle->ExecSBreak(Actor(1))) << "below 100 CP";
    EXPECT_EQ(m_battle->m_nStep, 10);

    SetCP(1, 100);
    m_battle->m_anBattleWord[1] = 1;
    m_battle->m_MainMenu.m_wFlags = CBattleMenu::kActive;
    EXPECT_TRUE(m_battle->ExecSBreak(Actor(1)));
    EXPECT_EQ(m_battle->m_anBattleWord[1], 0) << "no longer pending";
    EXPECT_EQ(m_battle->m_nStep, 13);
    EXPECT_EQ(Actor(1)->m_wActKind, 4);
    EXPECT_EQ(Actor(1)->m_wActId, kSCraft);
    EXPECT_NE(m_battle->m_dwFlags & 0x400, 0u);
    EXPECT_NE(m_battle->m_MainMenu.GetFlags() & CBattleMenu::kClosing, 0);
    EXPECT_NE(m_battle->m_SBreakMenu.GetFlags() & CBattleSBreakMenu::kCloseRequested, 0);
}

TEST_F(SBreak, TheTagSlidesInOverHalfASecond)
{
    CBattleSBreakMenu& menu = m_battle->m_SBreakMenu;
    SetCP(0, 100);
    m_battle->UpdateSBreakButton(Actor(0), 0);
    menu.EnableItem(0);
    menu.Update(CBattleSBreakMenuItem::kFadeMs);
    EXPECT_NE(menu.GetFlags() & CBattleSBreakMenu::kSomeUsable, 0);
    EXPECT_EQ(menu.TagX(), 458) << "the tag starts with the step the button became usable";
    menu.Update(50.0f);
    EXPECT_EQ(menu.TagX(), 448) << "half way";
    menu.Update(300.0f);
    EXPECT_EQ(menu.TagX(), 417);
    menu.Deactivate(0, 1);
    EXPECT_EQ(menu.GetFlags() & CBattleSBreakMenu::kSomeUsable, 0) << "no button is left";
}

} // namespace
