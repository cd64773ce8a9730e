/*
 * Checks the passage from one battle of a chain to the next, which NextBattleSetup works through
 * in steps, one call per frame: it brings in the enemies of the next setup row, lets them appear
 * one by one and returns to the turn loop. Two fixtures prepare the second row and set the top
 * phase by hand: NextBattle on a bare battle for the control flow, NextBattleRow on a started
 * sample battle for the enemies themselves. Their Frame helpers advance the battle clock and the
 * capture's fade before each call, because the steps wait on both. Further tests cover the choice
 * of the focus member and the length of the chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/cglobal.h"
#include "support/battle_algo_fixture.h"
#include "support/battle_root_fixture.h"
#include "support/sample_scene.h"

namespace {

// The second row of a chain of three: enemy 8 of the first row has fallen,
// the second row holds two enemies placed at (3, 4) and (5, 6).
class NextBattle : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        m_battle->m_pSetup = &m_g->m_BattleSetup;
        std::memset(&m_g->m_BattleSetup, 0, sizeof(m_g->m_BattleSetup));
        // The chain index set below is 1, so the enemies come from this row and not from row 0.
        uint8_t* row = m_g->m_BattleSetup.m_aabRow[1];
        const uint32_t ids[2] = {0x30070100u, 0x30070101u};
        std::memcpy(row + BattleSetupArea::kVariant, ids, sizeof(ids));
        // Each enemy has four bytes, of which the first two are x and z: 3, 4 for the first and 5,
        // 6 for the second.
        const uint8_t cells[8] = {3, 4, 0, 0, 5, 6, 0, 0};
        std::memcpy(row + BattleSetupArea::kPlacement, cells, sizeof(cells));
        m_battle->m_nChainBattles = 3;
        m_battle->m_byChainIndex = 1;
        m_battle->m_nTopPhase = CBattle::kTopPhaseNextBattle;
        m_battle->m_nStep = 0;
        m_battle->m_nCurrentActor = 8;
        for (int n = 0; n < 16; ++n) {
            Actor(n)->m_wFlags |= BtChrWork::kEmptySlot;
        }
        // Plain assignments, which drop the empty-slot bit set in the loop: member 0 is left as
        // the only party member in use.
        Actor(0)->m_wFlags = 0x4000;
        Actor(0)->m_wChrNo = 1;
        Actor(8)->m_wFlags = 0x1000;
        m_battle->m_anTexSlot[CBattle::kFirstSymbolTex + 8] = -1;
    }

    // One frame of `ms`: the capture's fade and the battle clock advance,
    // then top phase 12 runs.
    void Frame(float ms)
    {
        m_battle->m_fFrameTime = ms;
        m_battle->m_nElapsed += static_cast<int32_t>(ms);
        // The fade moves before the phase runs, so the phase sees this frame's state and not the
        // one before.
        m_g->m_Capture.UpdateFade(ms);
        m_battle->NextBattleSetup();
    }

    // Frames until the enemies start to appear.
    void RunToAppearing(float ms)
    {
        // The limit of 200 frames turns a phase that gets stuck into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 200 && m_battle->m_nStep < 2; ++i) {
            Frame(ms);
        }
        ASSERT_EQ(m_battle->m_nStep, 2);
    }
};

} // namespace

// The sample battle with two enemies won its first row; the second row
// places the same enemies at (3, 4) and (5, 6).
class NextBattleRow : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        StartBattle({sample_scene::kEnemyId, sample_scene::kEnemyId});
        uint8_t* row = m_g->m_BattleSetup.m_aabRow[1];
        // The whole first row is copied so that the second is complete with the same enemies; then
        // only the placement is replaced.
        std::memcpy(row, m_g->m_BattleSetup.m_aabRow[0], BattleSetupArea::kRowBytes);
        const uint8_t cells[8] = {3, 4, 0, 0, 5, 6, 0, 0};
        std::memcpy(row + BattleSetupArea::kPlacement, cells, sizeof(cells));
        m_battle->m_nChainBattles = 2;
        m_battle->m_byChainIndex = 1;
        m_battle->m_nTopPhase = CBattle::kTopPhaseNextBattle;
        m_battle->m_nStep = 0;
    }
    void Frame(float ms)
    {
        m_battle->m_fFrameTime = ms;
        m_battle->m_nElapsed += static_cast<int32_t>(ms);
        m_g->m_Capture.UpdateFade(ms);
        m_battle->NextBattleSetup();
    }
};

TEST_F(NextBattleRow, TheNewRowsEnemiesAppearTwoHundredMillisecondsApart)
{
    // One frame is enough to set the flag. It stays set through the change and is gone again when
    // the turn loop resumes, as the chain test below checks.
    Frame(33.0f);
    EXPECT_NE(m_battle->m_dwFlags & 0x20000u, 0u) << "the chain change is marked";
    EXPECT_EQ(m_battle->m_byChainIndex, 1) << "only the end check raises the index";
    for (int i = 0; i < 200 && m_battle->m_nStep < 2; ++i) {
        Frame(33.0f);
    }
    ASSERT_EQ(m_battle->m_nStep, 2);
    // Enemy slots begin at 8, so the row's two enemies land in slots 8 and 9, and slot 10 must
    // stay empty.
    BtChrWork* enemies[2] = {&m_battle->m_aChrWork[8], &m_battle->m_aChrWork[9]};
    ASSERT_FALSE(enemies[0]->IsEmptySlot());
    ASSERT_FALSE(enemies[1]->IsEmptySlot());
    EXPECT_TRUE(m_battle->m_aChrWork[10].IsEmptySlot());
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[8].m_vPos.x, 3.0f);
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[8].m_vPos.z, 4.0f);
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[9].m_vPos.x, 5.0f);
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[9].m_vPos.z, 6.0f);

    // Frames of 50 ms: the timer goes 150, 100, 50, 0 and appears below 0,
    // so a timer at exactly 0 waits one more frame.
    std::vector<int> appeared;
    for (int frame = 1; frame <= 12; ++frame) {
        const size_t before = appeared.size();
        Frame(50.0f);
        // Looks only at enemies not yet recorded and takes at most one per frame. If both appeared
        // in frame 5, the second would be noted in frame 6, and the list would read 5, 6 instead
        // of 5, 10.
        for (size_t e = before; e < 2; ++e) {
            if (enemies[e]->m_wAlgo == 19) {
                appeared.push_back(frame);
                break;
            }
        }
    }
    // The timer starts again at 200 when the first enemy appears in frame 5, so frames 6 to 10
    // bring it to 150, 100, 50, 0 and below 0.
    EXPECT_EQ(appeared, (std::vector<int>{5, 10}));
}

TEST_F(NextBattle, TheChainEndsInTheTurnLoopAfterTheFadeSettles)
{
    RunToAppearing(33.0f);
    for (int i = 0; i < 400 && m_battle->m_nTopPhase == CBattle::kTopPhaseNextBattle; ++i) {
        Frame(33.0f);
        // The enemies' algos run in the battle frame; here they finish at once.
        for (const int n : {8, 9}) {
            if (Actor(n)->m_wAlgo == 19) {
                m_battle->SetAlgo(0, Actor(n));
            }
        }
    }
    EXPECT_EQ(m_battle->m_nTopPhase, 4);
    EXPECT_EQ(m_battle->m_nStep, 18);
    EXPECT_EQ(m_battle->m_dwFlags & 0x20000u, 0u);
    // The turn loop resumes no sooner than one second after the end of the fade-in.
    EXPECT_GE(m_battle->m_nElapsed - m_battle->m_nFadeInEnd, 1000);
    EXPECT_EQ(m_battle->m_byChainIndex, 1);
}

TEST_F(NextBattle, TheFocusMemberIsTheActingMemberOrAnAbleOne)
{
    struct Case {
        const char* name;
        int current;
        uint32_t condition;
        int expected;
    };
    // The condition is given to member 0 in each case, whoever acted last. With an enemy as the
    // current actor the search falls to the party, where member 0 is the only candidate, so a
    // condition that rules that member out leaves -1.
    const Case cases[] = {
        {"the acting member", 0, 0, 0},
        {"an enemy acted: the only able member", 8, 0, 0},
        {"a knocked-out member cannot greet", 0, 0x80000000u, -1},
        {"a member under condition 0x80 neither", 8, 0x80, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_battle->m_nCurrentActor = c.current;
        Actor(0)->Conditions() = c.condition;
        EXPECT_EQ(m_battle->ChooseChainFocus(), c.expected);
    }
}

TEST_F(NextBattle, TouchedSymbolsChainTheirRowsAndOtherStartsFightOne)
{
    struct Case {
        int32_t set;
        uint8_t touched;
        int32_t chain;
    };
    // With set 0 the chain takes its length from the touch count without the 0x20 bit: 0x23 gives
    // 3, like a plain 3. Set 0x40 or -1 gives a single battle, even with 3 or 2 symbols touched.
    const Case cases[] = {{0, 1, 1}, {0, 3, 3}, {0, 0x23, 3}, {0x40, 3, 1}, {-1, 2, 1}};
    for (const Case& c : cases) {
        m_g->m_byTouchCount = c.touched;
        m_battle->SelectBattleSet(c.set, 0, 255, 0, 0);
        EXPECT_EQ(m_battle->m_nChainBattles, c.chain) << c.set << " " << int{c.touched};
    }
}
