/*
 * Checks JoinSummons, which works in two steps: mode 0 reserves a slot and a cell for a summon,
 * and mode 1 brings the reserved summon into the battle. The steps are linked by
 * m_anPreparedSummon and m_byPreparedSummons, so mode 0 has to succeed before mode 1 has anything
 * to join. One fixture uses a hand-drawn field and covers the choice of slot and cell, the
 * refusals and a failing load. The other loads the sample battle and follows a join to its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"
#include "support/battle_root_fixture.h"
#include "support/sample_scene.h"

namespace {

// The boss, enemy 8, at the far right; party actor 0 at the left. The
// template of slot 21 is a present unit standing off the field.
const std::vector<std::string> kField = {
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    "0...............8", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................",
};

// Slot number and also the digit that marks the boss in kField.
constexpr int kBoss = 8;
constexpr int kTemplate = 21;

class JoinSummons : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kField);
        BtChrWork* model = Actor(kTemplate);
        // Without the flag the slot counts as a present unit. The cast is needed because ~ widens
        // the flag to int.
        model->m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
        model->m_fRadius = 0.3f;
        // This fixture provides no data for the id; the load failure test depends on that.
        model->m_dwDataId = 0x30070100;
        // Far outside the grid, so the template takes up no cell that a summon could use.
        m_bodies[kTemplate].m_vPos = CVector(-50.0f, 0.0f, -50.0f);
    }
    int32_t Prepare() { return m_battle->JoinSummons(Actor(kBoss), 0); }
    // The cells follow a 4-byte header, row by row. With 17 cells to a row, cell (4, 4) is byte 4
    // + 68 + 4 = 76. The reference lets tests write the cell directly.
    uint8_t& Blocked(int x, int z) { return m_battle->m_abGridFile[4 + kGridCells * z + x]; }
};

} // namespace

TEST_F(JoinSummons, PreparingTakesAFreeSlotAndAFreeCellNearTheMiddle)
{
    // A fixed seed makes the run repeatable. The position is still checked as a range, so the test
    // does not hang on one particular random draw.
    CrtSrand(7);
    ASSERT_EQ(Prepare(), 1);
    ASSERT_EQ(m_battle->m_byPreparedSummons, 1);
    const int slot = m_battle->m_anPreparedSummon[0];
    // The boss holds slot 8, so the search ends at 9.
    EXPECT_EQ(slot, 9) << "the first free enemy slot";
    const BtChrWork* summon = Actor(slot);
    EXPECT_EQ(summon->m_wNo, slot);
    // Unit and body point at each other; both directions have to name the same slot.
    EXPECT_EQ(summon->m_pBody, &m_battle->m_aChrObj[slot]);
    EXPECT_EQ(m_battle->m_aChrObj[slot].m_pWork, summon);
    EXPECT_NE(m_battle->m_aChrObj[slot].m_wFlags & 0x8, 0) << "hidden until it joins";
    EXPECT_NE(summon->m_wFlags & 0x1000, 0);
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[slot].m_fYaw, 180.0f);
    const CVector& at = m_battle->m_aChrObj[slot].m_vPos;
    EXPECT_GE(at.x, 6.0f);
    EXPECT_LE(at.x, 9.0f);
    EXPECT_GE(at.z, 7.0f);
    EXPECT_LE(at.z, 10.0f);

    // A second preparation starts a new list; the first summon keeps its slot.
    ASSERT_EQ(Prepare(), 1);
    // The count is 1 again, not 2, because the list was restarted. Slot 9 stays occupied, which
    // pushes the new summon to slot 10.
    EXPECT_EQ(m_battle->m_byPreparedSummons, 1);
    EXPECT_EQ(m_battle->m_anPreparedSummon[0], 10);
    EXPECT_FALSE(Actor(9)->IsEmptySlot());
}

TEST_F(JoinSummons, PreparingRefusesWithoutASlotOrACell)
{
    struct Case {
        const char* name;
        bool fullSlots;
        bool allBlocked;
    };
    const Case cases[] = {
        {"every enemy slot is taken", true, false},
        {"no free cell anywhere", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh battle, or the units placed by one case would carry over into
        // the next. The framework's own TearDown then pairs with the last SetUp made here.
        TearDown();
        SetUp();
        if (c.fullSlots) {
            // Together with the boss in slot 8 this fills 8 to 15. The units line up at x 1 to 7
            // on row 15, so that cells stay free and only the slots run out.
            for (int n = 9; n < 16; ++n) {
                Place(n, static_cast<float>(n - 8), 15.0f);
            }
        }
        if (c.allBlocked) {
            for (int z = 0; z < kGridCells; ++z) {
                for (int x = 0; x < kGridCells; ++x) {
                    Blocked(x, z) = 1;
                }
            }
        }
        EXPECT_EQ(Prepare(), 0);
        EXPECT_EQ(m_battle->m_byPreparedSummons, 0);
        if (c.allBlocked) {
            EXPECT_TRUE(Actor(9)->IsEmptySlot()) << "the slot is freed again";
        }
    }
    EXPECT_EQ(m_battle->JoinSummons(Actor(kBoss), 2), 0) << "no other mode";
}

TEST_F(JoinSummons, TheNearestFreeCellSkipsBlockedAndTakenCells)
{
    Blocked(4, 4) = 1;
    // Goes in as the wished position and comes back as the cell that was found.
    CVector at(4.0f, 0.0f, 4.0f);
    ASSERT_TRUE(m_battle->FindFreeCellNear(Actor(0), &at));
    EXPECT_FALSE(at.x == 4.0f && at.z == 4.0f) << "the blocked cell is not taken";
    // A sum of at most 1 allows only the four direct neighbours: (5, 4) passes, the diagonal (5,
    // 5) would be 2 and fail.
    EXPECT_LE(std::abs(at.x - 4.0f) + std::abs(at.z - 4.0f), 1.0f) << at.x << ", " << at.z;
}

TEST_F(JoinSummons, AJoinWhoseLoadFailsStopsWithZero)
{
    ASSERT_EQ(Prepare(), 1);
    const int slot = m_battle->m_anPreparedSummon[0];
    const std::string log = LogOf([&] { EXPECT_EQ(m_battle->JoinSummons(Actor(kBoss), 1), 0); });
    EXPECT_NE(log.find("did not load; the join stops"), std::string::npos) << log;
    // The boss already aims at the summon although the join failed, so the target is set even when
    // 0 is returned.
    EXPECT_EQ(Actor(kBoss)->m_nTargetCount, 1);
    EXPECT_EQ(Actor(kBoss)->m_awTarget[0], slot);
}

namespace {

// The sample battle: its enemy stands in slot 8 and, copied, as the
// summon template of slot 21.
class JoinSummonsLoaded : public BattleRootTest {
protected:
    void SetUp() override
    {
        BattleRootTest::SetUp();
        // The enemy must be loaded into slot 8 before CopyReserveUnit can copy it to the template
        // slot; the flag is cleared last, on the finished copy.
        StartBattle({sample_scene::kEnemyId});
        ASSERT_EQ(LoadBattle(), 1) << m_log;
        m_battle->CopyReserveUnit(kTemplate, kBoss, CVector(-50.0f, 0.0f, -50.0f), 0.0f);
        m_battle->m_aChrWork[kTemplate].m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
    }
};

} // namespace

TEST_F(JoinSummonsLoaded, AJoinedSummonActsWithAnIconAndTheTemplatesEffectsStay)
{
    // The template holds a live effect handle; the summon gets none.
    CBattleEffect* sentinel = reinterpret_cast<CBattleEffect*>(&m_battle->m_aChrObj[0]);
    m_battle->m_aChrWork[kTemplate].m_apAttached[0] = sentinel;
    BtChrWork* boss = &m_battle->m_aChrWork[kBoss];
    ASSERT_EQ(m_battle->JoinSummons(boss, 0), 1);
    const int slot = m_battle->m_anPreparedSummon[0];
    BtChrWork* summon = &m_battle->m_aChrWork[slot];
    // A copied handle would give one effect two holders, and clearing the summon would then touch
    // the template's effect.
    EXPECT_EQ(summon->m_apAttached[0], nullptr);

    // Joins the slot that mode 0 reserved; the pointer taken above stays good because units live
    // in a fixed array.
    ASSERT_EQ(m_battle->JoinSummons(boss, 1), 1);
    EXPECT_EQ(summon->m_wAlgo, 0);
    EXPECT_GT(summon->m_nAT, 0) << "an AT delay of 3";
    EXPECT_NE(m_battle->m_ActTurn.FindChrIcon(summon, 0), nullptr);
    EXPECT_EQ(boss->m_nTargetCount, 1);
    EXPECT_EQ(boss->m_awTarget[0], slot);
    // Cell (8, 8) is the middle of a grid that runs from 0 to 16.
    EXPECT_EQ(boss->m_anTargetCell[0], 8);
    EXPECT_EQ(boss->m_anTargetCell[1], 8);

    // Clearing the summon leaves the template's handle alone.
    m_battle->InitChrWork(slot);
    EXPECT_EQ(m_battle->m_aChrWork[kTemplate].m_apAttached[0], sentinel);
    // Taken out before the fixture shuts down, so that no clean-up meets the false handle.
    m_battle->m_aChrWork[kTemplate].m_apAttached[0] = nullptr;
}
