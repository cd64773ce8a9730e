/*
 * Checks the steps a battle goes through after an action, from the wait for the actor to the end
 * check that picks the next turn, the next row of a chain or the results. A test plants state on
 * the actors or on the battle, chooses a step with Step() and calls Frame(), which runs TurnLoop()
 * once and returns its log. Step, sub-step, actor algos and end kind are then read back. The tests
 * share the fixture's m_battle, so those with several scenarios call TearDown() and SetUp()
 * between them to begin with fresh actors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/at_bar_fixture.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
// The end check raises this bit in m_dwFlags when it has decided an end; the move to the results
// clears it again.
constexpr uint32_t kEndPending = 0x10000000;

// Party actor 0 and enemies 8 and 9 standing, the turn loop running; the
// end-of-action steps are driven one frame at a time.
class ActionEnd : public AtBarTest {
protected:
    void SetUp() override
    {
        AtBarTest::SetUp();
        Party(0);
        Enemy(8);
        Enemy(9);
        Bar().Initialize();
        Settle();
        m_battle->m_nTopPhase = 4;
        m_battle->m_nCurrentActor = 0;
        // The frame counts expected below rest on this step of 100 ms, above all the seven frames
        // between two falls.
        m_battle->m_fFrameTime = 100.0f;
    }
    BtChrWork* Party(int n)
    {
        BtChrWork* a = Use(n, 0);
        a->m_wFlags |= kPartySide;
        a->m_Status.m_dwHP = a->m_Status.m_dwMaxHP = 100;
        a->m_FileStatus.m_wLevel = 10;
        return a;
    }
    BtChrWork* Enemy(int n)
    {
        BtChrWork* a = Use(n, 50);
        a->m_wFlags |= kEnemySide;
        a->m_Status.m_dwHP = a->m_Status.m_dwMaxHP = 100;
        a->m_FileStatus.m_wLevel = 10;
        // The experience test expects exactly these 40 points for one fallen enemy and 80 for two,
        // with both sides at level 10.
        a->m_FileStatus.m_nExp = 40;
        return a;
    }
    // Sets the condition bit alone and leaves HP at 100, which marks a unit that is already down.
    // Tests of the last gasp and of the falls do the reverse: HP 0 without the bit is a unit that
    // still has to fall.
    void KO(int n) { Actor(n)->Conditions() |= kCondKO; }
    void Step(int step)
    {
        m_battle->m_nStep = step;
        // A step starts from sub-step 0; a value left by the previous step would enter the new one
        // halfway.
        m_battle->m_nSubStep = 0;
    }
    std::string Frame()
    {
        return LogOf([&] { m_battle->TurnLoop(); });
    }
    // Runs frames until the step leaves `step` (at most `frames`).
    int FramesIn(int step, int frames = 50)
    {
        int n = 0;
        while (m_battle->m_nStep == step && n < frames) {
            Frame();
            ++n;
        }
        // A result equal to `frames` means that the step was not left within the limit, which the
        // falls test uses to show that it is still waiting.
        return n;
    }
};

TEST_F(ActionEnd, EndCheckDecidesTheEndKindInTheTestsOrder)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        int kind; // -1: the battle goes on
    };
    // Some cases meet two conditions at once to fix which one wins: a dead NPC with the party down
    // gives 4 instead of 1, and a reached limit with the enemies down gives 7 instead of 0.
    const Case cases[] = {
        {"nothing happened", [] {}, -1},
        {"a petrified member counts as out for the wipe-out",
         [this] { Actor(0)->Conditions() |= kCondPetrify; }, 1},
        {"all enemies down",
         [this] {
             KO(8);
             KO(9);
         },
         0},
        {"all enemies down with the failure mark",
         [this] {
             KO(8);
             KO(9);
             m_battle->m_nFailureMark = 1;
         },
         3},
        {"the protected NPC died (algo byte) beats a wipe-out",
         [this] {
             m_battle->m_byNpcDied = 1;
             KO(0);
         },
         4},
        {"the party escaped", [this] { m_battle->m_anBattleWord[CBattle::kWordPartyEscaped] = 2; },
         2},
        {"enemies gone",
         [this] {
             Actor(8)->Conditions() |= kCondVanish;
             Actor(9)->Conditions() |= kCondVanish;
             m_battle->m_byEnemyEscaped = 1;
         },
         0},
        {"enemies gone with battle flag 0x2",
         [this] {
             Actor(8)->Conditions() |= kCondVanish;
             Actor(9)->Conditions() |= kCondVanish;
             m_battle->m_byEnemyEscaped = 1;
             m_battle->m_dwFlags |= 0x2;
         },
         8},
        {"the time limit overrides a win",
         [this] {
             KO(8);
             KO(9);
             // Two checks count as done, so this one is the third and reaches the limit of 3.
             m_battle->m_nTurnLimit = 3;
             m_battle->m_nTurnCount = 2;
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp() has already run once for the test, so the battle is torn down before it is built
        // again. The case lambdas look up their actors when called and therefore act on the
        // rebuilt ones.
        TearDown();
        SetUp();
        c.set();
        // 0xEE is no end kind used here; finding it unchanged afterwards proves that the check
        // wrote nothing when the battle goes on.
        m_battle->m_byEndKind = 0xEE;
        Actor(8)->m_wFlags |= 0x1;
        Step(29);
        Frame();
        EXPECT_EQ(Actor(8)->m_wFlags & 0x1, 0) << "the per-turn mark is cleared";
        EXPECT_EQ(Actor(8)->m_wEndChecks, 1);
        EXPECT_EQ(m_battle->m_nStep, 61);
        const bool ended = c.kind >= 0;
        EXPECT_EQ((m_battle->m_dwFlags & kEndPending) != 0, ended);
        EXPECT_EQ(m_battle->m_byEndKind, ended ? c.kind : 0xEE);
        // Step 61 acts on the decision in a frame of its own: a pending end leads to top phase 5,
        // otherwise the loop returns to step 18.
        Frame();
        if (ended) {
            EXPECT_EQ(m_battle->m_nTopPhase, 5) << "the results";
        } else {
            EXPECT_EQ(m_battle->m_nStep, 18) << "the next turn";
            EXPECT_EQ(m_battle->m_nStep10Mark, 1);
        }
    }
}

TEST_F(ActionEnd, AWinGoesToTheResultsOnceTheSupportSlotsAreReady)
{
    KO(8);
    KO(9);
    Step(29);
    Frame();
    ASSERT_EQ(m_battle->m_byEndKind, 0);
    // The support slots are empty, so both count as loaded.
    Frame();
    EXPECT_EQ(m_battle->m_nTopPhase, 5);
    EXPECT_EQ(m_battle->m_nStep, 35);
    EXPECT_EQ(m_battle->m_dwFlags & kEndPending, 0u);
}

TEST_F(ActionEnd, TheTimeLimitEndsAtTheNthCheck)
{
    m_battle->m_nTurnLimit = 3;
    // Step() leaves the turn count alone, so it builds up over the passes: checks 1 and 2 decide
    // nothing and check 3 ends the battle with kind 7.
    for (int check = 1; check <= 3; ++check) {
        SCOPED_TRACE(check);
        Step(29);
        Frame();
        EXPECT_EQ(m_battle->m_byEndKind, check == 3 ? 7 : 0);
        EXPECT_EQ((m_battle->m_dwFlags & kEndPending) != 0, check == 3);
    }
}

TEST_F(ActionEnd, AWonChainRowStartsTheNextRowAndRaisesTheIndexOnlyThen)
{
    m_battle->m_nChainBattles = 3;
    KO(8);
    KO(9);
    Step(29);
    Frame();
    // A won row with another behind it goes to top phase 12 within the same frame, without passing
    // step 61.
    EXPECT_EQ(m_battle->m_byChainIndex, 1);
    EXPECT_EQ(m_battle->m_nTopPhase, 12);
    EXPECT_EQ(m_battle->m_nStep, 0);

    // A lost row of a chain ends the chain with the index it has.
    TearDown();
    SetUp();
    m_battle->m_nChainBattles = 3;
    m_battle->m_byChainIndex = 1;
    KO(0);
    Step(29);
    Frame();
    EXPECT_EQ(m_battle->m_byEndKind, 1);
    EXPECT_EQ(m_battle->m_byChainIndex, 1);
    EXPECT_EQ(m_battle->m_nStep, 61);

    // The last row is not followed by another.
    TearDown();
    SetUp();
    m_battle->m_nChainBattles = 3;
    // The index counts from 0, so in a chain of three rows 2 is the last one, and its win takes
    // the ordinary way through step 61.
    m_battle->m_byChainIndex = 2;
    KO(8);
    KO(9);
    Step(29);
    Frame();
    EXPECT_EQ(m_battle->m_byChainIndex, 2);
    EXPECT_EQ(m_battle->m_nStep, 61);
}

TEST_F(ActionEnd, TheEndCheckWaitsForBusyUnitsAndTheStepHold)
{
    // The two blockers are tried one after the other, first a busy unit and then the hold, so that
    // each is shown to keep step 29 by itself.
    Actor(8)->m_wAlgo = 5;
    Step(29);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 29);
    Actor(8)->m_wAlgo = 0;
    m_battle->m_wStepHold = 5;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 29);
    m_battle->m_wStepHold = 0;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 61);
}

TEST_F(ActionEnd, ALastGaspCraftRunsOnceBeforeTheUnitFalls)
{
    BtChrWork* enemy = Actor(8);
    enemy->m_Status.m_dwHP = 0;
    BtAiEntry& entry = enemy->m_aCraftAi[2];
    // Byte 0 marks the entry as the last gasp, byte 5 becomes the action function, and bytes 6 and
    // 7 form the action id with the low byte first: 0x34 and 0x12 give 0x1234.
    entry.m_ab[0] = 11;
    entry.m_ab[5] = 7;
    entry.m_ab[6] = 0x34;
    entry.m_ab[7] = 0x12;
    Step(21);
    const std::string log = Frame();
    EXPECT_NE(log.find("死ぬキャラみっけ 8"), std::string::npos) << log;
    EXPECT_EQ(m_battle->m_nSubStep, 1);
    Frame();
    // Step 21 is a loading step: the algo waits in the deferred start.
    EXPECT_EQ(m_battle->m_pWaitActor, enemy);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 13) << "the last-gasp algo";
    EXPECT_EQ(enemy->m_wActKind, 3);
    EXPECT_EQ(enemy->m_wActId, 0x1234);
    EXPECT_EQ(enemy->m_byActFunc, 7);
    EXPECT_EQ(enemy->m_nAiIndex, CBattle::kAiCraftBase + 2);
    EXPECT_EQ(enemy->m_awTarget[0], 8);
    // Plays the part of the finished load: the wait is dropped and the actor gets the algo that
    // had been deferred for it.
    m_battle->m_nWaitState = 0;
    enemy->m_wAlgo = 13;
    // The bound of ten frames turns a scan that never ends into a failed expectation instead of a
    // hang.
    for (int n = 0; n < 10 && m_battle->m_nSubStep == 1; ++n) {
        Frame();
    }
    EXPECT_EQ(m_battle->m_nSubStep, 2) << "the scan reached the end";
    EXPECT_EQ(m_battle->m_nStep, 21) << "it waits while the craft runs";
    enemy->m_wAlgo = 0;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 23);

    // A unit whose defeat already started gets no last gasp.
    TearDown();
    SetUp();
    Actor(8)->m_Status.m_dwHP = 0;
    Actor(8)->m_aCraftAi[0].m_ab[0] = 11;
    Actor(8)->m_byDefeatStarted = 1;
    Step(21);
    // Two frames are what the first half needed to queue the craft, so an unwanted last gasp would
    // show by now.
    Frame();
    Frame();
    EXPECT_EQ(m_battle->m_nWaitState, 0);
    EXPECT_EQ(Actor(8)->m_wAlgo, 0);
}

TEST_F(ActionEnd, UnitsFallSixHundredMillisecondsApartOrAtOnceWithTheQuickFallByte)
{
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick);
        TearDown();
        SetUp();
        Actor(8)->m_Status.m_dwHP = 0;
        Actor(9)->m_Status.m_dwHP = 0;
        // The byte sits on the first unit to fall and shortens the wait before the next one, actor
        // 9.
        Actor(8)->m_byDefeatStarted = quick ? 1 : 0;
        Step(23);
        Frame();
        ASSERT_EQ(m_battle->m_nSubStep, 1);
        Frame();
        EXPECT_EQ(Actor(8)->m_wAlgo, 12) << "the first falls at once";
        EXPECT_EQ(Actor(9)->m_wAlgo, 0);
        int frames = 0;
        while (Actor(9)->m_wAlgo != 12 && frames < 20) {
            Frame();
            ++frames;
        }
        // The timer must fall below 0: 600 ms take seven frames of 100 ms.
        EXPECT_EQ(frames, quick ? 1 : 7) << "frames until the second falls";
        EXPECT_EQ(FramesIn(23, 10), 10) << "the step waits while the falls run";
        // Nothing in the test plays the fall itself, so its outcome is set by hand: algo idle and
        // the KO bit on. The step can then move on to 60.
        Actor(8)->m_wAlgo = 0;
        Actor(9)->m_wAlgo = 0;
        KO(8);
        KO(9);
        FramesIn(23, 10);
        EXPECT_EQ(m_battle->m_nStep, 60);
    }
}

TEST_F(ActionEnd, ExperienceGoesToPartySlotsAndSupportsAsEachEnemyFalls)
{
    // The three additions carry the same party flag, so a difference in their experience comes
    // from the slot number alone.
    Party(1);
    Party(4);
    Party(16);
    Actor(8)->m_Status.m_dwHP = 0;
    Step(23);
    Frame();
    Frame();
    EXPECT_EQ(Actor(0)->m_wExpGained, 40);
    EXPECT_EQ(Actor(1)->m_wExpGained, 40);
    EXPECT_EQ(Actor(16)->m_wExpGained, 40);
    EXPECT_EQ(Actor(4)->m_wExpGained, 0) << "slot 4 is no party slot";
    // A fallen party member gets nothing.
    Actor(9)->m_Status.m_dwHP = 0;
    KO(1);
    // Enemy 8 is finished off so that only enemy 9 pays in this round: actor 0 goes from 40 to 80,
    // while the fallen actor 1 stays at 40.
    Actor(8)->m_wAlgo = 0;
    KO(8);
    Step(23);
    Frame();
    Frame();
    EXPECT_EQ(Actor(0)->m_wExpGained, 80);
    EXPECT_EQ(Actor(1)->m_wExpGained, 40);
}

TEST_F(ActionEnd, TheRepeatMarkRunsTheFallsAgain)
{
    Actor(8)->m_Status.m_dwHP = 0;
    Step(23);
    for (int n = 0; n < 20 && m_battle->m_nSubStep != 2; ++n) {
        Frame();
    }
    ASSERT_EQ(Actor(8)->m_wAlgo, 12);
    // The fall brings a linked part down and asks for another round.
    Actor(8)->m_wAlgo = 0;
    KO(8);
    Actor(9)->m_Status.m_dwHP = 0;
    // With this mark set, the end of the falls goes back to sub-step 0 of step 23 instead of on to
    // step 60. The next frame clears the mark, so one request gives one extra round.
    m_battle->m_byDeathsPending = 1;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 23);
    EXPECT_EQ(m_battle->m_nSubStep, 0);
    Frame();
    EXPECT_EQ(m_battle->m_byDeathsPending, 0);
    Frame();
    EXPECT_EQ(Actor(9)->m_wAlgo, 12);
}

TEST_F(ActionEnd, AnActionRunsFromTheWaitToTheEndCheck)
{
    Actor(0)->m_byDone = 0;
    Actor(0)->m_wAlgo = 5;
    Step(10);
    Frame();
    EXPECT_EQ(m_battle->m_nSubStep, 1);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 10) << "the actor's action is not done";
    Actor(0)->m_wAlgo = 0;
    Actor(9)->m_wAlgo = 5;
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 10) << "an enemy is busy";
    Actor(9)->m_wAlgo = 0;
    // Algo 6 would keep the step waiting like the busy enemy before it. Because the actor sleeps,
    // it is set idle and the step is left in the same frame.
    Actor(8)->Conditions() |= kCondSleep;
    Actor(8)->m_wAlgo = 6;
    Frame();
    EXPECT_EQ(Actor(8)->m_wAlgo, 0) << "a disabled actor is set idle";
    EXPECT_EQ(m_battle->m_nStep, 26);
    // 26 -> 27 -> 25 -> 21 -> 23 -> 60, then the AI reacts one actor a frame.
    for (int expected : {27, 25, 21, 23, 60}) {
        Frame();
        EXPECT_EQ(m_battle->m_nStep, expected);
    }
    EXPECT_EQ(FramesIn(60), 16);
    EXPECT_EQ(m_battle->m_nStep, 29) << "step 28 is turned into the end check";
}

TEST_F(ActionEnd, AnEscapeGoesFromTheCleanUpStraightToTheEndCheck)
{
    // Without the escape, step 26 leads to 27 and on through the defeat steps; this word makes it
    // skip them.
    m_battle->m_anBattleWord[CBattle::kWordPartyEscaped] = 2;
    Step(26);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 29);
}

TEST_F(ActionEnd, DebugKillFlagsActAfterAnActionAndAreCleared)
{
    CDebug& debug = m_g->m_Debug;
    debug.m_dwDbgBtlFlag = kDbgKillEnemies | kDbgKillParty;
    debug.m_nDebugPage = 0;
    // Both marks are raised beforehand so that their clearing by step 26 can be seen.
    m_battle->m_dwFlags |= 0x8000 | 0x40000;
    Step(26);
    Frame();
    EXPECT_EQ(Actor(8)->m_Status.m_dwHP, 0u);
    EXPECT_EQ(Actor(9)->m_Status.m_dwHP, 0u);
    EXPECT_EQ(Actor(0)->m_Status.m_dwHP, 0u);
    EXPECT_FALSE(debug.TestBattleFlag(kDbgKillEnemies));
    EXPECT_FALSE(debug.TestBattleFlag(kDbgKillParty));
    EXPECT_EQ(m_battle->m_dwFlags & (0x8000 | 0x40000), 0u) << "per-action marks cleared";
    EXPECT_EQ(m_battle->m_nStep, 27);

    // On debug page 13 the enemies' kill stays on.
    TearDown();
    SetUp();
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgKillEnemies;
    m_g->m_Debug.m_nDebugPage = 13;
    Step(26);
    Frame();
    EXPECT_TRUE(m_g->m_Debug.TestBattleFlag(kDbgKillEnemies));
}

TEST_F(ActionEnd, TheDeferredDelayIsReckonedWithTheDeferredAlgoOnce)
{
    BtChrWork* actor = Actor(8);
    // The actor's three values differ from each other and from the deferred algo 6, so a value
    // left behind or restored to the wrong field would be noticed.
    actor->m_wAlgo = 2;
    actor->m_wPrevAlgo = 4;
    actor->m_wAlgoStep = 9;
    m_battle->m_pWaitActor = actor;
    m_battle->m_nWaitAlgo = 6;
    m_battle->ApplyDeferredATDelay();
    EXPECT_EQ(m_battle->m_byATDelayApplied, 1);
    EXPECT_EQ(actor->m_wAlgo, 2) << "its own values come back";
    EXPECT_EQ(actor->m_wPrevAlgo, 4);
    EXPECT_EQ(actor->m_wAlgoStep, 9);
}

} // namespace
