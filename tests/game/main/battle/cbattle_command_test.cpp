/*
 * Drives the battle's turn machine frame by frame through a party member's commands: attack, move,
 * cancel and retreat. Tests place the machine at a step, feed it a menu result or a key press, run
 * Frame, and then read the step reached and the action stored on the actor. Step 12 is the command
 * ring, 14 and 16 pick a target or a cell, 34 is the retreat prompt, and 10 is where a committed
 * command ends up. Sounds are recorded so that accepted and refused input can be told apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/menu/cwindowwork.h"
#include "support/battle_cursor_fixture.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

// Party member 0 at the command ring, its attack (own record 1000)
// reaching 1 cell with MOV 3; enemy 8 stands close by, enemy 9 far away.
class Commands : public BattleCursorTest {
protected:
    void SetUp() override
    {
        BattleCursorTest::SetUp();
        Place(0, 4.0f, 4.0f);
        Place(8, 4.0f, 7.0f);
        Place(9, 4.0f, 13.0f);
        BtChrWork* actor = Actor(0);
        actor->m_wAiMode = 255;
        actor->m_Status.m_nMOV = 3;
        Own(0, 0, 1, 1, 1, CBattle::kTargetOtherSide);
        // The attack's record id is stored low byte first: 1000 is 0x3E8, so byte 6 holds 0xE8 and
        // byte 7 holds 3.
        actor->m_AttackAi.m_ab[6] = 1000 & 0xFF;
        actor->m_AttackAi.m_ab[7] = 1000 >> 8;
        m_battle->m_pGlobal = m_g;
        m_battle->m_nTopPhase = 4;
        m_battle->m_nStep = 30;
        m_battle->m_nSubStep = 0;
        // Base chance for the retreat tests: the plain rate shows up as 50%, and a failed attempt
        // raises it to 60.
        m_battle->m_byEscapeChance = 50;
    }
    // One frame of the turn machine; the ring has slid in.
    std::string Frame()
    {
        // Set again before each frame, so that the ring accepts a result without waiting for its
        // slide.
        m_battle->m_MainMenu.m_wFlags |= CBattleMenu::kActive;
        return Capture([&] { m_battle->TurnLoop(); }).log;
    }
    // Frames until the step leaves `step` (at most 8); the steps passed.
    void RunWhile(int32_t step, std::vector<int32_t>* steps)
    {
        // The limit of 8 frames turns a stuck step into a wrong number in the list instead of an
        // endless loop.
        for (int i = 0; i < 8 && m_battle->m_nStep == step; ++i) {
            Frame();
        }
        steps->push_back(m_battle->m_nStep);
    }
    // From the command ring to the target step with command `command`.
    std::vector<int32_t> ToTargetStep(int16_t command)
    {
        std::vector<int32_t> steps;
        m_battle->m_nCurrentActor = 0;
        m_battle->m_nStep = 12;
        // These frames let the ring open and settle with no command chosen; the result is written
        // only afterwards, so that opening the ring cannot overwrite it.
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        steps.push_back(m_battle->m_nStep);
        m_battle->m_MainMenu.m_nResult = command;
        RunWhile(12, &steps);
        RunWhile(13, &steps);
        return steps;
    }
    int Played(int n) const
    {
        // The trailing space closes the number, so a search for sound 2 does not also count sound
        // 20.
        const std::string head = "SoundEffectPlay " + std::to_string(n) + " ";
        int count = 0;
        for (const std::string& call : m_sound.m_calls) {
            count += call.rfind(head, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // An algo may be held back in the battle's wait state before it reaches the actor. If the wait
    // belongs to actor n, the pending value is returned, otherwise the actor's own.
    uint16_t AlgoOf(int n)
    {
        if (m_battle->m_nWaitState != 0 && m_battle->m_pWaitActor == Actor(n)) {
            return static_cast<uint16_t>(m_battle->m_nWaitAlgo);
        }
        return Actor(n)->m_wAlgo;
    }
    void Decide(int target)
    {
        // Keys are released first so that the press counts as a new one, and released again so
        // that it does not carry over into the next frame.
        Release();
        Press(kDecide);
        m_battle->m_anTarget[0] = target;
        // Entry 1 is made invalid so that just the one target is confirmed, whatever the cursor
        // had gathered before.
        m_battle->m_anTarget[1] = kTgtInvalid;
        Frame();
        Release();
    }

    RecordingScriptSound m_sound;
};

// Enemy 8 is 3 cells away, within MOV 3 plus reach 1, so the command stays an attack: kind 0 with
// algo 5.
TEST_F(Commands, AnAttackOnAnEnemyInReach)
{
    EXPECT_EQ(ToTargetStep(CBattleMainMenu::kAttack), (std::vector<int32_t>{12, 13, 14}));
    Decide(8);
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(Actor(0)->m_wActKind, 0);
    EXPECT_EQ(AlgoOf(0), 5);
    EXPECT_EQ(Actor(0)->m_awTarget[0], 8);
    EXPECT_EQ(Actor(0)->m_wMainTarget, 8);
}

// Enemy 9 is 9 cells away, more than the 3 + 1 the actor can cover, so the same input ends as kind
// 1 with algo 2, the algo a plain move command gets.
TEST_F(Commands, AnAttackOutOfReachBecomesAMove)
{
    ToTargetStep(CBattleMainMenu::kAttack);
    ASSERT_EQ(m_battle->m_nStep, 14);
    Decide(9);
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(Actor(0)->m_wActKind, 1);
    EXPECT_EQ(AlgoOf(0), 2);
}

TEST_F(Commands, CancellingTheTarget)
{
    struct Case {
        const char* name;
        uint16_t kind;
        uint32_t flags;
        int32_t step;
        int sound;
    };
    const Case cases[] = {
        {"an attack goes back to the ring", 0, 0, 12, 2},
        {"an art goes back to its list", 2, 0, 15, 2},
        {"no cancel while flag 0x400", 0, 0x400, 14, 3},
    };
    // The cases share one fixture, so each sets step, sub-step, flags and action kind anew. The
    // kind decides where cancel leads: 0 to the ring at step 12, 2 to the arts list at step 15.
    // With flag 0x400 the step stays 14 and sound 3 plays in place of sound 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sound.m_calls.clear();
        m_battle->m_nCurrentActor = 0;
        m_battle->m_nStep = 14;
        m_battle->m_nSubStep = 0;
        m_battle->m_dwFlags = c.flags;
        Actor(0)->m_wActKind = c.kind;
        Release();
        Press(kCancel);
        Frame();
        Release();
        EXPECT_EQ(m_battle->m_nStep, c.step);
        EXPECT_EQ(Played(c.sound), 1);
    }
}

TEST_F(Commands, AMoveGoesToTheChosenCell)
{
    EXPECT_EQ(ToTargetStep(CBattleMainMenu::kMove), (std::vector<int32_t>{12, 13, 16}));
    Cursor(5, 5);
    Release();
    Press(kDecide);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(AlgoOf(0), 2);
    // Cell numbers map straight onto world x and z here: cell (5, 5) becomes 5.0 and 5.0.
    EXPECT_FLOAT_EQ(Actor(0)->m_vDestination.x, 5.0f);
    EXPECT_FLOAT_EQ(Actor(0)->m_vDestination.z, 5.0f);
}

// Starts the command machine at the retreat step with actor 0 acting, so the first Frame works out
// the rate and opens the prompt.
class Retreats : public Commands {
protected:
    void SetUp() override
    {
        Commands::SetUp();
        m_battle->m_nCurrentActor = 0;
        m_battle->m_nStep = 34;
        m_battle->m_nSubStep = 0;
    }
    void TearDown() override
    {
        // The debug word lives in the shared global, so it is cleared to keep a forced rate out of
        // later tests.
        m_g->m_Debug.m_dwDbgBtlFlag = 0;
        Commands::TearDown();
    }
    // Answers the prompt with line `line` (0 Yes, 1 No) once the banner,
    // which holds the input while it shows, has gone.
    void Answer(int line)
    {
        m_g->RemoveWindow(&m_battle->m_ArtsName);
        CWindowWork& menu = *m_battle->m_YesNo.m_;
        // The menu is marked open and no longer fading in, so it takes the decide key in the very
        // next frame.
        menu.m_wFlags = static_cast<uint16_t>((menu.m_wFlags | kWorkOpen) & ~kWorkFadingIn);
        menu.m_nCursor = line;
        m_g->m_Pad.m_dwMenuWord = kMenuDecide;
        Frame();
        m_g->m_Pad.m_dwMenuWord = 0;
    }
};

// Flag 0x4 beats disabled enemies, giving 0 and not 100. A rate of 100 also changes the prompt to
// the short question without a percentage.
TEST_F(Retreats, TheRateAndItsPrompt)
{
    struct Case {
        const char* name;
        bool enemiesDown;
        uint32_t flags;
        int32_t rate;
        const char* prompt;
    };
    const Case cases[] = {
        {"enemies able", false, 0, 50, "#5CAttempt Retreat?\nRetreat Success Rate: #1C50%"},
        {"all enemies disabled", true, 0, 100, "#5CRetreat?"},
        {"no escape", true, 0x4, 0, "#5CAttempt Retreat?\nRetreat Success Rate: #1C0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_battle->m_nStep = 34;
        m_battle->m_nSubStep = 0;
        m_battle->m_dwFlags = c.flags;
        for (int n : {8, 9}) {
            Actor(n)->Conditions() = c.enemiesDown ? kCondPetrify : 0;
        }
        EXPECT_EQ(m_battle->GetRetreatRate(), c.rate);
        Frame();
        EXPECT_EQ(m_battle->m_nSubStep, 1);
        EXPECT_STREQ(m_battle->m_szPrompt, c.prompt);
    }
}

// The rate starts as the escape chance, or 100 when all enemies are disabled, then gains 50 and is
// cut at 100: 30 + 50 = 80, 60 + 50 = 110 becomes 100. Flag 0x4 still forces 0, and actor 1, who
// lacks quartz 158, stays at 30.
TEST_F(Retreats, TheRetreatQuartzAddsFiftyAfterTheCertainRuleUpToAHundred)
{
    struct Case {
        const char* name;
        int32_t actor;
        uint8_t chance;
        bool enemiesDown;
        uint32_t flags;
        int32_t rate;
    };
    const Case cases[] = {
        {"30 + 50", 0, 30, false, 0, 80},
        {"60 + 50 capped", 0, 60, false, 0, 100},
        {"all enemies disabled: 100 + 50 capped", 0, 30, true, 0, 100},
        {"no escape is still 0", 0, 30, false, 0x4, 0},
        {"a member without the quartz", 1, 30, false, 0, 30},
    };
    // The old battle pointer is kept and put back after the loop. The checks inside are EXPECTs,
    // so a failing case still reaches the restore.
    CBattle* const running = m_g->m_pBattle;
    m_g->m_pBattle = m_battle;
    m_g->m_SaveData.SetMode(CSSaveData::kModeInBattle);
    Actor(0)->m_awQuartz[3] = 158;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_battle->m_nCurrentActor = c.actor;
        m_battle->m_byEscapeChance = c.chance;
        m_battle->m_dwFlags = c.flags;
        for (int n : {8, 9}) {
            Actor(n)->Conditions() = c.enemiesDown ? kCondPetrify : 0;
        }
        EXPECT_EQ(m_battle->GetRetreatRate(), c.rate);
    }
    m_g->m_SaveData.ClearMode(CSSaveData::kModeInBattle);
    m_g->m_pBattle = running;
}

TEST_F(Retreats, DebugFlagMakesItCertain)
{
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgEscape100;
    EXPECT_EQ(m_battle->GetRetreatRate(), 100);
    m_battle->m_dwFlags = 0x4;
    EXPECT_EQ(m_battle->GetRetreatRate(), 0) << "flag 4 wins";
}

TEST_F(Retreats, NoGoesBackToTheRingAndACertainRetreatEscapes)
{
    Frame();
    Answer(1);
    EXPECT_EQ(m_battle->m_nStep, 12);

    // The first half left the machine at step 12, so it is set back to the retreat step for the
    // second answer.
    m_battle->m_nStep = 34;
    m_battle->m_nSubStep = 0;
    // With both enemies petrified the rate is 100, so the outcome does not hang on a random roll.
    for (int n : {8, 9}) {
        Actor(n)->Conditions() = kCondPetrify;
    }
    Frame();
    Answer(0);
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(AlgoOf(0), 21) << "the escape algo";
    EXPECT_EQ(m_battle->m_byPartyEscaped, 1);
}

TEST_F(Retreats, AnImpossibleRetreatFailsAndSpendsTheTurn)
{
    m_battle->m_dwFlags = 0x4;
    Frame();
    Answer(0);
    ASSERT_EQ(m_battle->m_nSubStep, 2);
    // The failure sequence waits on a fade, which is advanced by hand before each frame; the 200
    // frame cap ends the loop if sub-step 4 never comes.
    for (int i = 0; i < 200 && m_battle->m_nSubStep != 4; ++i) {
        m_g->m_Capture.UpdateFade(100.0f);
        Frame();
    }
    ASSERT_EQ(m_battle->m_nSubStep, 4);
    EXPECT_STREQ(m_battle->m_szPrompt, "#5CRetreat failed!");
    Release();
    Press(kDecide);
    Frame();
    EXPECT_EQ(m_battle->m_nStep, 10);
    EXPECT_EQ(AlgoOf(0), 22);
    // Failing raises the chance by 10 for the next try, from 50 to 60.
    EXPECT_EQ(m_battle->m_byEscapeChance, 60);
}

} // namespace
