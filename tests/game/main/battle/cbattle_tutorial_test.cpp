/*
 * Checks which tutorial pages a battle offers and how an open page runs. SetTutorialPages collects
 * the pages as bits from the battle's tutorial kind, the actors' flags and the pages already
 * shown; OpenTutorial then interrupts the turn loop, and RunTutorial moves the page on by key
 * presses until it returns to the interrupted step. The shown pages are kept in the save data, so
 * they outlast the battle object's own state. The first fixture looks at the choice of pages, the
 * second runs pages step by step, and the third covers the page that waits for a real S-Break.
 */
#include "game/main/battle/cbattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/tutorial_pointer.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "support/battle_rules_fixture.h"
#include "support/null_global_fixture.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

// Pages offered whatever the tutorial kind, 0x780 together.
constexpr uint16_t kEveryBattle = 0x80 | 0x100 | 0x200 | 0x400;
constexpr uint16_t kEmptySlot = 0x8000;
constexpr uint16_t kFlagged = 0x2000;

} // namespace

// A battle of the global object, every actor present and unflagged.
class TutorialPagesTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        // The battle is a member of the fixture, so it is linked by hand to the global object
        // whose save data the tests write.
        m_battle.m_pGlobal = m_g;
    }

    CBattle m_battle;
};

TEST_F(TutorialPagesTest, EachKindOffersItsPagesAndTheFlaggedMemberPageWhileUnseen)
{
    struct Case {
        int32_t kind;
        uint16_t flagged;  // flags of actor 5
        uint16_t flags2;   // its second flags
        uint16_t shown;    // pages already shown
        uint16_t expected; // pages offered
    };
    // The kind adds its own bits: 2 adds 0x1, 0x2 and 0x4, while 3, 4 and 5 add one page each and
    // 6 adds none. Page 0x40 needs a flagged member whose second flags lack 0x8000, and it is
    // dropped once shown. The kind 5 row has 0x3F as shown and still gets 0x20, so having been
    // shown does not hold back a kind's own page here.
    const Case cases[] = {
        {0, 0, 0, 0, kEveryBattle},           {0, kFlagged, 0, 0, kEveryBattle | 0x40},
        {0, kFlagged, 0, 0x40, kEveryBattle}, {0, kFlagged, 0x8000, 0, kEveryBattle},
        {2, 0, 0, 0, kEveryBattle | 0x7},     {3, 0, 0, 0, kEveryBattle | 0x8},
        {4, 0, 0, 0, kEveryBattle | 0x10},    {5, kFlagged, 1, 0x3F, kEveryBattle | 0x20 | 0x40},
        {6, 0, 0, 0, kEveryBattle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flagged);
        m_battle.m_nTutorialKind = c.kind;
        m_battle.m_aChrWork[5].m_wFlags = c.flagged;
        m_battle.m_aChrWork[5].m_wFlags2 = c.flags2;
        m_g->m_SaveData.m_TutorialSteps = c.shown;
        // Cleared so that the bits of the previous case cannot make this one pass.
        m_battle.m_wTutorialPages = 0;
        m_battle.SetTutorialPages();
        EXPECT_EQ(m_battle.m_wTutorialPages, c.expected);
    }
}

TEST_F(TutorialPagesTest, OnlyFlaggedPartySideActorsCount)
{
    m_battle.m_aChrWork[0].m_wFlags = kFlagged;
    m_battle.m_aChrWork[7].m_wFlags = kFlagged;
    m_battle.m_aChrWork[7].m_wFlags2 = 0x8000;
    m_battle.m_aChrWork[8].m_wFlags = kFlagged;
    // The argument chooses whether members with 0x8000 in their second flags are left out: 1 drops
    // actor 7 and counts 1, 0 keeps it and counts 2. Actor 8 carries the same flag but is past the
    // party slots, so it is in neither count.
    EXPECT_EQ(m_battle.CountFlaggedPartyMembers(1), 1);
    EXPECT_EQ(m_battle.CountFlaggedPartyMembers(0), 2);
}

TEST_F(TutorialPagesTest, KindFiveRaisesPresentMembersToNinetyEightCP)
{
    m_battle.m_nTutorialKind = 5;
    for (BtChrWork& actor : m_battle.m_aChrWork) {
        actor.m_Status.m_dwHP = 1;
        actor.m_Status.m_nMaxCP = 200;
    }
    m_battle.m_aChrWork[0].m_Status.m_wCP = 30;
    m_battle.m_aChrWork[1].m_wFlags = kEmptySlot;
    m_battle.m_aChrWork[1].m_Status.m_wCP = 30;
    // Starts above 98 and must come down to it: the value is set, not just raised to a minimum.
    m_battle.m_aChrWork[2].m_Status.m_wCP = 120;
    m_battle.m_aChrWork[4].m_Status.m_wCP = 30;
    m_battle.SetTutorialPages();
    EXPECT_EQ(m_battle.m_aChrWork[0].m_Status.m_wCP, 98);
    EXPECT_EQ(m_battle.m_aChrWork[1].m_Status.m_wCP, 30) << "an empty slot is skipped";
    EXPECT_EQ(m_battle.m_aChrWork[2].m_Status.m_wCP, 98);
    EXPECT_EQ(m_battle.m_aChrWork[4].m_Status.m_wCP, 30) << "only slots 0-3";
}

TEST_F(TutorialPagesTest, KindFourPutsThePartyFirstAndTheEnemiesAfter)
{
    for (BtChrWork& actor : m_battle.m_aChrWork) {
        actor.m_nAT = 500;
    }
    m_battle.m_nTutorialKind = 4;
    m_battle.SetTutorialPages();
    // Slots 0 to 3 get their own number. From slot 8 the AT is 10 plus the distance from that
    // slot, held at 13: slot 11 reaches 13, and slots 12 and 13 stay there. The remaining slots
    // keep the 500 given above.
    const int32_t expected[CBattle::kActors] = {0,   1,   2,   3,   500, 500, 500, 500,
                                                10,  11,  12,  13,  13,  13,  500, 500,
                                                500, 500, 500, 500, 500, 500, 500};
    for (int i = 0; i < CBattle::kActors; ++i) {
        EXPECT_EQ(m_battle.m_aChrWork[i].m_nAT, expected[i]) << "actor " << i;
    }
}

namespace {

constexpr uint32_t kFrozen = 0x10;
constexpr char kCue[] = "SoundEffectPlay 828 1 0 100 0 35 0";
constexpr char kPageTurn[] = "SoundEffectPlay 0 1 0 100 0 35 0";

// A battle in its turn loop at step 12, sub-step 3, with the tutorial
// pages of every battle due; the report window fades through the global
// object's window list.
class TutorialRun : public BattleRulesTest {
protected:
    void SetUp() override
    {
        BattleRulesTest::SetUp();
        // Step 12 with sub-step 3 is the place a closed page must come back to. The tests compare
        // both numbers, so neither is left at 0.
        m_battle->m_nStep = 12;
        m_battle->m_nSubStep = 3;
        m_battle->m_wTutorialPages = 0x7FF;
        m_g->m_SaveData.m_TutorialSteps = 0;
        ResetTutorialPointers();
        // The clock must be running before Tick is used, because the window fades depend on its
        // steps.
        m_g->m_Clock.Init();
        m_g->m_Clock.Resume();
    }
    // Logic steps of the clock, which fade the listed windows.
    void Tick(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            m_g->m_Clock.Step();
            m_g->m_Clock.Advance();
        }
    }
    // One logic step of the page with `button` newly pressed (-1 none),
    // then the windows' fades.
    std::string Step(int button = -1)
    {
        CPadState& pad = m_g->m_Pad;
        if (button >= 0) {
            pad.m_abTrig[button] = CPadState::kPressed;
        }
        const std::string log = Capture([&] { m_battle->RunTutorial(); }).log;
        // The press is taken back after one run, so the next Step does not see the same key again.
        // The ten clock steps then let a closing window finish its fade.
        std::fill(std::begin(pad.m_abTrig), std::end(pad.m_abTrig), 0);
        Tick(10);
        return log;
    }
    bool Open() const { return m_battle->m_nStep == battle_turn::kStepTutorial; }
    // Turns pages with decide presses until the tutorial closes; answers
    // the presses it took, or -1 when 20 did not close it.
    int PressUntilClosed()
    {
        for (int presses = 1; presses <= 20; ++presses) {
            // Each press is followed by a step without a key, which gives the page time to put up
            // its next text or to close before the next press is counted.
            Step(battle_pad::kBtnDecide);
            Step();
            if (!Open()) {
                return presses;
            }
        }
        return -1;
    }

    RecordingScriptSound m_sound;
};

TEST_F(TutorialRun, APageOpensFreezesAndReturnsToTheInterruptedStep)
{
    // The second argument is the delay in steps before the battle freezes; 0 freezes it at once.
    m_battle->OpenTutorial(0x1, 0);
    EXPECT_TRUE(Open());
    EXPECT_EQ(m_battle->m_nSubStep, 0);
    EXPECT_NE(m_battle->m_dwFlags & kFrozen, 0u);
    EXPECT_EQ(m_g->m_SaveData.m_TutorialSteps, 0x1) << "shown as soon as it opens";
    EXPECT_FALSE(m_battle->IsTutorialStep(0x1));

    Step();
    EXPECT_EQ(m_sound.m_calls.front(), kCue);
    EXPECT_EQ(m_g->IsReportOpen(), 1);
    EXPECT_NE(m_battle->m_aHint[0].GetWorkFlags() & kWorkShown, 0) << "the bar is framed";
    EXPECT_EQ(m_battle->m_nSubStep, 2) << "waits for a key";
    Step();
    EXPECT_EQ(m_battle->m_nSubStep, 2);

    // Cancel turns a page as decide does.
    Step(battle_pad::kBtnCancel);
    EXPECT_EQ(m_sound.m_calls.back(), kPageTurn);
    EXPECT_NE(m_battle->m_aHint[0].GetWorkFlags() & kWorkClosing, 0);
    Step();
    EXPECT_FALSE(Open());
    EXPECT_EQ(m_battle->m_nStep, 12);
    EXPECT_EQ(m_battle->m_nSubStep, 3);
    EXPECT_EQ(m_battle->m_dwFlags & kFrozen, 0u);
}

TEST_F(TutorialRun, EveryPageReachesItsEndByPresses)
{
    struct Case {
        uint16_t page;
        int presses;
    };
    // Page 0x20 is left out because presses alone do not end it; it waits for an S-Break and has a
    // fixture of its own.
    const Case cases[] = {{0x1, 1},  {0x2, 3},  {0x4, 2},   {0x8, 3},   {0x10, 2},
                          {0x40, 2}, {0x80, 2}, {0x100, 1}, {0x200, 1}, {0x400, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        m_battle->OpenTutorial(c.page, 0);
        Step();
        EXPECT_EQ(PressUntilClosed(), c.presses);
        EXPECT_EQ(m_battle->m_nStep, 12);
        // A page can end while its report is still closing, so the window is closed and faded out
        // before the next page opens.
        m_g->CloseReport();
        Tick(10);
    }
}

TEST_F(TutorialRun, EveryTextOfThePagesFitsTheScreen)
{
    for (const uint16_t page : {0x1, 0x2, 0x4, 0x8, 0x10, 0x40, 0x80, 0x100, 0x200, 0x400}) {
        m_battle->OpenTutorial(page, 0);
        for (int step = 0; step < 40 && Open(); ++step) {
            // Even steps run without a key and odd ones press decide, so each text is on screen
            // and can be measured before it is turned. Forty steps allow 20 presses, far more than
            // the 3 that the longest of these pages takes.
            Step(step % 2 == 0 ? -1 : battle_pad::kBtnDecide);
            const CWindowWork* report = m_g->m_ReportWindow.m_;
            if (m_g->IsReportOpen() == 0 || report == nullptr) {
                continue;
            }
            SCOPED_TRACE(testing::Message()
                         << "page " << page << " sub-step " << m_battle->m_nSubStep << ": "
                         << m_g->m_ReportWindow.GetWork()->m_szText);
            EXPECT_GE(report->m_nX, 0);
            // The right edge is the position plus the outer width: a window 200 wide may start at
            // 280 at the latest.
            EXPECT_LE(report->m_nX + report->m_nOuterWidth, 480);
        }
        EXPECT_FALSE(Open());
        m_g->CloseReport();
        Tick(10);
    }
}

TEST_F(TutorialRun, TheCombinationPageEndsWithItsReportStillClosing)
{
    m_battle->OpenTutorial(0x80, 0);
    Step();
    Step(battle_pad::kBtnDecide);
    EXPECT_TRUE(Open());
    EXPECT_EQ(m_g->IsReportOpen(), 1) << "the second text";
    // Step is not used for this press because its ten clock steps would let the window finish
    // closing before it can be checked. The key is therefore set and cleared by hand.
    Capture([&] {
        m_g->m_Pad.m_abTrig[battle_pad::kBtnDecide] = CPadState::kPressed;
        m_battle->RunTutorial();
    });
    std::fill(std::begin(m_g->m_Pad.m_abTrig), std::end(m_g->m_Pad.m_abTrig), 0);
    EXPECT_FALSE(Open());
    EXPECT_EQ(m_g->IsReportOpen(), 1) << "closing, not closed";
}

TEST_F(TutorialRun, OnePressNeverTurnsTwoPages)
{
    m_battle->OpenTutorial(0x80, 0);
    Step();
    Step(battle_pad::kBtnDecide);
    EXPECT_EQ(m_battle->m_nSubStep, 13) << "the second text waits for its own press";
}

TEST_F(TutorialRun, AnUnknownPageIsReportedAndCloses)
{
    // The bit 0x1000 belongs to none of the pages 0x1 to 0x400; the log prints it as decimal 4096.
    m_battle->OpenTutorial(0x1000, 0);
    const std::string log = Step();
    EXPECT_NE(log.find("Unknown TUTORIAL 4096"), std::string::npos) << log;
    EXPECT_FALSE(Open());
    EXPECT_EQ(m_battle->m_nStep, 12);
}

TEST_F(TutorialRun, ADelayOfFifteenLetsFourteenStepsRunBeforeTheFreeze)
{
    m_battle->OpenTutorial(0x200, 15);
    int running = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        // Counted after each step: steps 1 to 14 leave the battle running, the 15th sets the
        // freeze flag, and the last five of the 20 stay frozen.
        if ((m_battle->m_dwFlags & kFrozen) == 0) {
            ++running;
        }
    }
    EXPECT_EQ(running, 14);
    EXPECT_NE(m_battle->m_dwFlags & kFrozen, 0u);
    EXPECT_EQ(m_g->IsReportOpen(), 1) << "the page runs during the delay";
}

TEST_F(TutorialRun, ScenarioFlag724AndShownPagesOpenNothing)
{
    m_g->m_SaveData.SetFlag(724);
    EXPECT_FALSE(m_battle->IsTutorialStep(0x1));
    m_g->m_SaveData.ClearFlag(724);
    EXPECT_TRUE(m_battle->IsTutorialStep(0x1));

    // A retry puts the save state back to the battle's start; the pages
    // shown in between stay shown.
    ASSERT_NE(m_battle->m_SaveSnapshot.Copy(m_g->m_SaveData), 0);
    m_battle->OpenTutorial(0x1, 0);
    ASSERT_TRUE(m_battle->RestoreSnapshot());
    EXPECT_FALSE(m_battle->IsTutorialStep(0x1));
    // The copy's works are released by the test itself once the restore has been checked.
    m_battle->m_SaveSnapshot.FreeWorks();
}

TEST_F(TutorialRun, TheTutorialBattlesAreKindsTwoToSix)
{
    for (int kind = 0; kind < 9; ++kind) {
        m_battle->m_nTutorialKind = kind;
        EXPECT_EQ(m_battle->IsTutorialBattle(), kind >= 2 && kind <= 6) << kind;
    }
}

// The S-Break page with party member 0 able to S-Break: 100 CP and an
// S-craft of its own.
class SBreakPage : public TutorialRun {
protected:
    void SetUp() override
    {
        TutorialRun::SetUp();
        BtChrWork* member = Actor(0);
        member->m_Status.m_wCP = 100;
        member->m_wChrNo = 0;
        member->m_aSCraftAi[0].m_ab[6] = 0x10;
        m_g->m_SaveData.m_SBreakCraft[0] = 1;
        // A fatal failure in SetUp keeps the test body from running, so a member who cannot
        // S-Break stops the test here and not in a confusing later check.
        ASSERT_TRUE(m_battle->CanSBreak(0));
        // With the other three slots empty, member 0 alone decides whether an S-Break is still
        // possible.
        for (int n = 1; n < 4; ++n) {
            Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
        }
        m_battle->OpenTutorial(0x20, 0);
        Step();
    }
    // Presses through the explanations to the wait for the S-Break.
    void ReachTheWait()
    {
        // Stops as soon as the wait, sub-step 51, is reached, because one more press there would
        // bring up the reminder.
        for (int i = 0; i < 4 && m_battle->m_nSubStep != 51; ++i) {
            Step(battle_pad::kBtnDecide);
            Step();
        }
        ASSERT_EQ(m_battle->m_nSubStep, 51);
    }
};

TEST_F(SBreakPage, APressWithoutAnSBreakRemindsAndAnSBreakEndsThePage)
{
    ReachTheWait();
    EXPECT_EQ(m_battle->m_HelpBar.m_nType, 4);
    // A press during the wait does not end the page: it leads to the reminder in sub-step 50, and
    // the next press returns to the wait in 51.
    Step(battle_pad::kBtnDecide);
    EXPECT_EQ(m_battle->m_nSubStep, 50) << "the reminder waits for its page to turn";
    EXPECT_EQ(m_g->IsReportOpen(), 1);
    Step(battle_pad::kBtnDecide);
    EXPECT_EQ(m_battle->m_nSubStep, 51);

    m_battle->m_anBattleWord[0] = 1; // member 0's S-Break is pending
    Step();
    EXPECT_FALSE(Open());
}

TEST_F(SBreakPage, KnockingOutTheOnlyAbleMemberEndsThePage)
{
    ReachTheWait();
    // Nobody is left who could S-Break, so a page that kept waiting would hold up the battle for
    // good. It logs this and closes without a press.
    Actor(0)->Conditions() |= 0x80000000u;
    const std::string log = Step();
    EXPECT_NE(log.find("no party member can S-Break any more"), std::string::npos) << log;
    EXPECT_FALSE(Open());
}

} // namespace
