/*
 * Puts enemy 8 on an open 17 by 17 grid with party actors 0 and 1 and checks the conditions that
 * decide whether it may use an AI entry, when it flees and where it can walk. The fixture gives it
 * one art, and each test then changes HP, conditions, counters or grid cells before asking the
 * battle for a decision. Some conditions write back to the entry or the actor, so the order of
 * calls within a test matters and the table of kinds resets the actors between its cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"

namespace {

// Enemy 8 in the middle, party actors 0 and 1 two and four cells away.
const std::vector<std::string> kOpenField = {
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    "....1.0.8........", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................",
};

class BattleThinkCondition : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kOpenField);
        // An art of enemy 8 that aims at the party anywhere on the grid.
        Own(8, 0, 0x10, 1, 20);
        // Own action slot 0 goes by id 1000, so kind 2 with this id makes the art given above the
        // chosen action.
        Actor(8)->m_wActKind = 2;
        Actor(8)->m_wActId = 1000;
    }

    // Returns 1 when the entry passes and 0 when it does not. The entry goes in by pointer because
    // a test can change it: a spent kind 3 entry comes back as kind 0.
    int32_t Test(BtAiEntry* entry) { return m_battle->TestThinkCondition(Actor(8), entry); }

    // The state the cases of the table change, back to the start.
    void Reset()
    {
        // These are the four actors the cases touch; a case that changes another actor or field
        // needs it added here, or its change leaks into the cases after it.
        for (int n : {0, 1, 8, 9}) {
            BtChrWork* a = Actor(n);
            m_battle->ClearConditions(a);
            // 1000 HP keeps the shares easy to read: 500 is 50 % and 200 is 20 %.
            a->m_Status.m_dwHP = 1000;
            a->m_Status.m_wCP = 0;
            a->m_wAlgo = 0;
            a->m_wEndChecks = 0;
            a->m_abTurnHistory[0] = 0;
            a->m_abTurnHistory[1] = 0;
        }
        // The case with an ally down places actor 9 on the field; emptying the slot again leaves
        // enemy 8 without allies for the cases that follow.
        Actor(9)->m_wFlags |= BtChrWork::kEmptySlot;
    }
};

TEST_F(BattleThinkCondition, KindsDecideTheChanceAndTheirSideEffects)
{
    // One row of the table: arrange runs on freshly reset actors, and kindAfter tells a spent
    // entry (0) from one that was kept.
    struct Case {
        const char* name;
        Entry entry;
        std::function<void()> arrange;
        int32_t expected;
        uint8_t kindAfter;
    };
    // Builds an arrange step; the value is captured by copy because the returned lambda outlives
    // this call.
    const auto hp = [this](uint32_t value) {
        return [this, value] { Actor(8)->m_Status.m_dwHP = value; };
    };
    const auto none = [] {};
    // Distances are in thousandths of a cell. Actor 0 stands 2 cells away and actor 1 stands 4, so
    // kind 6 with 2000 counts one opponent and fails when p2 asks for two, while kind 7 with 3000
    // counts actor 1 alone. HP limits include the limit itself: 200 of 1000 passes at 20 and fails
    // at 19.
    const Case cases[] = {
        {"kind 1 ignores its rate", {.kind = 1, .rate = 0}, none, 1, 1},
        {"kind 2 with rate 0 never passes", {.kind = 2, .rate = 0}, none, 0, 2},
        {"kind 3 at half HP spends the entry although the roll fails",
         {.kind = 3, .rate = 0, .p1 = 50, .p2 = 1},
         hp(500),
         0,
         0},
        {"kind 3 at half HP passes", {.kind = 3, .p1 = 50, .p2 = 0}, hp(500), 1, 3},
        {"kind 3 above half HP keeps the entry", {.kind = 3, .p1 = 50, .p2 = 1}, hp(501), 0, 3},
        {"kind 4 needs damage taken last turn", {.kind = 4}, none, 0, 4},
        {"kind 4 after damage", {.kind = 4}, [this] { Actor(8)->m_abTurnHistory[1] = 0x1; }, 1, 4},
        {"kind 6: one opponent within 2 cells", {.kind = 6, .p1 = 2000, .p2 = 1}, none, 1, 6},
        {"kind 6: two opponents within 2 cells", {.kind = 6, .p1 = 2000, .p2 = 2}, none, 0, 6},
        {"kind 7: one opponent 3 cells or farther", {.kind = 7, .p1 = 3000, .p2 = 1}, none, 1, 7},
        {"kind 10 below the CP", {.kind = 10, .p1 = 100}, none, 0, 10},
        {"kind 13: a target at a fifth of its HP",
         {.kind = 13, .p1 = 20},
         [this] { Actor(1)->m_Status.m_dwHP = 200; },
         1,
         13},
        {"kind 13: no target that low",
         {.kind = 13, .p1 = 19},
         [this] { Actor(1)->m_Status.m_dwHP = 200; },
         0,
         13},
        {"kind 14: one ally down",
         {.kind = 14, .p1 = 1},
         [this] {
             Place(9, 12.0f, 12.0f);
             Give(9, kCondKO);
         },
         1,
         14},
        {"kind 15: a target in reach casts",
         {.kind = 15},
         [this] { Actor(0)->m_wAlgo = 6; },
         1,
         15},
        {"kind 19: a target has the condition",
         {.kind = 19, .p1 = kCondPoison},
         [this] { Give(1, kCondPoison); },
         1,
         19},
        {"kind 21: unit 0 lacks poison",
         {.kind = 21, .p1 = kCondPoison, .p2 = 0},
         [this] { Give(1, kCondPoison); },
         1,
         21},
        {"kind 21: unit 1 is poisoned",
         {.kind = 21, .p1 = kCondPoison, .p2 = 1},
         [this] { Give(1, kCondPoison); },
         0,
         21},
        {"kind 25: an opponent casts", {.kind = 25}, [this] { Actor(1)->m_wAlgo = 6; }, 1, 25},
        {"kind 27: an opponent with 100 CP",
         {.kind = 27, .p1 = 100},
         [this] { Actor(0)->m_Status.m_wCP = 100; },
         1,
         27},
        {"kind 31 resets the action counter",
         {.kind = 31, .p1 = 3, .p2 = 1},
         [this] { Actor(8)->m_wEndChecks = 3; },
         1,
         31},
        {"kind 11 is a death action", {.kind = 11}, none, 0, 11},
        {"kind 34 does not exist", {.kind = 34}, none, 0, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before arrange, or it would wipe out what the case has just set.
        Reset();
        c.arrange();
        BtAiEntry entry = Make(c.entry);
        EXPECT_EQ(Test(&entry), c.expected);
        EXPECT_EQ(entry.Kind(), c.kindAfter);
    }
    // The table compares the result and the kind but not the counter, so kind 31 runs once more
    // here to check that 3 goes back to 0.
    Reset();
    Actor(8)->m_wEndChecks = 3;
    BtAiEntry counter = Make({.kind = 31, .p1 = 3, .p2 = 1});
    EXPECT_EQ(Test(&counter), 1);
    EXPECT_EQ(Actor(8)->m_wEndChecks, 0) << "kind 31 with p2 restarts the count";
}

TEST_F(BattleThinkCondition, Kind8PassesAfterTheWaitAndRestartsIt)
{
    // The limit is inclusive and the count is cleared only by a pass: 999 fails and stays 999,
    // 1000 passes and becomes 0, and the third call fails because the wait has begun again.
    BtAiEntry entry = Make({.kind = 8, .p1 = 1000, .p2 = 1});
    Actor(8)->m_nATTotal = 999;
    EXPECT_EQ(Test(&entry), 0);
    EXPECT_EQ(Actor(8)->m_nATTotal, 999);
    Actor(8)->m_nATTotal = 1000;
    EXPECT_EQ(Test(&entry), 1);
    EXPECT_EQ(Actor(8)->m_nATTotal, 0);
    EXPECT_EQ(Test(&entry), 0);
}

TEST_F(BattleThinkCondition, Kind20CountsRaisedStatsAsLackingALoweredOne)
{
    // The sign of p2 picks the direction and its size the number of targets that must lack it.
    // With -2 the raised actor 0 counts but the lowered actor 1 does not, which makes one of two;
    // with -1 that one is enough.
    BtAiEntry entry = Make({.kind = 20, .p1 = kCondStrUp, .p2 = -2});
    Give(0, kCondStrUp, 20);  // raised: counts as lacking a lowered STR
    Give(1, kCondStrUp, -20); // lowered
    EXPECT_EQ(Test(&entry), 0) << "only one of the two targets lacks a lowered STR";
    entry = Make({.kind = 20, .p1 = kCondStrUp, .p2 = -1});
    EXPECT_EQ(Test(&entry), 1);
    entry = Make({.kind = 20, .p1 = kCondStrUp, .p2 = 2});
    EXPECT_EQ(Test(&entry), 0) << "for a raise, the lowered one lacks it, the raised one not";
}

TEST_F(BattleThinkCondition, Kind26PassesOnlyWhenBoxedInOnEightSides)
{
    const auto boxed = [&](bool gap) {
        for (int z = 7; z <= 9; ++z) {
            for (int x = 7; x <= 9; ++x) {
                const bool centre = x == 8 && z == 8;
                const bool open = gap && x == 9 && z == 9;
                // The cells follow a 4-byte head, row by row along z. The enemy's own cell stays
                // free, and with the gap (9, 9) does too, leaving seven blocked neighbours instead
                // of the eight p1 asks for.
                m_battle->m_abGridFile[4 + kGridCells * z + x] = centre || open ? 0 : 1;
            }
        }
    };
    BtAiEntry entry = Make({.kind = 26, .p1 = 8});
    boxed(true);
    EXPECT_EQ(Test(&entry), 0);
    boxed(false);
    EXPECT_EQ(Test(&entry), 1);
}

TEST_F(BattleThinkCondition, EscapeOfKind1FleesAboutHalfTheTurnsAtLowHP)
{
    BtChrWork* enemy = Actor(8);
    // The three bytes are the kind of escape, its chance in percent and the HP share at or below
    // which it applies: 301 of 1000 is still above 30 %, 300 is not.
    enemy->m_abRunaway[0] = 1;
    enemy->m_abRunaway[1] = 50;
    enemy->m_abRunaway[2] = 30;
    enemy->m_Status.m_dwHP = 301;
    EXPECT_EQ(m_battle->EnemyThinkRunway(enemy), 0) << "above 30% it never flees";
    enemy->m_Status.m_dwHP = 300;
    // The fixed seed makes the 200 rolls repeatable; at 50 % about 100 should succeed, and the
    // bounds below accept 71 to 129.
    CrtSrand(77);
    int fled = 0;
    for (int turn = 0; turn < 200; ++turn) {
        // A successful escape leaves its algo behind, so it is cleared before each turn. The check
        // for 21 after the loop therefore needs the very last roll to succeed, which another seed
        // may not give.
        enemy->m_wAlgo = 0;
        fled += m_battle->EnemyThinkRunway(enemy);
    }
    EXPECT_GT(fled, 70);
    EXPECT_LT(fled, 130);
    EXPECT_EQ(enemy->m_wAlgo, 21) << "the last escape started algo 21";

    enemy->m_abRunaway[0] = 2;
    EXPECT_EQ(m_battle->EnemyThinkRunway(enemy), 0) << "kind 2 waits for enemy 8 to fall";
    enemy->m_abRunaway[0] = 0;
    // A chance of 100 rules out the roll as the cause, so the refusal must come from the kind.
    enemy->m_abRunaway[1] = 100;
    EXPECT_EQ(m_battle->EnemyThinkRunway(enemy), 0) << "kind 0 never flees";
}

TEST_F(BattleThinkCondition, RingCellsLieBeyondTheBodyAndWithinReach)
{
    Own(8, 0, 0x10, 1, 2);
    ASSERT_EQ(m_battle->PickRandomRingCell(Actor(8)), 1);
    const int32_t count = m_battle->m_anCellCount[CBattle::kAreaList];
    EXPECT_GT(count, 0);
    const float reach = m_battle->GetActionRange(Actor(8), false);
    for (int i = 0; i < count; ++i) {
        // The enemy stands at (8, 8); squared distances are compared with squared limits, which
        // needs no root.
        const float dx = m_battle->m_aaanCellList[0][i][0] - 8.0f;
        const float dz = m_battle->m_aaanCellList[0][i][1] - 8.0f;
        const float d = dx * dx + dz * dz;
        EXPECT_GT(d, 0.8f * 0.8f);
        EXPECT_LT(d, reach * reach);
    }
    Own(8, 0, 0x10, 1, 0);
    Actor(8)->m_fRadius = 5.0f;
    EXPECT_EQ(m_battle->PickRandomRingCell(Actor(8)), 0) << "no cell beyond a body that wide";
}

TEST_F(BattleThinkCondition, MoveToReachTowardAnUnreachableTargetStays)
{
    // Actor 0 walled in on every side.
    for (int z = 7; z <= 9; ++z) {
        for (int x = 5; x <= 7; ++x) {
            // Blocks the eight cells around (6, 8) and leaves the actor's own cell free.
            if (x != 6 || z != 8) {
                m_battle->m_abGridFile[4 + kGridCells * z + x] = 1;
            }
        }
    }
    Actor(8)->m_wActKind = 0;
    // With a reach of 1 the target two cells away cannot be struck from where the enemy stands, so
    // it has to look for a way.
    Own(8, 0, 0x10, 1, 1);
    // Starts from a destination other than the enemy's own cell, so finding (8, 8) afterwards
    // proves that the call wrote it.
    Actor(8)->m_vDestination = CVector(3.0f, 0.0f, 3.0f);
    const std::string log = LogOf([&] { m_battle->MoveToReach(Actor(8), Actor(0)); });
    // The logged text says that the target cannot be reached even when the move distance is
    // ignored.
    EXPECT_NE(log.find("移動距離無視でも到達できない"), std::string::npos) << log;
    EXPECT_EQ(Actor(8)->m_vDestination.x, 8.0f);
    EXPECT_EQ(Actor(8)->m_vDestination.z, 8.0f);
}

} // namespace
