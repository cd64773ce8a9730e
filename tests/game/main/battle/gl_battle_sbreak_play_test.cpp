#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "support/sample_battle.h"
#include "support/sdl_pointer.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

constexpr int kMostFrames = 2000;

// Waits at the party's first command ring of the running sample battle
// without deciding it. There member 0 is given CP 100 (forced: the new
// game's party starts lower) as a CP gain would give it, and once its
// S-Break button is usable the watch puts the pointer on the button, clicks
// it and takes the S-craft's target with Decide. It notes each action that
// starts after the click (its actor, kind and id) and, once the next turn
// has begun, decides the battle as won (forced) so that it hands back to
// the field.
struct SBreakWatch {
    struct Action {
        int32_t actor;
        uint16_t kind;
        uint16_t id;
    };
    SBreakWatch(CGlobal& g, FakeInputSource& input, int decide) : g(g), input(input), decide(decide)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<SBreakWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<SBreakWatch*>(w)->After(); }, this);
    }
    void Before() { g.CheckFrameBeforePresent(); }
    void After()
    {
        g.CheckFrameAfterPresent();
        CBattle* battle = g.m_pBattle;
        if (battle == nullptr) {
            return;
        }
        if (++frames >= kMostFrames) {
            g.m_Window.m_quit = 1;
            return;
        }
        if (battle->m_nTopPhase == 4) {
            Play(*battle);
        }
    }
    void Play(CBattle& battle)
    {
        const int32_t actor = battle.m_nCurrentActor;
        BtChrWork& member = battle.m_aChrWork[0];
        if (clickFrame < 0) {
            if (battle.m_nStep != kStepCommand || actor < 0 || actor >= 4) {
                return;
            }
            if (ringActor < 0) {
                ringActor = actor;
                member.m_Status.m_wCP = 100;
                battle.UpdateSBreakButton(&member, 0);
            }
            if (!battle.m_SBreakMenu.IsItemUsable(0)) {
                return;
            }
            const CWindow& window = g.m_Window;
            const CBattleSBreakMenuItem& button = battle.m_SBreakMenu.m_aItem[0];
            pointed =
                PointSdlWindowAt(window, window.ScaleX(button.m_x), window.ScaleY(button.m_y));
            input.m_mouse.buttons[0] = 0x80;
            clickFrame = frames;
            return;
        }
        input.m_mouse.buttons[0] = 0;
        // The S-craft's target: Decide on the enemy under the cursor.
        const bool choosing = battle.m_nStep == kStepSelection || battle.m_nStep == kStepTarget;
        if (pressed) {
            input.ReleaseAll();
            pressed = false;
        } else if (choosing && actor == 0 && actions.empty()) {
            input.PressVirtualKey(decide);
            pressed = true;
        }
        if (battle.m_nStep == kStepSelection && actor == 0) {
            sBreakStep = true;
        }
        const bool starting = battle.m_nStep == kStepWaitAction && actor != lastActor;
        if (starting && actor >= 0 && actor < CBattle::kActors) {
            const BtChrWork& work = battle.m_aChrWork[actor];
            actions.push_back({actor, work.m_wActKind, work.m_wActId});
        }
        if (battle.m_nStep == kStepWaitAction) {
            lastActor = actor;
        }
        const bool over =
            actions.size() >= 2 || (!actions.empty() && battle.m_nStep == kStepCommand);
        if (over && !decided) {
            cpAfter = member.m_Status.m_wCP;
            battle.m_byEndKind = 0; // forced: the battle is left as won
            battle.m_nTopPhase = 11;
            battle.m_nSubStep = 0;
            decided = true;
        }
    }

    CGlobal& g;
    FakeInputSource& input;
    int decide;
    bool pressed = false;
    int frames = 0;
    int32_t ringActor = -1;
    int clickFrame = -1;
    bool pointed = false;
    bool sBreakStep = false;
    int32_t lastActor = -1;
    std::vector<Action> actions;
    uint16_t cpAfter = 0xFFFF;
    bool decided = false;
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleSBreak = GlPlayOrToolDataTest;

TEST_P(GlBattleSBreak, AClickOnMemberZerosButtonStartsItsSCraftBeforeTheEnemy)
{
    const int decide = Key(field_pad::kDecide);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    ASSERT_EQ(m_g->m_SaveData.m_SBreakCraft[0], sample_battle::kMemberSCraft)
        << "the new game set member 0's S-craft";
    SBreakWatch watch(*m_g, m_input, decide);
    const std::string log = RunBattle();
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;
    ASSERT_LT(watch.frames, kMostFrames) << log.substr(0, 4000);

    ASSERT_GE(watch.clickFrame, 0) << "member 0's button became usable at the ring";
    EXPECT_TRUE(watch.pointed);
    EXPECT_TRUE(watch.sBreakStep) << "member 0 took the S-Break step";
    ASSERT_FALSE(watch.actions.empty());
    const SBreakWatch::Action& first = watch.actions.front();
    EXPECT_EQ(first.actor, 0) << "the S-Break comes before every other turn";
    EXPECT_EQ(first.kind, kActSCraft);
    EXPECT_EQ(first.id, sample_battle::kMemberSCraft);
    EXPECT_LT(watch.cpAfter, 100) << "the S-craft took the CP";
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleSBreak, testing::Bool(), PlayOrToolDataName);

} // namespace
