/*
 * Drives the sequence after a battle, frame by frame, from the experience panels through learned
 * crafts and items to the closing of the windows. The step number in the battle is the thread
 * through the tests: Frame runs one pass of Results together with the window list, RunTo repeats
 * it until a wanted step is reached, and the tests then look at panels, windows, save data and the
 * collected log. Inputs such as gained experience, bonuses, learned crafts and drops must be in
 * place before the step that reads them. Tests with several cases rebuild the whole fixture
 * between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cpadstate.h"
#include "game/main/menu/cwindowwork.h"

#include "battle_hud_fixture.h"
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "system/log_capture.h"

namespace {

constexpr float kStepMs = 33.0f;

// A won battle on the zero-filled battle: party actors 0-3 (characters
// 0-3) stand, 4-7 are empty, the enemies have fallen. Frames run the
// results with the window list's passes and a 33 ms clock step.
class BattleResults : public BattleHudTest {
protected:
    // Runs again inside tests that loop over cases, so whatever a case may change has to be set
    // here and not just in the members' initialisers.
    void SetUp() override
    {
        BattleHudTest::SetUp();
        for (int n = 4; n < CBattle::kPartySlots; ++n) {
            Actor(n)->m_wFlags = BtChrWork::kEmptySlot;
        }
        for (int n = 8; n < 16; ++n) {
            Actor(n)->Conditions() |= kCondKO;
        }
        for (int n = 0; n < 4; ++n) {
            Actor(n)->m_Status.m_wLevel = 3; // the first level, at 0 experience
            Actor(n)->m_Status.m_nExp = 0;
            Actor(n)->m_Status.m_dwHP = 100;
        }
        m_battle->m_byEndKind = 0;
        m_battle->m_nStep = 35;
        m_battle->m_nCurrentActor = 0;
        // A -1 in the second column ends the list of learned crafts. A row left at zero would read
        // as an entry for craft 0.
        m_battle->m_aanLearned[0][1] = -1;
        m_battle->m_ResultBonus.m_pGlobal = m_g;
        // The log grows over the frames of a run; without this a later case would find the text of
        // an earlier one.
        m_log.clear();
        m_battle->m_ResultBonus.Reset();
        // A battle fought with damage, moves and many actions: no bonus
        // of the battle's end.
        for (int kind : {17, 18, 21}) {
            // Cancelling the three kinds beforehand keeps them out of the total, so the factor in
            // a test comes only from the bonuses it adds itself.
            m_battle->m_ResultBonus.AddBonus(kind, CBTResultBonus::kCancel, 0);
        }
    }
    // The window list refers to windows that live inside the battle, so it is emptied before the
    // base class takes the battle away.
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        BattleHudTest::TearDown();
    }
    // One frame; answers what Results answered.
    int32_t Frame(bool press)
    {
        // The press is set for this frame and cleared again below, so it cannot leak into a later
        // frame.
        m_g->m_Pad.m_abTrig[battle_pad::kBtnDecide] = press ? CPadState::kPressed : 0;
        m_g->m_Clock.m_fStep = m_stepMs;
        m_g->m_Clock.m_wRaw = static_cast<uint16_t>(m_stepMs);
        ++m_g->m_Window.m_halfTick;
        int32_t running = 0;
        // The results run first, so a window they open or close is already seen by this frame's
        // update and list passes. Drawing comes last and has to lie between Open and Close.
        m_log += Capture([&] {
                     running = m_battle->Results();
                     m_g->UpdateAllWindows();
                     m_g->UpdateWindowList();
                     Open();
                     m_g->DrawWindowList();
                     Close();
                 }).log;
        m_g->m_Pad.m_abTrig[battle_pad::kBtnDecide] = 0;
        return running;
    }
    // Frames without a press until the step is `step` (at most 400).
    bool RunTo(int32_t step, bool press = false)
    {
        // The step is tested before each frame, so nothing runs if it is already reached, and no
        // further frame follows once it is. With `press` set the button is pressed anew on each
        // frame. The limit, about 13 seconds at 33 ms a frame, turns a stuck sequence into a
        // failed check instead of a hang.
        for (int i = 0; i < 400 && m_battle->m_nStep != step; ++i) {
            Frame(press);
        }
        return m_battle->m_nStep == step;
    }

    std::string m_log;
    // A test may raise this to make time-based counting go faster; the next Frame picks it up.
    float m_stepMs = kStepMs;
};

// Bonus kinds and their factors (result bonus table).
constexpr int kOverKill = 1;     // 0.1
constexpr int kSevenRush = 2;    // 0.1
constexpr int kTripleCancel = 5; // 0.3
constexpr int kChainBattle = 9;  // 0.5

// The gain is the experience times the whole part of the bonus total, cut to what is still missing
// up to level 50. A start 50 below that figure with 100 gained therefore shows 50. The panel's
// figure is checked at step 43, the actor's own experience and level at step 50.
TEST_F(BattleResults, ExperienceIsScaledByTheTruncatedBonusAndStopsAtTheTopLevel)
{
    const uint32_t top = CBTResultChara::LevelExp(50);
    struct Case {
        const char* what;
        uint16_t gained;
        int bonusRounds; // 0 none, 1 a total of 1.9, 9 a capped total of 9.99
        int32_t startExp;
        uint16_t startLevel;
        int down; // 0 standing, 1 knocked out, 2 at 0 HP before its knock-out is processed
        uint32_t panelGain;
        int32_t finalExp;
        uint16_t finalLevel;
    };
    // The totals start at 1. One round adds 0.5 + 0.3 + 0.1 for 1.9, which truncates to 1. Nine
    // rounds of all four kinds add 9.0, which is held at 9.99 and truncates to 9. Then 9999 * 9 =
    // 89991, more than 16 bits can hold, and a wrapped product would fall short of the level-50
    // figure.
    const Case cases[] = {
        {"plain", 100, 0, 0, 3, 0, 100, 100, 3},
        {"a total of 1.9 multiplies by 1", 100, 1, 0, 3, 0, 100, 100, 3},
        {"9,999 x 9 is not wrapped", 9999, 9, 0, 3, 0, top, static_cast<int32_t>(top), 50},
        {"stops at the level-50 figure", 100, 0, static_cast<int32_t>(top) - 50, 49, 0, 50,
         static_cast<int32_t>(top), 50},
        {"a fallen member gains nothing", 100, 0, 0, 3, 1, 0, 0, 3},
        {"nor one at 0 HP whose fall is still to come", 100, 0, 0, 3, 2, 0, 0, 3},
        {"a level-up", 400, 0, 0, 3, 0, 400, 400, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once and will call TearDown once more at the end,
        // so tearing down first keeps the calls in pairs.
        TearDown();
        SetUp();
        BtChrWork& a = *Actor(0);
        a.m_wExpGained = c.gained;
        a.m_Status.m_nExp = c.startExp;
        a.m_Status.m_wLevel = c.startLevel;
        if (c.down == 1) {
            a.Conditions() |= kCondKO;
        } else if (c.down == 2) {
            a.m_Status.m_dwHP = 0;
        }
        for (int kind : {kChainBattle, kTripleCancel, kOverKill, kSevenRush}) {
            // A single round leaves out kSevenRush, which would otherwise bring the total to 2.0
            // and double the gain.
            for (int n = 0; n < c.bonusRounds && (c.bonusRounds > 1 || kind != kSevenRush); ++n) {
                m_battle->m_ResultBonus.AddBonus(kind, CBTResultBonus::kTrigger, 0);
            }
        }
        ASSERT_TRUE(RunTo(43, true));
        const CBTResultChara& panel = m_battle->m_aResultChara[0];
        EXPECT_EQ(static_cast<uint32_t>(panel.m_fGained), c.panelGain);
        EXPECT_EQ(panel.m_nTargetX, 16);
        EXPECT_EQ(panel.m_nTargetY, 12);
        ASSERT_TRUE(RunTo(50, true));
        EXPECT_EQ(a.m_Status.m_nExp, c.finalExp);
        EXPECT_EQ(a.m_Status.m_wLevel, c.finalLevel);
        EXPECT_NE(m_battle->m_aResultChara[0].GetWorkFlags() & kWorkDimmed, 0);
    }
}

// Panels 0 to 3 belong to the party slots, 4 and 5 to actors 16 and 17. An empty slot keeps its
// panel, only without a face or figures, so the positions of the others do not shift.
TEST_F(BattleResults, PanelsForEmptySlotsAndGuests)
{
    Actor(1)->m_wFlags = BtChrWork::kEmptySlot;
    for (int n : {16, 17}) {
        Actor(n)->m_wFlags = 0x4000;
        Actor(n)->m_wExpGained = 100;
        // SetUp gives a level to actors 0 to 3 only, so these two need their own.
        Actor(n)->m_Status.m_wLevel = 3;
    }
    Actor(16)->m_wChrNo = 0;  // a main party character
    Actor(17)->m_wChrNo = 40; // a guest of the story
    Actor(0)->m_wExpGained = 100;
    ASSERT_TRUE(RunTo(43, true));
    const CBTResultChara* panels = m_battle->m_aResultChara;
    EXPECT_TRUE(panels[1].IsEmpty()) << "an empty slot gets an empty panel";
    EXPECT_EQ(panels[1].m_nFaceTex, -1);
    EXPECT_EQ(static_cast<int>(panels[4].m_fGained), 100);
    EXPECT_EQ(panels[4].m_bySupport, 1);
    EXPECT_EQ(panels[4].m_nTargetY, 172);
    // Both extra actors were given 100, so the 0 here follows from the character number alone.
    EXPECT_EQ(static_cast<int>(panels[5].m_fGained), 0) << "a guest who is not a party member";
    EXPECT_EQ(panels[5].m_nTargetX, 246);
}

// Step 44 counts the experience up and step 45 holds it at a level-up. A press during the hold
// leads back to 44, where the remainder is counted, rather than on to the end.
TEST_F(BattleResults, CountingPausesAtALevelUpAndGoesOnAtAPress)
{
    Actor(0)->m_wExpGained = 400; // level 4 at 310
    ASSERT_TRUE(RunTo(43, true));
    Frame(true);
    ASSERT_EQ(m_battle->m_nStep, 44);
    // At 50 a frame the level-4 mark of 310 is passed at about the seventh frame, with part of the
    // 400 still to come.
    m_stepMs = 1000.0f; // 50 a frame
    ASSERT_TRUE(RunTo(45));
    CBTResultChara& panel = m_battle->m_aResultChara[0];
    EXPECT_EQ(panel.m_byLevel, 4);
    EXPECT_GE(panel.m_dwShownExp, 310u);
    EXPECT_GT(panel.m_fLeft, 0.0f) << "the rest waits";
    // An arrow of -1 means none is shown. The loop is bounded, and the check after it fails if the
    // arrow never appears.
    for (int i = 0; i < 200 && panel.m_nArrow < 0; ++i) {
        Frame(false);
    }
    EXPECT_GE(panel.m_nArrow, 0) << "the arrow blinks once the label has faded";
    EXPECT_EQ(m_battle->m_nStep, 45) << "without a press the sequence waits";
    Frame(true);
    EXPECT_EQ(m_battle->m_nStep, 44);
    EXPECT_EQ(panel.m_nArrow, -1);
    ASSERT_TRUE(RunTo(50, true));
    EXPECT_EQ(Actor(0)->m_Status.m_nExp, 400);
    EXPECT_EQ(Actor(0)->m_Status.m_wLevel, 4);
}

// The question comes up only if the craft is an S-craft and differs from the one already set. Yes
// stores it and No leaves the save data as it was; in both cases the sequence moves past the
// entry.
TEST_F(BattleResults, TheSBreakPromptOfANewSCraft)
{
    constexpr uint16_t kOldCraft = 251;
    constexpr int16_t kNewCraft = 250;
    struct Case {
        const char* what;
        int16_t craft;
        uint16_t alreadySet;
        int answerLine; // -1 not asked; 0 Yes, 1 No
        uint16_t sBreakAfter;
    };
    const Case cases[] = {
        {"yes sets it", kNewCraft, kOldCraft, 0, static_cast<uint16_t>(kNewCraft)},
        {"no keeps the old", kNewCraft, kOldCraft, 1, kOldCraft},
        {"a craft already set is not asked", kNewCraft, static_cast<uint16_t>(kNewCraft), -1,
         static_cast<uint16_t>(kNewCraft)},
        {"a craft that is no S-craft is not asked", 20, kOldCraft, -1, kOldCraft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        m_battle->m_aanLearned[0][0] = 0;
        m_battle->m_aanLearned[0][1] = c.craft;
        // Ends the list after one entry, so a single craft is announced and at most one question
        // follows.
        m_battle->m_aanLearned[1][1] = -1;
        m_g->m_SaveData.m_SBreakCraft[0] = c.alreadySet;
        ASSERT_TRUE(RunTo(54, true));
        ASSERT_NE(m_battle->m_ResultItem.m_, nullptr);
        EXPECT_EQ(m_battle->m_ResultItem.m_nMode, CBTResultItem::kModeLearned);
        EXPECT_EQ(m_battle->m_ResultItem.m_nValue, c.craft);
        // The press dismisses the announcement; the frame after it runs with the button released.
        Frame(true);
        Frame(false);
        // The item window fades out before the menu takes input.
        for (int i = 0; i < 100 && m_g->IsWindowListed(&m_battle->m_ResultItem) != 0; ++i) {
            Frame(false);
        }
        if (c.answerLine < 0) {
            EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_YesNo), 0);
            EXPECT_TRUE(RunTo(47)) << "on to the Vyrite";
        } else {
            ASSERT_EQ(m_battle->m_nStep, 52);
            ASSERT_NE(m_battle->m_YesNo.m_, nullptr);
            CWindowWork& menu = *m_battle->m_YesNo.m_;
            // The menu is put straight into its open state, so the test need not wait out the
            // fade-in, during which a decision might not be taken.
            menu.m_wFlags = static_cast<uint16_t>((menu.m_wFlags | kWorkOpen) & ~kWorkFadingIn);
            menu.m_nCursor = c.answerLine;
            // The menu reads its own input word, not the trigger that Frame sets, and the word is
            // cleared after one frame so the decision counts once.
            m_g->m_Pad.m_dwMenuWord = kMenuDecide;
            Frame(false);
            m_g->m_Pad.m_dwMenuWord = 0;
            EXPECT_EQ(m_battle->m_nStep, c.answerLine == 0 ? 53 : 50);
            // The index now points at the row holding -1, so the same craft is not offered again.
            EXPECT_EQ(m_battle->m_nLearnedIndex, 1);
        }
        EXPECT_EQ(m_g->m_SaveData.m_SBreakCraft[0], c.sBreakAfter);
    }
}

// Step 48 is where the ways part: a drop leads to 49 with the item window listed, no drop skips to
// 56. Both ways must then finish with the windows gone from the list.
TEST_F(BattleResults, TheItemWindowShowsOnlyWithADrop)
{
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop);
        TearDown();
        SetUp();
        if (drop) {
            m_battle->m_aawDrop[0][0] = 1;
            m_battle->m_aawDrop[0][1] = 2;
        }
        ASSERT_TRUE(RunTo(48, true));
        Frame(false);
        EXPECT_EQ(m_battle->m_nStep, drop ? 49 : 56);
        EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_ResultItem) != 0, drop);
        // The end: the windows close and leave the list.
        int32_t running = 1;
        // Pressing on each frame hurries through whatever waits for the player. The loop ends when
        // Results answers 0, and starting from 1 makes sure it runs at least once.
        for (int i = 0; i < 400 && running != 0; ++i) {
            running = Frame(true);
        }
        EXPECT_EQ(running, 0);
        EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_ResultVyrite), 0);
        EXPECT_EQ(m_g->IsWindowListed(&m_battle->m_aResultChara[0]), 0);
        // Either message will do, since this test does not care whether the victory music was
        // started or the battle's was kept.
        EXPECT_TRUE(m_log.find("VICTORY BGM Playing...") != std::string::npos ||
                    m_log.find("VICTORY BGM Play Started...(RESULT_END)") != std::string::npos)
            << "the field preload starts";
    }
}

TEST_F(BattleResults, TheBattleMusicStaysWithFlag0x10000)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TearDown();
        SetUp();
        if (keep) {
            m_battle->m_dwFlags |= 0x10000;
        }
        // One frame is enough and also needed: the message at the end of the results begins with
        // the same words as the one looked for here.
        Frame(false);
        EXPECT_EQ(m_log.find("VICTORY BGM Play Started...") != std::string::npos, !keep);
        EXPECT_EQ(m_log.find("VICTORY BGM Playing...") != std::string::npos, keep)
            << "kept music starts the field preload at once";
    }
}

// Results answers 1 while the sequence goes on and 0 once it is over. The cases share one battle
// without a rebuild, so each sets the end kind, the flags and the step anew; the flags are
// assigned, not added, to drop those of the case before.
TEST_F(BattleResults, EndKindsAndTheVictor)
{
    struct Case {
        const char* what;
        uint8_t endKind;
        bool automatic;
        int32_t step;
        int32_t running;
    };
    const Case cases[] = {
        {"won", 0, false, 35, 1},
        {"failed", 3, false, 35, 1},
        {"NPC died, automatic", 4, true, 35, 1},
        {"escaped", 2, false, 35, 0},
        {"time limit", 7, false, 35, 0},
        {"wiped out, waiting for a press", 1, false, 36, 1},
        {"enemies gone, mode marked", 8, false, 35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_battle->m_byEndKind = c.endKind;
        m_battle->m_dwFlags = c.automatic ? 0x20 : 0;
        m_battle->m_nStep = c.step;
        EXPECT_EQ(Frame(false), c.running);
    }

    // No party actor stands and the current actor is none: the results end.
    m_battle->m_byEndKind = 0;
    m_battle->m_dwFlags = 0;
    m_battle->m_nStep = 35;
    m_battle->m_nCurrentActor = -1;
    for (int n = 0; n < 4; ++n) {
        // With slots 4 to 7 already empty, knocking out these four leaves nobody for PickVictor to
        // choose.
        Actor(n)->Conditions() |= kCondKO;
    }
    EXPECT_EQ(m_battle->PickVictor(), -1);
    EXPECT_EQ(Frame(false), 0);
    // The sequence ended before its first step, so the step number has not moved.
    EXPECT_EQ(m_battle->m_nStep, 35);
}

// The wait counts calls, not time, and starts over after it has answered: 302 calls are two full
// rounds of 151, so the answer comes at call 151 and again at 302.
TEST_F(BattleResults, WaitSoundReadyAnswersOnceEvery151Calls)
{
    int ready = 0;
    int first = 0;
    for (int call = 1; call <= 302; ++call) {
        if (m_battle->WaitSoundReady(-1) == 1) {
            first = first == 0 ? call : first;
            ++ready;
        }
    }
    EXPECT_EQ(first, 151);
    EXPECT_EQ(ready, 2);
}

} // namespace
