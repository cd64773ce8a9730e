#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"
#include "system/cyr6calc.h"

namespace {

const std::vector<std::string> kOpenField(17, ".................");

using V = std::vector<int>;

class BattleThinkTarget : public BattleAiTest {
protected:
    void SetUp() override
    {
        BattleAiTest::SetUp();
        LoadRows(kOpenField);
        m_battle->m_nCurrentActor = 8;
    }

    // Enemy 8 at (8, 8) with own action 1000 (other side, `shape`, `reach`,
    // `size`) chosen as a craft; party actors at the given cells.
    BtChrWork* Scene(uint8_t shape, int16_t reach, int16_t size,
                     const std::vector<std::pair<float, float>>& party)
    {
        Place(8, 8.0f, 8.0f);
        BtChrWork* enemy = Actor(8);
        enemy->m_wMoveTarget = 255;
        enemy->m_Status.m_nMOV = 3;
        Own(8, 0, 0x10, shape, reach, size);
        enemy->m_wActKind = 3;
        enemy->m_wActId = 1000;
        for (size_t i = 0; i < party.size(); ++i) {
            Place(static_cast<int>(i), party[i].first, party[i].second);
        }
        m_battle->MakeMoveGrid(enemy, true, true, true, 9999);
        return enemy;
    }

    int32_t Think(uint8_t kind, uint32_t p1 = 0, uint32_t p2 = 0)
    {
        const BtAiEntry entry = Make({.target = kind, .tp1 = p1, .tp2 = p2});
        return m_battle->ThinkTarget(Actor(8), kind, 1000, 3, &entry);
    }

    // A seed after which the next two RandN (100) draws are equal.
    static uint32_t SeedOfEqualDraws()
    {
        for (uint32_t seed = 1;; ++seed) {
            CrtSrand(seed);
            const int a = CYr6Calc::RandN(100);
            if (CYr6Calc::RandN(100) == a) {
                return seed;
            }
        }
    }
};

TEST_F(BattleThinkTarget, SelectTargetModes)
{
    BtChrWork* enemy = Scene(1, 20, 1, {{5, 8}, {11, 8}, {8, 2}});
    m_battle->ClearCandidates();
    for (int mode = 0; mode <= 17; ++mode) {
        EXPECT_EQ(m_battle->SelectTarget(enemy, mode, 50, 0), 255) << "empty list, mode " << mode;
    }

    // Actors 0 and 1 stand at the same distance: with equal draws the later
    // one wins the nearest and the farthest choice.
    m_battle->MakeTargetList(enemy, 3, true);
    ASSERT_EQ(m_battle->m_wCandidateCount, 3);
    CrtSrand(SeedOfEqualDraws());
    EXPECT_EQ(m_battle->SelectTarget(enemy, 2, 0, 0), 1);

    struct Case {
        const char* name;
        int mode;
        int32_t a;
        int32_t b;
        uint8_t expected;
    };
    Actor(0)->m_Status.m_dwHP = 300;
    Actor(1)->m_Status.m_dwHP = 600;
    Actor(2)->m_Status.m_dwMaxHP = 0; // no ratio: passed over
    Actor(2)->m_Status.m_dwHP = 0;
    Actor(0)->m_nAT = 40;
    Actor(1)->m_nAT = 40;
    Actor(2)->m_nAT = 90;
    Actor(1)->m_Status.m_wCP = 120;
    Actor(0)->m_byGender = 1;
    Actor(2)->m_byGender = 1;
    Actor(1)->m_wAlgo = 6;
    enemy->m_wRememberedTarget = 2;
    Give(0, kCondStrUp, -10);
    Give(1, kCondStrUp, 10);
    Give(2, kCondKO);
    const Case cases[] = {
        {"farthest", 3, 0, 0, 2},
        {"remembered", 1, 0, 0, 2},
        {"nearest of gender 0", 4, 0, 0, 1},
        {"nearest of gender 1", 5, 0, 0, 0},
        {"lowest HP share up to 50 %", 6, 50, 0, 0},
        {"no HP share up to 20 %", 6, 20, 0, 255},
        {"highest HP", 7, 0, 0, 1},
        {"lowest AT, the later of equals", 8, 0, 0, 1},
        {"highest AT", 9, 0, 0, 2},
        {"nearest caster", 10, 0, 0, 1},
        {"the last knocked out", 12, 0, 0, 2},
        {"a lowered STR", 13, static_cast<int32_t>(kCondStrUp), 1, 0},
        {"a raised STR", 13, static_cast<int32_t>(kCondStrUp), 0, 1},
        {"highest CP", 15, 0, 0, 1},
        {"an unknown mode", 17, 0, 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_battle->SelectTarget(enemy, c.mode, c.a, c.b), c.expected) << c.name;
    }
    // Mode 14: those without a raised STR (the lowered one counts as
    // lacking it; actor 2 has none at all).
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_NE(m_battle->SelectTarget(enemy, 14, static_cast<int32_t>(kCondStrUp), 0), 1);
    }
    // Mode 16: only those at least 4.7 cells away.
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_EQ(m_battle->SelectTarget(enemy, 16, 4700, 0), 2);
    }
}

TEST_F(BattleThinkTarget, ModeElevenKeepsTheFirstOfEqualCatches)
{
    // A circle of size 2 around each candidate: 0 and 1 both catch two.
    BtChrWork* enemy = Scene(2, 20, 2, {{4, 4}, {5, 4}, {12, 12}});
    m_battle->MakeTargetList(enemy, 3, true);
    EXPECT_EQ(m_battle->SelectTarget(enemy, 11, 0, 0), 0);
    EXPECT_EQ(m_battle->m_nAiCaught, 2);
}

TEST_F(BattleThinkTarget, KindsWithoutAList)
{
    BtChrWork* enemy = Scene(1, 20, 1, {{5, 8}});
    enemy->m_nTargetCount = 3;
    EXPECT_EQ(Think(12), 1);
    EXPECT_EQ(enemy->m_wMainTarget, 8) << "itself";
    EXPECT_EQ(enemy->m_anTargetCell[0], 8);
    EXPECT_EQ(enemy->m_nTargetCount, 3) << "the count is not touched";

    enemy->m_wMainTarget = 255;
    EXPECT_EQ(Think(255), 1);
    EXPECT_EQ(enemy->m_wMainTarget, 255) << "no target needed";
    EXPECT_EQ(enemy->m_nTargetCount, 3);
    for (uint8_t kind : {22, 30, 31, 200, 254}) {
        EXPECT_EQ(Think(kind), 0) << "kind " << int(kind);
    }
    // A shape needing no target clears the list and succeeds whatever the kind.
    Own(8, 0, 0x10, 50, 20, 1);
    EXPECT_EQ(Think(22), 1);
    EXPECT_EQ(enemy->m_nTargetCount, 0);
}

TEST_F(BattleThinkTarget, UnreachableChoiceBecomesMoveTargetOnlyWhenRemembered)
{
    for (uint32_t p1 : {0u, 1u}) {
        BtChrWork* enemy = Scene(1, 1, 1, {{1, 1}});
        EXPECT_EQ(Think(0, p1), 0) << "p1 " << p1;
        EXPECT_EQ(enemy->m_wMoveTarget, p1 == 0 ? 255 : 0) << "p1 " << p1;
    }
    // Within reach the nearest stands: first target, its cell, its area.
    BtChrWork* enemy = Scene(1, 1, 1, {{7, 8}, {1, 1}});
    EXPECT_EQ(Think(0), 1);
    EXPECT_EQ(enemy->m_wMainTarget, 0);
    EXPECT_EQ(enemy->m_anTargetCell[0], 7);
    EXPECT_EQ(Caught(8), V({0}));
}

TEST_F(BattleThinkTarget, EnemiesOfOneMonsterShareTheirRememberedTarget)
{
    Scene(1, 20, 1, {{2, 8}, {14, 8}, {8, 2}});
    Place(9, 9.0f, 9.0f);
    for (int n : {8, 9}) {
        Actor(n)->m_dwDataId = 0x30001000;
        Actor(n)->m_wMoveTarget = 255;
    }
    Actor(9)->m_aMagic[0] = Actor(8)->m_aMagic[0];
    Actor(9)->m_wActKind = 3;
    ASSERT_EQ(Think(1), 1);
    const uint16_t chosen = Actor(8)->m_wRememberedTarget;
    ASSERT_LT(chosen, 3);
    for (int turn = 0; turn < 10; ++turn) {
        const BtAiEntry entry = Make({.target = 4});
        ASSERT_EQ(m_battle->ThinkTarget(Actor(9), 4, 1000, 3, &entry), 1);
        EXPECT_EQ(Actor(9)->m_wMainTarget, chosen);
    }
    // Once it is knocked out the memory is dropped and a new one is drawn.
    Give(chosen, kCondKO);
    const BtAiEntry entry = Make({.target = 4});
    ASSERT_EQ(m_battle->ThinkTarget(Actor(9), 4, 1000, 3, &entry), 1);
    EXPECT_NE(Actor(9)->m_wMainTarget, chosen);
    EXPECT_EQ(Actor(8)->m_wRememberedTarget, 255);
}

TEST_F(BattleThinkTarget, ConditionKindsTestTheSignOfStatConditions)
{
    Scene(1, 20, 1, {{5, 8}, {11, 8}, {8, 4}});
    Give(0, kCondStrUp, 10);
    Give(1, kCondStrUp, -10);
    for (int turn = 0; turn < 20; ++turn) {
        ASSERT_EQ(Think(19, kCondStrUp, static_cast<uint32_t>(-1)), 1);
        EXPECT_EQ(Actor(8)->m_wMainTarget, 1) << "only the lowered one";
        ASSERT_EQ(Think(19, kCondStrUp, 0), 1);
        EXPECT_EQ(Actor(8)->m_wMainTarget, 0);
    }
    // A target parameter naming no character finds nothing.
    EXPECT_EQ(Think(5, 0x10000), 0);
    EXPECT_EQ(Think(13, 0, 0), 0) << "nobody at or below 0 % HP";
}

TEST_F(BattleThinkTarget, AreaCellsCatchTheMostThenTheNearest)
{
    // A circle of size 1 placed on a cell: (4, 4) catches 0 and 1, (12, 4)
    // catches 2 only.
    BtChrWork* enemy = Scene(15, 20, 1, {{4, 3.5f}, {4, 4.5f}, {12, 4}});
    m_battle->ClearAreaCells();
    for (int16_t x : {12, 4}) {
        m_battle->AddAreaCell(x, 4);
    }
    m_battle->ThinkAreaCell(enemy);
    EXPECT_EQ(enemy->m_anTargetCell[0], 4) << "two caught";
    EXPECT_EQ(Caught(8), V({0, 1}));

    // Equal catches: the lower distance sum wins.
    Place(1, 12.0f, 12.0f);
    m_battle->ClearAreaCells();
    for (int16_t x : {3, 4}) {
        m_battle->AddAreaCell(x, 4);
    }
    m_battle->ThinkAreaCell(enemy);
    EXPECT_EQ(enemy->m_anTargetCell[0], 4);
    EXPECT_EQ(Caught(8), V({0}));

    // Kind 7 asks for at least p1 caught.
    m_battle->ClearAreaCells();
    EXPECT_EQ(Think(7, 3), 0);
}

TEST_F(BattleThinkTarget, AreaCursorCell)
{
    // Shape 17, a line toward the cell: with one target caught the cursor
    // walks past it to the first listed cell beyond.
    BtChrWork* enemy = Scene(17, 20, 1, {{8, 5}});
    m_battle->ClearAreaCells();
    for (int16_t y : {6, 3, 1}) {
        m_battle->AddAreaCell(8, y);
    }
    m_battle->PickAreaCursorCell(17, enemy);
    EXPECT_EQ(enemy->m_anTargetCell[1], 3) << "kept (8, 1), walked back to (8, 3)";

    // A walk that reaches the grid's edge first keeps the cell.
    Place(0, 8.6f, 2.0f);
    m_battle->ClearAreaCells();
    m_battle->AddAreaCell(9, 1);
    m_battle->PickAreaCursorCell(17, enemy);
    ASSERT_EQ(Caught(8), V({0}));
    EXPECT_EQ(enemy->m_anTargetCell[0], 9);
    EXPECT_EQ(enemy->m_anTargetCell[1], 1);

    // Shapes 11 and 15, circles on the cell: the listed cell nearest the
    // caught targets' centre, not the nearest catching cell (6, 3).
    for (uint8_t shape : {11, 15}) {
        enemy = Scene(shape, 20, 3, {{3, 3}, {5, 3}});
        m_battle->ClearAreaCells();
        for (int16_t x : {2, 4, 6}) {
            m_battle->AddAreaCell(x, 3);
        }
        m_battle->PickAreaCursorCell(shape, enemy);
        EXPECT_EQ(enemy->m_anTargetCell[0], 4) << "shape " << int(shape);
        EXPECT_EQ(enemy->m_anTargetCell[1], 3) << "shape " << int(shape);
    }

    // No listed cell catches anybody: the actor's own cell.
    m_battle->ClearAreaCells();
    m_battle->PickAreaCursorCell(15, enemy);
    EXPECT_EQ(enemy->m_anTargetCell[0], 8);
}

TEST_F(BattleThinkTarget, ChargedActionRetargetsOrEnds)
{
    BtChrWork* enemy = Scene(1, 20, 1, {{6, 8}, {8, 12}});
    enemy->m_wAlgo = 8;
    enemy->m_wMainTarget = 0;
    enemy->m_nAiIndex = -1;
    m_battle->CheckCraftTarget(enemy, 1);
    EXPECT_EQ(enemy->m_wMainTarget, 0) << "the target is still there";

    Give(0, kCondKO);
    const std::string log = LogOf([&] { m_battle->CheckCraftTarget(enemy, 0); });
    EXPECT_NE(log.find("再選択"), std::string::npos);
    EXPECT_EQ(enemy->m_wMainTarget, 1) << "the nearest left";
    EXPECT_EQ(enemy->m_wAlgo, 8);
    EXPECT_NEAR(enemy->m_pBody->m_fYaw, CYr6Calc::AngleDeg2D(4.0f, 0.0f), 0.01f);

    // A record that may target the fallen keeps its knocked-out target.
    Actor(8)->m_aMagic[0].m_wWord2 = 0x30;
    enemy->m_wMainTarget = 0;
    m_battle->CheckCraftTarget(enemy, 0);
    EXPECT_EQ(enemy->m_wMainTarget, 0);

    // An AI entry index past the table takes the attack entry, logged.
    Actor(8)->m_aMagic[0].m_wWord2 = 0x10;
    enemy->m_nAiIndex = 40;
    Give(1, kCondVanish);
    const std::string rethink = LogOf([&] { m_battle->CheckCraftTarget(enemy, 0); });
    EXPECT_NE(rethink.find("attack entry"), std::string::npos);
    EXPECT_NE(rethink.find("再選択できなかった"), std::string::npos) << "nobody left";
    EXPECT_EQ(enemy->m_wAlgo, 0) << "the action is ended";
}

} // namespace
