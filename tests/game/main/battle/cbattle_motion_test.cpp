/*
 * Checks the ways a battle moves an actor over the grid: straight moves, turns, knock-backs,
 * jumps, orbits and walks along a route. Each motion has a Start call that fixes destination and
 * duration, and a Step call that advances it by one frame of m_fFrameTime; the tests loop on the
 * step's result until the motion ends. Most steps return 0 while running and 1 when done, but
 * StepJump returns 1 while the actor is in the air. Positions are grid cells, with x as the column
 * and z as the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/battle_grid_fixture.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

// 17 rows of 17 open cells. Tests that need walls change a copy and load that, so the shared field
// stays open.
const std::vector<std::string> kOpenField(17, ".................");

// Actor 0 stands in the middle of the field with MOV 30, a value the knock-back test expects to
// find again afterwards.
class Motion : public BattleGridTest {
protected:
    void SetUp() override
    {
        BattleGridTest::SetUp();
        LoadRows(kOpenField);
        Place(0, 8, 8);
        Actor(0)->m_Status.m_nMOV = 30;
    }
};

} // namespace

TEST_F(Motion, StraightMoveOfSpeedZeroTakesOneMillisecond)
{
    // Speed 0 gives no usable travel time, so the duration becomes 1 ms and the first step already
    // arrives.
    m_battle->StartStraightMove(Actor(0), CVector(12, 0, 8), 0.0f);
    EXPECT_EQ(Actor(0)->m_dwMoveDuration, 1u);
    EXPECT_EQ(m_battle->StepStraightMove(Actor(0)), 1);
    EXPECT_EQ(Pos(0).x, 12.0f);

    // 4 cells at 2 cells per second take 2000 ms. One frame of 33 ms covers 4 x 33 / 2000 = 0.066,
    // so x becomes 12.066.
    m_battle->StartStraightMove(Actor(0), CVector(16, 0, 8), 2.0f);
    EXPECT_EQ(Actor(0)->m_dwMoveDuration, 2000u);
    EXPECT_EQ(m_battle->StepStraightMove(Actor(0)), 0);
    EXPECT_NEAR(Pos(0).x, 12.0f + 4.0f * 33.0f / 2000.0f, 1e-4f);
}

TEST_F(Motion, TurnsTakeTheShortWayAtTheirSpeed)
{
    struct Case {
        float from, to, speed;
        float turnFrom, turnTo, duration;
    };
    // One end of the turn is raised by 360 when that makes the way shorter: 10 to 350 runs down
    // from 370 to 350, and 350 to 10 runs up to 370, 20 degrees each instead of 340. At 180
    // degrees per second that is about 111 ms.
    const Case cases[] = {
        {10, 350, 180, 370, 350, 20.0f / 180.0f * 1000.0f},
        {350, 10, 180, 350, 370, 20.0f / 180.0f * 1000.0f},
        {0, 90, 180, 0, 90, 500},
    };
    m_battle->m_fFrameTime = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        m_battle->SetFacing(Actor(0), c.from);
        m_battle->StartTurn(Actor(0), c.to, c.speed);
        EXPECT_FLOAT_EQ(Actor(0)->m_fTurnFrom, c.turnFrom);
        EXPECT_FLOAT_EQ(Actor(0)->m_fTurnTo, c.turnTo);
        EXPECT_FLOAT_EQ(Actor(0)->m_fTurnDuration, c.duration);
        // Starts at 1 because the call that ends the loop is a step too. With frames of 100 ms, a
        // turn of 111 ms takes 2 steps and one of 500 ms takes 5.
        int steps = 1;
        while (m_battle->StepTurn(Actor(0), false) == 0) {
            const float facing = Actor(0)->m_fFacing;
            // A turn the long way round would leave this interval, even if it ended at the right
            // angle.
            EXPECT_GE(facing, std::min(c.turnFrom, c.turnTo));
            EXPECT_LE(facing, std::max(c.turnFrom, c.turnTo));
            ++steps;
        }
        EXPECT_EQ(steps, static_cast<int>(std::ceil(c.duration / 100.0f)));
        // The final facing is not brought back below 360: the second case ends at 370, and the
        // body's yaw holds the same value.
        EXPECT_FLOAT_EQ(Actor(0)->m_fFacing, c.turnTo);
        EXPECT_FLOAT_EQ(m_bodies[0].m_fYaw, c.turnTo);
    }
    m_battle->StartTurn(Actor(0), 45.0f, 0.0f);
    EXPECT_FLOAT_EQ(Actor(0)->m_fFacing, 45.0f) << "speed 0 turns at once";
    EXPECT_EQ(m_battle->StepTurn(Actor(0), true), 1);
}

TEST_F(Motion, KnockBackStopsBeforeWallsAndOtherActors)
{
    struct Case {
        float angle;
        const char* wall; // cells of row 8 right of the actor, from column 9
        float x, z;
    };
    // Angle 0 pushes toward +z, 90 toward +x and 225 toward lower x and z. A push of 3 from (8, 8)
    // ends at x 11 in the open, at 10 before a wall in column 11, and does not move at all with a
    // wall in column 9. The fourth case has the same walls, but they lie off its path.
    const Case cases[] = {
        {90, "...", 11, 8}, {90, "..#", 10, 8}, {90, "###", 8, 8},
        {0, "###", 8, 11},  {225, "...", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.wall);
        std::vector<std::string> rows = kOpenField;
        for (int i = 0; i < 3; ++i) {
            rows[8][9 + i] = c.wall[i];
        }
        // The field is loaded again for each case, and the actor put back on (8, 8), since the
        // case before moved it.
        LoadRows(rows);
        Place(0, 8, 8);
        m_battle->StartKnockBack(Actor(0), c.angle, 3, 200);
        EXPECT_EQ(Actor(0)->m_vDestination.x, c.x);
        EXPECT_EQ(Actor(0)->m_vDestination.z, c.z);
        EXPECT_EQ(Actor(0)->m_Status.m_nMOV, 30) << "MOV restored";
        int steps = 0;
        // Only unfinished steps are counted: six frames make 198 ms, and the seventh passes 200
        // and ends the push.
        while (m_battle->StepKnockBack(Actor(0)) == 0) {
            ++steps;
        }
        EXPECT_EQ(steps, 6) << "200 ms in 33 ms frames";
        EXPECT_EQ(Pos(0).x, c.x);
        EXPECT_EQ(Pos(0).z, c.z);
        // The end of a push is marked in the duration field itself, by a reserved value, along
        // with clearing flag 0x10.
        EXPECT_EQ(Actor(0)->m_dwMoveDuration, CBattle::kNoKnockBack);
        EXPECT_EQ(Actor(0)->m_wFlags2 & 0x10, 0);
    }
}

TEST_F(Motion, KnockBackOfDurationZeroEndsAtOnce)
{
    m_battle->StartKnockBack(Actor(0), 270, 2, 0);
    // 270 points toward lower x, so 2 cells from 8 give 6, and the actor is there before any step
    // has run.
    EXPECT_EQ(Pos(0).x, 6.0f);
    EXPECT_EQ(Actor(0)->m_byKnockBack, 0);
    EXPECT_EQ(Actor(0)->m_wFlags2 & 0x10, 0);
    EXPECT_EQ(m_battle->StepKnockBack(Actor(0)), 1);

    m_battle->StartKnockBack(Actor(0), 90, 2, -1);
    EXPECT_EQ(m_battle->StepKnockBack(Actor(0)), 1) << "none running";
    EXPECT_EQ(Pos(0).x, 6.0f);
}

TEST_F(Motion, JumpIsInTheAirUntilItLandsAtTheDestination)
{
    const CVector destination(12, 0, 8);
    const uint32_t duration = m_battle->StartJump(Actor(0), destination, 2.0f, 1.0f);
    // Time to climb 2 units under gravity: the take-off speed is sqrt(2 x 9.81 x 2) = 6.26, and
    // divided by 9.81 that is 0.639 s. The fall to the same height takes as long, so the whole
    // jump lasts 1277 ms.
    const float rise = std::sqrt(2.0f * 9.81f * 2.0f) / 9.81f;
    EXPECT_EQ(duration, static_cast<uint32_t>(2.0f * rise * 1000.0f));
    float highest = 0.0f;
    int steps = 0;
    while (m_battle->StepJump(Actor(0), 1.0f) == 1) {
        highest = std::max(highest, Pos(0).y);
        // Ends the test if the jump never lands, instead of looping forever.
        ASSERT_LT(++steps, 100);
    }
    // The apex usually falls between two frames, hence the tolerance.
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    EXPECT_EQ(Pos(0).x, destination.x);
    EXPECT_EQ(Pos(0).y, 0.0f);

    // A landing above the apex has no fall: only the rise counts.
    const uint32_t up = m_battle->StartJump(Actor(0), CVector(12, 5, 8), 2.0f, 1.0f);
    EXPECT_EQ(up, static_cast<uint32_t>(rise * 1000.0f));
    EXPECT_EQ(m_battle->StartJump(Actor(0), destination, 2.0f, 0.0f), 0u) << "no gravity";
}

TEST_F(Motion, OrbitKeepsItsRadius)
{
    Place(0, 10, 8);
    // An orbit of 0 degrees is refused, and the actor can still start a real one afterwards.
    EXPECT_FALSE(m_battle->StartOrbit(Actor(0), 8, 0, 8, 0, 2));
    ASSERT_TRUE(m_battle->StartOrbit(Actor(0), 8, 0, 8, 90, 2));
    // A quarter circle of radius 2 is 3.1416 long; at 2 units per second that is 1570.8 ms, cut to
    // 1570.
    EXPECT_EQ(Actor(0)->m_dwMoveDuration, 1570u);
    int steps = 0;
    while (m_battle->StepOrbit(Actor(0)) == 0) {
        const float r = std::hypot(Pos(0).x - 8.0f, Pos(0).z - 8.0f);
        ASSERT_NEAR(r, 2.0f, 1e-4f);
        ASSERT_LT(++steps, 100);
    }
    EXPECT_NEAR(Pos(0).x, 8.0f, 1e-4f);
    EXPECT_NEAR(Pos(0).z, 6.0f, 1e-4f);
}

TEST_F(Motion, RouteWalkVisitsEachRouteCellThenFacesItsTarget)
{
    std::vector<std::string> rows = kOpenField;
    // A wall over columns 4 to 11 blocks the straight way from row 8 to row 3, so the route has to
    // go round one of its ends.
    rows[6] = "....########.....";
    LoadRows(rows);
    Place(0, 8, 8);
    Place(1, 12, 2);
    BtChrWork* a = Actor(0);
    a->m_Status.m_nMOV = 30;
    a->m_wWalkSpeed = 10;
    a->m_wMoveTarget = 1;
    m_battle->m_fFrameTime = 150.0f; // one leg of at most 141 ms a step
    m_battle->StartRouteMove(a, CVector(8, 0, 3));
    ASSERT_GT(a->m_nRouteLength, 2);
    std::vector<CVector> cells;
    // The route is stored from its end to its start, so reading it backwards gives the cells in
    // walking order.
    for (int i = a->m_nRouteLength - 1; i >= 0; --i) {
        cells.emplace_back(a->m_aanRoute[i][0], 0.0f, a->m_aanRoute[i][1]);
    }
    cells.insert(cells.begin(), CVector(8, 0, 8)); // the start cell came first
    size_t reached = 0;
    int result = 0;
    // The body runs only for unfinished steps, and each of these must stand exactly on the next
    // cell of the list.
    while ((result = m_battle->StepRouteMove(a)) == 0) {
        ASSERT_LT(reached, cells.size());
        EXPECT_EQ(Pos(0).x, cells[reached].x) << "cell " << reached;
        EXPECT_EQ(Pos(0).z, cells[reached].z) << "cell " << reached;
        ++reached;
    }
    EXPECT_EQ(reached, cells.size() - 1) << "the last leg ends in the arriving step";
    EXPECT_EQ(Pos(0).x, 8.0f);
    EXPECT_EQ(Pos(0).z, 3.0f);
    // On arrival the actor at (8, 3) turns to actor 1 at (12, 2). The angle takes the z difference
    // first, -1, and then the x difference, 4.
    EXPECT_FLOAT_EQ(a->m_fFacing, CYr6Calc::AngleDeg2D(2.0f - 3.0f, 12.0f - 8.0f));
    EXPECT_EQ(m_bodies[0].m_vSavedPos.z, 3.0f);
}

TEST_F(Motion, UnreachableDestinationLeavesTheActorWhereItStands)
{
    std::vector<std::string> rows = kOpenField;
    // Cell (3, 3) is open itself but walled in on all eight sides, so it is a valid cell that no
    // route reaches.
    rows[2] = "..###............";
    rows[3] = "..#.#............";
    rows[4] = "..###............";
    LoadRows(rows);
    Place(0, 8, 8);
    Actor(0)->m_wWalkSpeed = 10;
    const std::string log =
        Capture([&] { m_battle->StartRouteMove(Actor(0), CVector(3, 0, 3)); }).log;
    EXPECT_NE(log.find("キャラ[0] は[3][3]へ到達できない"), std::string::npos) << log;
    EXPECT_EQ(Actor(0)->m_nRouteLength, 0);
    // An empty route counts as already walked: the first step reports the end without moving the
    // actor.
    EXPECT_EQ(m_battle->StepRouteMove(Actor(0)), 1);
    EXPECT_EQ(Pos(0).x, 8.0f);
    EXPECT_EQ(Pos(0).z, 8.0f);
}

TEST_F(Motion, RouteSelectorOfAScriptPointTakesTheEndOfAMoveNextToTheFirstTarget)
{
    Place(1, 12, 2);
    BtChrWork* a = Actor(0);
    a->m_wWalkSpeed = 10;
    GiveReach(0, 1);
    a->m_awTarget[0] = 1;
    a->m_nTargetCount = 1;
    // The point goes in with a y offset of 1, which the result adds to the height of the route's
    // end.
    CVector p(0.0f, 1.0f, 0.0f);
    Capture([&] { m_battle->AddScriptPoint(a, a, 235, &p); });
    const CVector end = a->m_vDestination;
    EXPECT_FLOAT_EQ(p.x, end.x);
    EXPECT_FLOAT_EQ(p.y, end.y + 1.0f);
    EXPECT_FLOAT_EQ(p.z, end.z);
    // The route ends beside the target.
    EXPECT_LE(std::fabs(end.x - 12.0f), 1.5f) << end.x;
    EXPECT_LE(std::fabs(end.z - 2.0f), 1.5f) << end.z;
    EXPECT_FALSE(end.x == 12.0f && end.z == 2.0f) << "not on the target itself";
}
