/*
 * Exercises the S-Break buttons of a battle: the level a button takes from CP, what disables it,
 * how a mouse or pad request is taken, and how the S-craft then starts or is refused. The first
 * fixture puts four party members and a hand-built magic table into the battle, and the second
 * adds a standing enemy, the AT bar and a fake cursor. A request travels from the menu's decision
 * or the held pad buttons through CheckSBreakInput into m_anBattleWord, m_nPendingSBreak and the
 * save data's counter, and ExecSBreak or CommandMenu uses it up later. CP has to be set before
 * UpdateSBreakButton, because the button's level is worked out from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/battle_script_fixture.h"
#include "support/item_table_writers.h"
#include "support/record_table_writer.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

// The S-craft set for each of the four members; it is also the last id in the table that
// WriteMagic builds.
constexpr uint16_t kSCraft = 260;
// A flag of the magic record: with it set, the S-craft is refused while no enemy stands, even if
// its area needs no target.
constexpr uint16_t kNeedsEnemy = 0x10;
constexpr uint16_t kPartySide = 0x4000;
// Index of the record that the count of S-Breaks unlocks, so a record table needs at least 17 rows
// to hold it.
constexpr uint8_t kRecordSBreaks = 16;
const std::string kBurstSound = "SoundEffectPlay 506 1 0 100 0 35 0";

// Party members 0-3 (characters 0-3) with their S-craft set and S-craft AI
// entries, enemies 8-15 empty, the S-Break buttons set up on the panels
// and a magic table that holds the S-craft (no target needed).
class SBreak : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        // Battle and global refer to each other; TearDown takes back the global's side before the
        // base fixture ends.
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
        // Step 10 lies after the opening, for which the sound test uses 6. ExecSBreak leaves 10 in
        // place when it refuses and sets 13 when it starts the S-craft.
        m_battle->m_nStep = 10;
        m_battle->m_nCurrentActor = 0;
        m_battle->m_SBreakMenu.Setup();
    }
    void TearDown() override
    {
        // The table's bytes belong to this fixture, so the global must drop its pointer and count
        // before they go away.
        m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
        m_g->m_pBattle = nullptr;
        BattleScriptTest::TearDown();
    }
    // The S-craft's record: `area` 10 and above needs no target.
    void WriteMagic(uint16_t flags, uint8_t area = 10)
    {
        MagicTableWriter writer;
        // The table gets 261 records, ids 0 to 260. Those before the S-craft stay zeroed and only
        // fill the places up to its id.
        for (int id = 0; id <= kSCraft; ++id) {
            MagicData magic{};
            if (id == kSCraft) {
                magic.flags = flags;
                magic.battle4[1] = area;
            }
            writer.Add(magic, "Craft", "");
        }
        m_table = writer.Bytes();
        // The global keeps a raw pointer into m_table. A second call replaces the string's
        // contents, so the pointer has to be set anew each time.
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
    // A level stands for a full 100 CP: 250 gives 2, 199 still gives 1, and 99 gives 0 and no
    // button.
    for (const Case c : {Case{250, true, 2}, Case{199, true, 1}, Case{99, false, 0}}) {
        SCOPED_TRACE(c.cp);
        // Menu and button start afresh for each case, so the level comes from this CP and not from
        // a change against the case before.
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
    // Sounds from the button's appearing are dropped, which leaves only what SubCP causes.
    m_sound.m_calls.clear();
    // 150 less 100 leaves 50. SubCP lowers the button itself; no call of UpdateSBreakButton is
    // needed after it.
    m_battle->SubCP(Actor(1), 100, false);
    EXPECT_EQ(Button(1).m_wState, CMenuItem::kStateReleased);
    EXPECT_EQ(Button(1).m_byLevel, 0);
    // front() is evaluated only when the check fails, and then the list has an element.
    EXPECT_TRUE(m_sound.m_calls.empty()) << m_sound.m_calls.front();
}

TEST_F(SBreak, LevelSoundsPlayOnRisingLevelsAfterTheOpening)
{
    SetCP(0, 100);
    // The level rises from 0 to 1 here, which is a rise that must stay silent because of the step.
    m_battle->m_nStep = 6;
    m_battle->UpdateSBreakButton(Actor(0), 0);
    EXPECT_TRUE(m_sound.m_calls.empty()) << "silent in the opening";
    m_battle->m_nStep = 10;
    SetCP(0, 200);
    m_battle->UpdateSBreakButton(Actor(0), 0);
    // The rise from level 1 to 2 gave the one expected sound. Going back to level 1 through
    // OnCPLowered must not add another, so the list is compared as a whole.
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

    // A condition is not watched by the button; it takes effect when RefreshSBreakButtons looks at
    // the members again.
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
    // The refresh before has left buttons disabled. Enabling all of them first makes sure that
    // what the loop finds was done by the refresh for the escape.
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
    // Marks member 1 as pending by hand, the way CheckSBreakInput does for a request, so that the
    // clearing can be seen.
    m_battle->m_anBattleWord[1] = 1;
    // The main menu has to be active for its closing to show up in the flags below.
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

TEST_F(SBreak, AnSCraftAimedAtTheEnemiesStartsOnlyWhileOneStands)
{
    // Area 1 is below 10, so this S-craft needs a target as well as a standing enemy.
    WriteMagic(kNeedsEnemy, 1);
    SetCP(1, 100);
    Actor(8)->m_wFlags = 0x1000; // one enemy stands
    EXPECT_TRUE(m_battle->ExecSBreak(Actor(1))) << "the enemy is a target to pick";
    EXPECT_EQ(m_battle->m_nStep, 13);

    // The start above moved the step to 13. It is put back so that a refusal can be seen to leave
    // it alone.
    m_battle->m_nStep = 10;
    Actor(8)->m_wFlags = BtChrWork::kEmptySlot;
    EXPECT_FALSE(m_battle->ExecSBreak(Actor(1))) << "nothing to aim at";
    EXPECT_EQ(m_battle->m_nStep, 10);
}

TEST_F(SBreak, TheTagSlidesInOverHalfASecond)
{
    CBattleSBreakMenu& menu = m_battle->m_SBreakMenu;
    SetCP(0, 100);
    m_battle->UpdateSBreakButton(Actor(0), 0);
    menu.EnableItem(0);
    // One update as long as the whole fade makes the button usable, and the tag's slide is
    // measured from there.
    menu.Update(CBattleSBreakMenuItem::kFadeMs);
    EXPECT_NE(menu.GetFlags() & CBattleSBreakMenu::kSomeUsable, 0);
    EXPECT_EQ(menu.TagX(), 458) << "the tag starts with the step the button became usable";
    menu.Update(50.0f);
    EXPECT_EQ(menu.TagX(), 448) << "half way";
    menu.Update(300.0f);
    EXPECT_EQ(menu.TagX(), 417);
    // The flag has to fall within Deactivate itself, as no Update follows before it is read.
    menu.Deactivate(0, 1);
    EXPECT_EQ(menu.GetFlags() & CBattleSBreakMenu::kSomeUsable, 0) << "no button is left";
}

// The S-Break fixture with the buttons of members 0-3 ready at CP 100 and
// spread along the bottom, an enemy standing, and the AT bar built with
// enemy 8 at its head.
class SBreakRequest : public SBreak {
protected:
    void SetUp() override
    {
        SBreak::SetUp();
        // The window, so that the pointer reads the fake host's cursor.
        ASSERT_EQ(
            m_g->m_Window.Init(nullptr, CWindow::kVirtualWidth, CWindow::kVirtualHeight, 0, 0), 1);
        // Empties every slot above the party first, so that the four members and enemy 8 are the
        // only actors left for the AT bar.
        for (int n = 4; n < CBattle::kActors; ++n) {
            Actor(n)->m_wFlags = BtChrWork::kEmptySlot;
        }
        Actor(8)->m_wFlags = 0x1000;
        m_battle->m_pSetup = &m_g->m_BattleSetup;
        m_battle->m_AtBonus.Reset(1, 0);
        for (int n = 0; n < 4; ++n) {
            // Members get AT 100, 110, 120 and 130 while the enemy gets 0. The lowest AT goes
            // first, so the enemy leads and a member reaches the head only through a request.
            Actor(n)->m_nAT = 100 + 10 * n;
            Button(n).SetPos(static_cast<int16_t>(100 + 40 * n), 240);
            SetCP(n, 100);
            m_battle->UpdateSBreakButton(Actor(n), 0);
            Appear(n);
        }
        Actor(8)->m_nAT = 0;
        CActTurnWindow& bar = m_battle->m_ActTurn;
        // The bar takes its order from the actors' AT, so it is built after all AT values are set.
        bar.Reset(1);
        bar.Initialize();
        bar.BeginStep();
        bar.Rearrange(0);
        // An enemy is acting, so no member's turn or escape affects the buttons unless a case sets
        // that up itself.
        m_battle->m_nCurrentActor = 8;
        m_battle->RefreshSBreakButtons();
        // Whatever the set-up played is dropped, and a test sees only its own sounds.
        m_sound.m_calls.clear();
    }
    void TearDown() override
    {
        // Held buttons must not reach the next case, since some tests rebuild the fixture in the
        // middle of their body.
        m_g->m_Pad = CPadState{};
        SBreak::TearDown();
    }
    // The pointer over button `n`, as the window scales it.
    void PointAt(int n)
    {
        const CWindow& window = m_g->m_Window;
        m_host->m_cursorX = window.ScaleX(Button(n).m_x);
        m_host->m_cursorY = window.ScaleY(Button(n).m_y);
    }
    // The S-Break button held with the direction `button` of battle_pad.
    void HoldDirection(int button)
    {
        m_g->m_Pad.m_abHeld[battle_pad::kBtnSBreak] = 1;
        m_g->m_Pad.m_abHeld[button] = 1;
        m_g->m_Pad.m_nDirIdle = 1;
    }
    // The counter in the save data, which goes up by one for each request taken until it reaches
    // its limit.
    uint16_t Requests() const { return m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterSBreaks]; }
    // Collects, in slot order, the members whose entry in m_anBattleWord is not 0. A request sets
    // the entry; a started S-Break clears it, and so does a refusal for paralysis.
    std::vector<int> Pending() const
    {
        std::vector<int> pending;
        for (int n = 0; n < 4; ++n) {
            if (m_battle->m_anBattleWord[n] != 0) {
                pending.push_back(n);
            }
        }
        return pending;
    }
};

TEST_F(SBreakRequest, AClickOrAQuickDirectionPicksTheMemberOnlyWhenItMayBreak)
{
    using namespace battle_pad;
    struct Case {
        const char* name;
        // The lambdas capture the fixture and not the objects in it, so they find the battle and
        // global that SetUp has just remade.
        std::function<void()> prepare;
        std::vector<int> pending;
    };
    const Case cases[] = {
        {"a click on button 2",
         [this] {
             PointAt(2);
             // MouseHover answers 1 for a usable button under the pointer with or without a click.
             // Only the click leaves a decision for CheckSBreakInput to pick up.
             EXPECT_EQ(m_battle->m_SBreakMenu.MouseHover(kMenuMouseDecide), 1);
         },
         {2}},
        {"the pointer on button 2 without a click",
         [this] {
             PointAt(2);
             EXPECT_EQ(m_battle->m_SBreakMenu.MouseHover(0), 1);
         },
         {}},
        {"held with Left", [this] { HoldDirection(kBtnLeft); }, {0}},
        {"held with Up", [this] { HoldDirection(kBtnUp); }, {1}},
        {"held with Down", [this] { HoldDirection(kBtnDown); }, {3}},
        {"Up without the S-Break button",
         [this] {
             m_g->m_Pad.m_abHeld[kBtnUp] = 1;
             m_g->m_Pad.m_nDirIdle = 1;
         },
         {}},
        {"a click on a disabled button",
         [this] {
             m_battle->m_SBreakMenu.DisableItem(1);
             PointAt(1);
             EXPECT_EQ(m_battle->m_SBreakMenu.MouseHover(kMenuMouseDecide), 0);
         },
         {}},
        {"the direction of a member below 100 CP",
         [this] {
             // At 60 CP the button is taken away by OnCPLowered, so the direction finds nothing to
             // pick.
             SetCP(3, 60);
             m_battle->OnCPLowered(Actor(3));
             HoldDirection(kBtnDown);
         },
         {}},
        {"the acting member escapes",
         [this] {
             // The escape of member 0 disables all the buttons, so member 1 is turned down
             // although it is not the one escaping.
             m_battle->m_nCurrentActor = 0;
             Actor(0)->m_wAlgo = 21;
             m_battle->RefreshSBreakButtons();
             HoldDirection(kBtnUp);
         },
         {}},
        {"no enemy stands and the S-craft needs one",
         [this] {
             // The enemy keeps its slot but no longer counts as standing. The buttons are not
             // refreshed after this, so CheckSBreakInput has to find out for itself that the
             // S-craft cannot be used.
             Actor(8)->Conditions() |= kCondKO | 0x8000;
             WriteMagic(kNeedsEnemy);
             HoldDirection(kBtnUp);
         },
         {}},
        {"no enemy stands and the S-craft needs none",
         [this] {
             Actor(8)->Conditions() |= kCondKO | 0x8000;
             HoldDirection(kBtnUp);
         },
         {1}},
        {"the AT bar has no head",
         [this] {
             // A reset bar without Initialize holds no icons, so there is no head to put the
             // member in front of and the request is not taken.
             m_battle->m_ActTurn.Reset(1);
             HoldDirection(kBtnUp);
         },
         {}},
        {"the buttons are not set up",
         [this] {
             m_battle->m_SBreakMenu.m_wFlags = 0;
             HoldDirection(kBtnUp);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A request changes AT, bar, marks and counter, so each case needs a new fixture. TearDown
        // comes first because the framework has already called SetUp, and its own TearDown closes
        // the last case.
        TearDown();
        SetUp();
        c.prepare();
        m_battle->CheckSBreakInput();
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(Requests(), c.pending.size());
        // The value is -1 while nothing is pending, and otherwise the number of the member that
        // asked.
        EXPECT_EQ(m_battle->m_nPendingSBreak, c.pending.empty() ? -1 : c.pending[0]);
    }
}

TEST_F(SBreakRequest, ARequestBurstsTheButtonAndPutsTheMemberNextOnTheBar)
{
    // Records of threshold 0: the first S-Break unlocks its record.
    std::string records = WriteRecordTable(std::vector<RecordRow>(kRecordSBreaks + 1));
    m_g->m_pTRecord = records.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(records.size());
    PointAt(1);
    m_battle->m_SBreakMenu.MouseHover(kMenuMouseDecide);
    const std::string log = Capture([&] { m_battle->CheckSBreakInput(); }).log;

    // Enemy 8 has AT 0 too, so the AT alone would not settle who leads; the icon is also marked as
    // inserted and goes in front.
    EXPECT_EQ(Actor(1)->m_nAT, 0);
    EXPECT_EQ(m_battle->m_ActTurn.GetHeadChr(), 1) << "the S-Break leads the bar";
    const CActTurnIcon* icon = m_battle->m_ActTurn.FindChrIcon(Actor(1), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_byInserted, 1);
    EXPECT_EQ(m_battle->m_SBreakMenu.GetResult(), -1) << "the decision is taken";
    EXPECT_EQ(Button(1).m_wState, CMenuItem::kStateReleased);
    // The click's decide sound, then the burst.
    ASSERT_EQ(m_sound.m_calls.size(), 2u);
    EXPECT_EQ(m_sound.m_calls[1], kBurstSound);
    EXPECT_NE(log.find("system effect 21 "), std::string::npos) << log;
    EXPECT_EQ(Requests(), 1);
    EXPECT_NE(m_g->IsRecordUnlocked(kRecordSBreaks), 0);
    // The global points into the local string, so it must let go of it before the test returns.
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;

    // A second request for the pending member changes nothing.
    m_sound.m_calls.clear();
    // Up is member 1 again, the one already waiting. The counter, the sounds and the marks must
    // all stay as they are.
    HoldDirection(battle_pad::kBtnUp);
    m_battle->CheckSBreakInput();
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(m_sound.m_calls.empty());
    EXPECT_EQ(Pending(), std::vector<int>{1});
}

TEST_F(SBreakRequest, ACastingMemberLosesItsActionAndWaits)
{
    // Algos 6 and 8 are the casting ones, and each is tried as the current and as the previous
    // algo. In all four combinations the current algo becomes 24.
    for (uint16_t algo : {6, 8}) {
        for (const bool next : {false, true}) {
            SCOPED_TRACE(testing::Message() << algo << (next ? " next" : " now"));
            TearDown();
            SetUp();
            BtChrWork* member = Actor(2);
            (next ? member->m_wPrevAlgo : member->m_wAlgo) = algo;
            member->m_nTargetCount = 1;
            HoldDirection(battle_pad::kBtnRight);
            m_battle->CheckSBreakInput();
            EXPECT_EQ(member->m_wAlgo, 24);
            EXPECT_EQ(Pending(), std::vector<int>{2});
        }
    }
    // A member that is not casting keeps its algo.
    TearDown();
    SetUp();
    Actor(2)->m_wAlgo = 3;
    HoldDirection(battle_pad::kBtnRight);
    m_battle->CheckSBreakInput();
    EXPECT_EQ(Actor(2)->m_wAlgo, 3);
}

TEST_F(SBreakRequest, TheRequestCounterStopsAt9999)
{
    // One below the limit: the first request brings the counter to 9999, and the second is still
    // taken as a request but no longer counted.
    m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterSBreaks] = 9998;
    HoldDirection(battle_pad::kBtnLeft);
    m_battle->CheckSBreakInput();
    EXPECT_EQ(Requests(), 9999);
    // Left is let go first, or both directions would be held at the second check.
    m_g->m_Pad = CPadState{};
    HoldDirection(battle_pad::kBtnUp);
    m_battle->CheckSBreakInput();
    EXPECT_EQ(Requests(), 9999);
    EXPECT_EQ(Pending(), (std::vector<int>{0, 1}));
}

TEST_F(SBreakRequest, ARefusedSBreakLosesItsPlaceAtTheFrontOfTheBar)
{
    HoldDirection(battle_pad::kBtnUp);
    m_battle->CheckSBreakInput();
    ASSERT_EQ(m_battle->m_ActTurn.FindChrIcon(Actor(1), 0)->m_byInserted, 1);
    // The condition comes after the request, so the request itself was taken and the refusal falls
    // to ExecSBreak. It must undo both the pending mark and the place on the bar.
    Actor(1)->Conditions() |= kCondParalysis;
    EXPECT_FALSE(m_battle->ExecSBreak(Actor(1)));
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(m_battle->m_ActTurn.FindChrIcon(Actor(1), 0)->m_byInserted, 0);
    EXPECT_EQ(m_battle->m_nStep, 10);
}

// Member 0's ring is open when member 1's S-Break, asked meanwhile, is
// refused: member 0's turn goes on from a ring opened again, never waiting
// on the ring that was closed.
TEST_F(SBreakRequest, ARefusalFromAnotherMembersRingReopensTheOwnersRing)
{
    HoldDirection(battle_pad::kBtnUp);
    m_battle->CheckSBreakInput();
    ASSERT_EQ(m_battle->m_ActTurn.GetHeadChr(), 1);
    Actor(1)->Conditions() |= kCondParalysis;
    m_battle->m_nCurrentActor = 0;
    // Step 12 with sub-step 1 is a ring already open, while the bar's head has passed to member 1.
    m_battle->m_nStep = 12;
    m_battle->m_nSubStep = 1;
    const std::string log = Capture([&] { m_battle->CommandMenu(); }).log;

    // The end state is nearly the same as the start, so the log line proves that the S-Break was
    // really tried and refused.
    EXPECT_NE(log.find("S-Break ?"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nCurrentActor, 0);
    EXPECT_EQ(m_battle->m_nStep, 12);
    EXPECT_EQ(m_battle->m_nSubStep, 0) << "the ring opens again";
    EXPECT_EQ(m_battle->m_nPendingSBreak, -1);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(m_battle->m_ActTurn.FindChrIcon(Actor(1), 0)->m_byInserted, 0);
}

} // namespace
