#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"

using namespace battle_turn;

namespace {

constexpr int kMostFrames = 3000;

// Wins the running sample battle at the party's first command ring: the
// enemies fall, member 0 holds `gained` experience and the battle goes to
// its results, through which the watch presses Decide every other frame as
// a player would. It notes the result steps and what the windows showed.
struct ResultsWatch {
    ResultsWatch(CGlobal& g, FakeInputSource& input, int decide, uint16_t gained)
        : g(g), input(input), decide(decide), gained(gained)
    {
        g.m_Window.SetEndFrameHooks([](void* w) { static_cast<ResultsWatch*>(w)->Before(); },
                                    [](void* w) { static_cast<ResultsWatch*>(w)->After(); }, this);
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
        if (!won) {
            if (battle->m_nTopPhase == 4 && battle->m_nStep == kStepCommand &&
                battle->m_nCurrentActor >= 0 && battle->m_nCurrentActor < 4) {
                Win(*battle);
            }
            return;
        }
        if (battle->m_nTopPhase == 6) {
            Note(*battle);
        }
        if (pressed) {
            input.ReleaseAll();
        } else {
            input.PressVirtualKey(decide);
        }
        pressed = !pressed;
    }
    void Win(CBattle& battle)
    {
        for (int n = 8; n < 16; ++n) {
            BtChrWork& enemy = battle.m_aChrWork[n];
            if (!enemy.IsEmptySlot()) {
                enemy.m_Status.m_dwHP = 0;
                enemy.Conditions() |= kCondKO;
            }
        }
        BtChrWork& member = battle.m_aChrWork[0];
        member.m_wExpGained = gained;
        levelBefore = member.m_Status.m_wLevel;
        chr = member.m_wChrNo;
        battle.m_byEndKind = 0;
        battle.m_nStep = 35;
        battle.m_nTopPhase = 5;
        won = true;
    }
    void Note(CBattle& battle)
    {
        steps.insert(battle.m_nStep);
        const CBTResultChara& panel = battle.m_aResultChara[0];
        if (g.IsWindowListed(&panel) != 0 && panel.m_nFaceTex >= 0 && panel.m_ != nullptr) {
            faceShown = true;
            if (battle.m_nStep == 50) {
                panelX = panel.m_->m_nX; // counted, before the windows leave
            }
            panelLevel = std::max<int>(panelLevel, panel.m_byLevel);
        }
        vyriteShown = vyriteShown || g.IsWindowListed(&battle.m_ResultVyrite) != 0;
    }

    CGlobal& g;
    FakeInputSource& input;
    int decide;
    uint16_t gained;
    bool pressed = false;
    bool won = false;
    int frames = 0;
    uint16_t levelBefore = 0;
    uint16_t chr = 0;
    std::set<int32_t> steps;
    bool faceShown = false;
    int panelX = -1;
    int panelLevel = 0;
    bool vyriteShown = false;
};

// A new game walked into the sample battle, on the play command's data and
// on the sample-data tool's output.
using GlBattleResults = GlPlayOrToolDataTest;

TEST_P(GlBattleResults, AWonBattleCountsTheExperienceInAndReturnsToTheField)
{
    const int decide = Key(field_pad::kDecide);
    WalkIntoTheMonster();
    ASSERT_NE(m_g->m_pBattle, nullptr) << m_log;
    ResultsWatch watch(*m_g, m_input, decide, 2000);
    const std::string log = RunBattle();
    ASSERT_TRUE(watch.won) << log.substr(0, 4000);
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pBattle == nullptr; })) << m_log;

    // The pose, the bonus window, the panels, the counting, the learned
    // crafts, the Vyrite and the close.
    for (int32_t step : {36, 39, 41, 42, 43, 50, 46, 47, 48, 58}) {
        EXPECT_TRUE(watch.steps.count(step) != 0) << "step " << step;
    }
    EXPECT_TRUE(watch.steps.count(44) != 0 || watch.steps.count(45) != 0) << "counted";
    EXPECT_TRUE(watch.faceShown) << "member 0's panel shows its face";
    EXPECT_EQ(watch.panelX, 16) << "at its place";
    EXPECT_TRUE(watch.vyriteShown);
    EXPECT_GT(watch.panelLevel, watch.levelBefore) << "the level-up is shown";
    EXPECT_NE(log.find("VICTORY BGM Play Started..."), std::string::npos);

    // The finish keeps the experience and the new level.
    const PartyParameter* record = m_g->m_SaveData.GetPartyParameter(watch.chr);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->m_wLevel, watch.levelBefore);
    EXPECT_EQ(record->m_wLevel, watch.panelLevel);
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlBattleResults, testing::Bool(), PlayOrToolDataName);

} // namespace
