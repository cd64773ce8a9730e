#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "support/sample_battle.h"

namespace {

enum : int32_t {
    kStepActivate = 30,
    kStepWaitAction = 10,
    kStepCommand = 12,
    kStepSelection = 13,
    kStepTarget = 14,
    kStepRetreat = 34,
    kStepTutorial = 59,
};

// Plays the party of the running sample battle from the window's
// end-of-frame hook, as a player at the keyboard would: each party turn
// takes the next command of `plan` by turning the command ring (Up steps
// back one command) to it and pressing Decide, and Decide again on the target under the cursor;
// Decide also turns the tutorial pages a battle shows once (retreat, counter).
// It records the steps of the first commanded turn, what each party turn
// chose, and the retreat prompt; once the prompt has shown (or after
// kMostFrames) it decides the battle as won.
struct CommandWatch {
    static constexpr int kMostFrames = 3000;
    struct Choice {
        int32_t actor;
        int32_t turn;
        uint16_t kind;        // 0 attack, 1 move toward the target
        uint16_t target;      // its main target
        int32_t cursorTarget; // the target cursor's actor at the decision
        uint32_t targetHp;    // its main target's HP as its action starts
    };
    CommandWatch(CGlobal& g, FakeInputSource& input, std::vector<int16_t> plan, int decide,
                 int turn)
        : g(g), input(input), plan(std::move(plan)), decide(decide), turn(turn)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<CommandWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<CommandWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr || decided) {
            return;
        }
        endKind = battle->m_byEndKind;
        if (++frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        if (battle->m_nTopPhase == 4) {
            Play(*battle);
        }
    }
    void Tap(int key)
    {
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
            return;
        }
        input.PressVirtualKey(key);
        pressed = true;
    }
    void Play(CBattle& battle)
    {
        const int32_t step = battle.m_nStep;
        if (step == kStepTutorial) {
            // A battle explains its first retreat or counter once in a
            // tutorial page: Decide turns it.
            Tap(decide);
            return;
        }
        const int32_t actor = battle.m_nCurrentActor;
        const bool party = actor >= 0 && actor < 4;
        if (!party || next >= plan.size()) {
            if (pressed) {
                Tap(0);
            }
            return;
        }
        const bool recording = !firstSteps.empty() || step == kStepActivate;
        if (next == 0 && recording && (firstSteps.empty() || firstSteps.back() != step)) {
            firstSteps.push_back(step);
        }
        if (step == kStepTarget) {
            cursorTarget = battle.m_anTarget[0];
        }
        if (step == kStepCommand) {
            const bool there = battle.m_MainMenu.GetCursor() == plan[next];
            Tap(there ? decide : turn);
        } else if (step == kStepSelection || step == kStepTarget) {
            Tap(decide);
        } else if (step == kStepRetreat && battle.m_nSubStep == 1 && prompt.empty()) {
            prompt = battle.m_szPrompt;
            rate = battle.GetRetreatRate();
            retreatTurn = battle.m_nTurnCount;
            battle.m_byEndKind = 0;
            battle.m_nTopPhase = 11; // the finish, from its first sub-step
            battle.m_nSubStep = 0;
            decided = true;
        } else if (step == kStepWaitAction && battle.m_nTurnCount != choiceTurn) {
            choiceTurn = battle.m_nTurnCount;
            const BtChrWork& work = battle.m_aChrWork[actor];
            const uint32_t hp = work.m_wMainTarget < CBattle::kActors
                                    ? battle.m_aChrWork[work.m_wMainTarget].m_Status.m_dwHP
                                    : 0;
            choices.push_back({actor, battle.m_nTurnCount, work.m_wActKind, work.m_wMainTarget,
                               cursorTarget, hp});
            ++next;
        } else if (pressed) {
            Tap(0);
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    std::vector<int16_t> plan;
    int decide;
    int turn;
    bool pressed = false;
    size_t next = 0;
    int frames = 0;
    int32_t cursorTarget = -1;
    int32_t choiceTurn = -1;
    std::vector<int32_t> firstSteps;
    std::vector<Choice> choices;
    std::string prompt;
    int32_t rate = -1;
    int32_t retreatTurn = -1;
    bool decided = false;
    int32_t endKind = -1; // the battle's end kind on its last frame
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleCommands = GlPlayOrToolDataTest;

TEST_P(GlBattleCommands, TheKeyboardAttacksAnEnemyThenAsksToRetreat)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CommandWatch watch(*m_g, m_input, {CBattleMainMenu::kAttack, CBattleMainMenu::kRetreat}, decide,
                       up);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.decided) << log.substr(0, 4000);

    // The first party turn: its activation (30) asks for a command, the
    // ring (12) takes Attack, the selection (13) hands over to the target
    // step (14), and Decide there starts the action (10).
    const std::vector<int32_t> path = {kStepActivate, kStepCommand, kStepSelection, kStepTarget,
                                       kStepWaitAction};
    EXPECT_EQ(watch.firstSteps, path);
    ASSERT_GE(watch.choices.size(), 1u);
    const CommandWatch::Choice& attack = watch.choices[0];
    EXPECT_GE(attack.cursorTarget, 8) << "the cursor starts on an enemy";
    EXPECT_EQ(attack.target, attack.cursorTarget) << "the enemy under the cursor is the target";
    EXPECT_LE(attack.kind, 1) << "an attack, or a move toward the enemy when out of reach";

    // The AT bar moves on to later turns; a later party turn takes Retreat:
    // with the sample enemies able, the long prompt with the sample
    // battle's rate.
    ASSERT_EQ(watch.choices.size(), 1u) << "the retreat turn makes no choice";
    EXPECT_GT(watch.retreatTurn, attack.turn);
    EXPECT_GT(watch.rate, 0);
    EXPECT_LT(watch.rate, 100);
    EXPECT_EQ(watch.prompt,
              "#5CAttempt Retreat?\nRetreat Success Rate: #1C" + std::to_string(watch.rate) + "%");
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
}

// The sample party attacks until both slimes fall: an attack out of reach
// first walks toward its target, one within reach strikes it, and the
// battle ends in a victory and goes back to the field.
TEST_P(GlBattleCommands, TheKeyboardAttacksFellBothSlimes)
{
    const int decide = Key(field_pad::kDecide);
    const int up = Key(kPadUp);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    CommandWatch watch(*m_g, m_input, std::vector<int16_t>(40, CBattleMainMenu::kAttack), decide,
                       up);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << log.substr(0, 4000);
    EXPECT_EQ(watch.endKind, 0) << "a victory";

    // A strike may miss; none heals, and a strike on a slime hurts it.
    int hurting = 0;
    for (size_t i = 0; i + 1 < watch.choices.size(); ++i) {
        const CommandWatch::Choice& c = watch.choices[i];
        const CommandWatch::Choice& next = watch.choices[i + 1];
        if (next.target == c.target) {
            EXPECT_LE(next.targetHp, c.targetHp);
            hurting += c.kind == 0 && next.targetHp < c.targetHp ? 1 : 0;
        }
    }
    // The strike that fells a slime is the last one seen on it, and the
    // miss rolls share the random sequence with the turn voices: one
    // observed hurting strike, with the victory, shows the attacks land.
    EXPECT_GE(hurting, 1);
    const std::set<uint16_t> targets = [&] {
        std::set<uint16_t> t;
        for (const CommandWatch::Choice& c : watch.choices) {
            t.insert(c.target);
        }
        return t;
    }();
    EXPECT_EQ(targets.size(), 2u) << "one slime, then the other";
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleCommands, testing::Bool(), PlayOrToolDataName);

} // namespace
