/*
 * Checks the positions and headings that the battle works out on the ground plane, where x and z
 * run along the grid and y is the height. The tests place actors, call one query or placement, and
 * compare the vector it returns or the bodies it moved. The last two look at body slots instead:
 * which extra actors count as visible, and which texture slots are queued for release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/battle_grid_fixture.h"

namespace {

using Geometry = BattleGridTest;

} // namespace

TEST_F(Geometry, ApproachStopsInQuarterStepsBeyondTheRadius)
{
    struct Case {
        float radius;
        float distance; // from the target, toward the attacker
    };
    // The distances follow from rounding the radius up to a quarter and adding one more quarter:
    // 1.1 goes to 1.25 and then 1.5, while 1.0 is already a quarter step and gives 1.25.
    const Case cases[] = {{1.0f, 1.25f}, {1.1f, 1.5f}, {0.0f, 0.25f}};
    Place(0, 2, 5);
    Place(1, 5, 5);
    for (const Case& c : cases) {
        CVector out;
        m_battle->GetApproachPoint(&out, Actor(0), Actor(1), c.radius);
        // The attacker stands at x = 2 and the target at x = 5, so the point lies on the lower
        // side: radius 1 gives 5 - 1.25 = 3.75.
        EXPECT_FLOAT_EQ(out.x, 5.0f - c.distance) << "radius " << c.radius;
        EXPECT_FLOAT_EQ(out.z, 5.0f);
    }
    // With both actors on one point there is no direction to step along.
    Place(0, 5, 5);
    CVector out;
    m_battle->GetApproachPoint(&out, Actor(0), Actor(1), 1.0f);
    EXPECT_EQ(out.x, 5.0f) << "one point: the target's position";
    EXPECT_EQ(out.z, 5.0f);
}

TEST_F(Geometry, TargetsCentreOrTheTargetCell)
{
    // No targets are set yet, so the centre falls back to the target cell, whose second number
    // becomes z.
    Actor(0)->m_anTargetCell[0] = 4;
    Actor(0)->m_anTargetCell[1] = 7;
    CVector out;
    m_battle->GetTargetsCentre(&out, Actor(0), false);
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.z, 7.0f);

    Place(1, 2, 2);
    Place(2, 4, 6);
    // Only body 2 has a raised centre, so the mean height is (0 + 2) / 2 = 1, beside (2 + 4) / 2 =
    // 3 for x and (2 + 6) / 2 = 4 for z.
    m_bodies[2].m_vCentre = CVector(0, 2, 0);
    SetTargets(0, {1, 2});
    m_battle->GetTargetsCentre(&out, Actor(0), false);
    EXPECT_FLOAT_EQ(out.x, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 4.0f);
    // With the last argument true the result is put on the ground, whatever the height of the
    // bodies.
    m_battle->GetTargetsCentre(&out, Actor(0), true);
    EXPECT_EQ(out.y, 0.0f);
}

TEST_F(Geometry, TurnSideCountsUpwardFromTheFacing)
{
    struct Case {
        float facing, pointAngle;
        int32_t side;
    };
    // Side 1 means the shorter turn goes upward and 0 downward, also across 360: from 350 to 10 is
    // +20. From 90, the angle 260 is +170 and gives 1, but 280 is +190, which is shorter as -170
    // and gives 0. Equal angles give 2.
    const Case cases[] = {{350, 10, 1}, {10, 350, 0}, {0, 0, 2}, {90, 260, 1}, {90, 280, 0}};
    Place(0, 8, 8);
    for (const Case& c : cases) {
        Actor(0)->m_fFacing = c.facing;
        const float a = c.pointAngle * 3.14159265f / 180.0f;
        // Angle 0 lies along +z, 90 along +x.
        const CVector point(8.0f + 4.0f * std::sin(a), 0.0f, 8.0f + 4.0f * std::cos(a));
        EXPECT_EQ(m_battle->GetTurnSide(Actor(0), point), c.side)
            << "facing " << c.facing << " point " << c.pointAngle;
    }
    EXPECT_EQ(m_battle->GetTurnSideToTarget(Actor(0)), 2) << "no move target";
}

TEST_F(Geometry, FormationMovesEightTargetsByTheirParity)
{
    Place(0, 8, 8);
    for (int n = 1; n <= 9; ++n) {
        Place(n, 0, 0);
        m_bodies[n].m_fYaw = 45.0f;
    }
    // Actor 0 is in its own target list and is skipped, so the first table entry goes to target 1.
    SetTargets(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); // nine others: the odd table
    m_battle->PlaceFormation(Actor(0));
    // Offsets in x and z from the actor at (8, 8), in target order; target 3, for instance, goes
    // to (8, 5.5).
    const float expected[8][2] = {{-2, 2},  {2, 2},     {0, -2.5f}, {2, -2},
                                  {-2, -2}, {-2.5f, 0}, {2.5f, 0},  {0, 2.5f}};
    for (int j = 0; j < 8; ++j) {
        EXPECT_FLOAT_EQ(Pos(j + 1).x, 8.0f + expected[j][0]) << "target " << j + 1;
        EXPECT_FLOAT_EQ(Pos(j + 1).z, 8.0f + expected[j][1]) << "target " << j + 1;
        EXPECT_EQ(m_bodies[j + 1].m_fYaw, 0.0f);
    }
    EXPECT_EQ(Pos(9).x, 0.0f) << "a ninth target stays";
    EXPECT_EQ(m_bodies[9].m_fYaw, 45.0f);
    EXPECT_EQ(Pos(0).x, 8.0f);

    SetTargets(0, {1, 2});
    m_battle->PlaceFormation(Actor(0));
    // The odd table would put target 1 at x = 6 and target 2 at z = 10, so these two values tell
    // the tables apart.
    EXPECT_FLOAT_EQ(Pos(1).x, 10.0f) << "two others: the even table";
    EXPECT_FLOAT_EQ(Pos(2).z, 6.0f);
}

TEST_F(Geometry, ActionPositionByMode)
{
    struct Case {
        uint8_t mode;
        float x, z;
    };
    // Stored (1, grid y 0); the actor stands at (8, 8) facing 90, target
    // cell (3, 4).
    const Case cases[] = {{0, 8, 7}, {1, 1, 0}, {2, 4, 4}};
    Place(0, 8, 8);
    m_bodies[0].m_fYaw = 90.0f;
    Actor(0)->m_anTargetCell[0] = 3;
    Actor(0)->m_anTargetCell[1] = 4;
    for (const Case& c : cases) {
        // Mode 0 turns the stored vector by the actor's facing and adds the actor's place: (1, 0)
        // at 90 degrees becomes (0, -1), giving (8, 7). Mode 1 returns the stored vector as it is.
        // Mode 2 adds it to the target cell: (3 + 1, 4 + 0).
        m_battle->SetActionState(Actor(0), 1.0f, 0.0f, c.mode);
        CVector out;
        m_battle->GetActionPosition(&out, Actor(0));
        EXPECT_NEAR(out.x, c.x, 1e-4f) << "mode " << int(c.mode);
        EXPECT_NEAR(out.z, c.z, 1e-4f) << "mode " << int(c.mode);
    }
    m_battle->SetActionState(Actor(0), 1.0f, 2.0f, 0);
    CVector out;
    // Mode 0 would need an actor's place and facing, so without one the vector comes back
    // unturned.
    m_battle->GetActionPosition(&out, nullptr);
    EXPECT_EQ(out.x, 1.0f) << "no actor: the stored vector";
    EXPECT_EQ(out.z, 2.0f);
}

TEST_F(Geometry, ExtraActorsVisibleWhenPresentAndShown)
{
    Place(20, 1, 1);
    Place(22, 2, 2);
    // Extra number n is body 20 + n, so this hides extra 2 although it is placed.
    m_bodies[22].m_wFlags = 0x80;
    EXPECT_EQ(m_battle->IsExtraVisible(0), 1);
    EXPECT_EQ(m_battle->IsExtraVisible(1), 0) << "an empty slot";
    EXPECT_EQ(m_battle->IsExtraVisible(2), 0) << "hidden";
    EXPECT_EQ(m_battle->IsExtraVisible(3), 0);
    // Adding 20 to -21 would give body -1, so a negative number has to be refused before the
    // lookup.
    EXPECT_EQ(m_battle->IsExtraVisible(-21), 0);
}

TEST_F(Geometry, ReleaseChrWorkKeepsTheMaskedSlots)
{
    for (int i = 0; i < 10; ++i) {
        // The slot number goes into the high bits and 100 + i into the low ones, so each released
        // value shows which slot it came from.
        m_bodies[4].m_anChrTex[i] = (i << 20) | (100 + i);
    }
    m_bodies[4].m_anChrTex[5] = -1;
    // Mask 0x3 keeps slots 0 and 1, and slot 5 is empty, so 10 - 2 - 1 = 7 slots are released.
    // Slot 9 is the last of them and lands in entry 6 of the pending list.
    const std::string log = LogOf([&] { m_battle->ReleaseChrWork(4, 0x3); });
    EXPECT_EQ(Count(log, "CBattle::ReleaseChrWork 4"), 1);
    EXPECT_EQ(Count(log, "> ReleaseChrAtode ch=1"), 7) << log;
    EXPECT_EQ(m_battle->m_anReleaseCount[CBattle::kPendingCount + 1], 7);
    EXPECT_EQ(m_battle->m_aanPendingRelease[1][6][0], (9 << 20) | 109);
    EXPECT_EQ(m_battle->m_aanPendingRelease[1][6][1], 9);
    EXPECT_EQ(m_bodies[4].m_anChrTex[0], 100);
    EXPECT_EQ(m_bodies[4].m_anChrTex[1], (1 << 20) | 101);
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(m_bodies[4].m_anChrTex[i], -1) << "slot " << i;
    }

    m_bodies[5].m_anChrTex[0] = 7;
    m_bodies[5].m_wFlags = 0x80;
    m_battle->ReleaseChrWork(5, 0);
    EXPECT_EQ(m_bodies[5].m_anChrTex[0], 7) << "a hidden body releases nothing";
    EXPECT_EQ(Count(LogOf([&] { m_battle->ReleaseChrWork(23, 0); }), "ReleaseChrWork 23"), 0);
}
