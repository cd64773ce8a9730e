/*
 * Checks how the battle grid measures turns, picks free cells for actors and counts opponents by
 * distance. Apart from the turn arithmetic, each test first loads 17 rows of 17 cells and then
 * places actors on them, so the expected cells and counts follow from those positions. Where a
 * search can fail, a field without a free cell shows that the body stays put.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "support/battle_grid_fixture.h"

namespace {

const std::vector<std::string> kOpenField(17, ".................");
const std::vector<std::string> kFullField(17, "#################");

using GridCells = BattleGridTest;

} // namespace

TEST_F(GridCells, AngleStepIsTheSignedShortestTurn)
{
    struct Case {
        float from, to;
        bool tie;
        float step;
    };
    // From 350 to 10 the difference is -340, which becomes 20 after adding 360. At exactly 180
    // both ways are equally long and the tie flag picks the sign: false gives -180, true gives
    // 180.
    const Case cases[] = {
        {350, 10, false, 20}, {10, 350, false, -20}, {0, 180, false, -180},
        {0, 180, true, 180},  {180, 0, false, -180},  {30, 60, false, 30},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CBattle::GetAngleStep(c.from, c.to, c.tie), c.step)
            << c.from << " to " << c.to << " tie " << c.tie;
    }
}

TEST_F(GridCells, FacingTowardTheNextRouteCellOrTheMoveTarget)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    Place(1, 8, 12);
    m_bodies[0].m_fYaw = 350.0f;
    EXPECT_FLOAT_EQ(m_battle->GetFacingYawToward(Actor(0)), 350.0f) << "nothing to face";
    Actor(0)->m_wMoveTarget = 1;
    EXPECT_FLOAT_EQ(m_battle->GetFacingYawToward(Actor(0)), 360.0f) << "+z is 0, the short way";
    // Cell (9, 8) lies toward +x, which is yaw 90, so the short way from 350 is a turn of +100.
    Actor(0)->m_aanRoute[0][0] = 9;
    Actor(0)->m_aanRoute[0][1] = 8;
    Actor(0)->m_nRouteLength = 1;
    // 350 + 100: the result may leave 0-360.
    EXPECT_FLOAT_EQ(m_battle->GetFacingYawToward(Actor(0)), 450.0f) << "the route comes first";
}

TEST_F(GridCells, NearestFreeCellOrNoneOnAFullField)
{
    LoadRows(kOpenField);
    Place(1, 8, 8);
    Place(9, 8, 8);
    EXPECT_TRUE(m_battle->PlaceOnNearestFreeCell(Actor(9)));
    // Four cells lie one step away; the scan from the last row keeps (8, 9).
    EXPECT_EQ(Pos(9).x, 8.0f);
    EXPECT_EQ(Pos(9).z, 9.0f);

    LoadRows(kFullField);
    // The half-cell position shows that a failed search does not even round the body to a cell.
    Place(9, 4.5f, 6.5f);
    EXPECT_FALSE(m_battle->PlaceOnNearestFreeCell(Actor(9)));
    EXPECT_EQ(Pos(9).x, 4.5f);
    EXPECT_EQ(Pos(9).z, 6.5f);
}

TEST_F(GridCells, StealthEndingPlacesTheEnemyOnAFreeCell)
{
    LoadRows(kOpenField);
    Place(1, 8, 8);
    Place(9, 8, 8);
    ASSERT_EQ(m_battle->AddCondition(Actor(9), Actor(9), kCondStealth, 2, 0), 1);
    m_battle->CountDownConditions(Actor(9), 0, 1, 0);
    m_battle->RemoveCondition(Actor(9), kCondStealth, 0);
    EXPECT_EQ(Actor(9)->Conditions() & kCondStealth, 0u);
    EXPECT_EQ(Pos(9).z, 9.0f);
}

TEST_F(GridCells, RandomFreeCellKeepsTheBodyWhenNoneIsFree)
{
    LoadRows(kFullField);
    Place(0, 3.5f, 2.5f);
    EXPECT_FALSE(m_battle->PlaceOnRandomFreeCell(Actor(0), false));
    EXPECT_EQ(Pos(0).x, 3.5f);

    std::vector<std::string> rows = kFullField;
    // Rows run along z and columns along x, so the one free cell is x 11, z 5 and the random
    // choice has a single outcome.
    rows[5][11] = '.';
    LoadRows(rows);
    EXPECT_TRUE(m_battle->PlaceOnRandomFreeCell(Actor(0), false));
    EXPECT_EQ(Pos(0).x, 11.0f);
    EXPECT_EQ(Pos(0).z, 5.0f);
}

TEST_F(GridCells, ChosenCellsAreFree)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    Place(9, 2, 2);
    int16_t list[289][2];
    const int32_t count = m_battle->ListFreeCells(list, Actor(0), 0.0f, false);
    EXPECT_EQ(count, 289 - 2) << "the cells under the two actors";

    // Mode 1 takes the cell farthest from the opponent.
    ASSERT_EQ(m_battle->ChooseCell(Actor(0), 1, 0.0f), 1);
    // Seen from the opponent at (2, 2), this corner is 14 cells away on both axes.
    EXPECT_EQ(Actor(0)->m_anCell[0], 16);
    EXPECT_EQ(Actor(0)->m_anCell[1], 16);
    EXPECT_EQ(m_battle->ChooseCell(Actor(0), 2, 0.0f), 0) << "no such mode";

    // Minimum 0 accepts every free cell within the given movement.
    ASSERT_TRUE(m_battle->ChooseAreaCell(Actor(0), 0, 0.0f, 2));
    // A movement of 2 allows a squared distance of at most 4; 0 would be the actor's own cell,
    // which is occupied.
    const int dx = Actor(0)->m_anCell[0] - 8;
    const int dz = Actor(0)->m_anCell[1] - 8;
    EXPECT_LE(dx * dx + dz * dz, 4);
    EXPECT_NE(dx * dx + dz * dz, 0);
    EXPECT_EQ(Actor(0)->m_Status.m_nMOV, 0) << "MOV restored";
}

TEST_F(GridCells, OpponentsWithinAndBeyondARadius)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    Place(1, 8, 9);  // a friend
    Place(8, 8, 10); // 2 away
    Place(9, 13, 8); // 5 away
    Place(10, 8, 7); // knocked out
    // At distance 1 this actor would raise the first count to 2 if knocked-out actors were
    // included.
    Actor(10)->Conditions() = kCondKO;
    EXPECT_EQ(m_battle->CountOpponentsInRange(Actor(0), 3.0f, false), 1);
    EXPECT_EQ(m_battle->CountOpponentsBeyond(Actor(0), 3.0f), 1);
    EXPECT_EQ(m_battle->CountOpponentsInRange(Actor(0), 2.0f, false), 1) << "the edge counts";
    EXPECT_EQ(m_battle->CountOpponentsInRange(Actor(8), 10.0f, false), 2) << "the party side";
}
