/*
 * Checks the point, segment, triangle, box and plane queries of CVector and CPlane against values
 * small enough to work out by hand. Most tests run a table of points through one query, and
 * related queries share a row so that they must agree, such as a squared distance and its root.
 * Output vectors are filled with a marker value before many calls, which shows whether a query
 * wrote its result or left it alone. The tests share no state and can run in any order.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cplane.h"
#include "system/cvector.h"

namespace {

// The rows cover a foot inside the segment and one beyond each end. For (-4, 0, 4) the nearest
// point is the end a, so the offset is (-3, 0, 4) and the squared distance 9 + 16 = 25.
TEST(Geometry, DistanceToASegmentClampsToItsEnds)
{
    const CVector a(-1, 0, 0);
    const CVector b(1, 0, 0);
    const struct {
        CVector p;
        float distSq;
        CVector closest;
    } cases[] = {
        {{0, 1, 0}, 1.0f, {0, 0, 0}},
        {{3, 0, 0}, 4.0f, b},
        {{-4, 0, 4}, 25.0f, a},
        {{0.5f, 0, -2}, 4.0f, {0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p.x " << c.p.x << " p.z " << c.p.z);
        EXPECT_FLOAT_EQ(c.p.DistSqToSegment(a, b), c.distSq);
        CVector closest(9, 9, 9);
        EXPECT_FLOAT_EQ(c.p.ClosestOnSegmentSq(a, b, closest), c.distSq);
        ExpectVec3Near(closest, c.closest.x, c.closest.y, c.closest.z);
        // Back to the marker, so the second query cannot pass on the point the first one left
        // behind.
        closest.Set3(9, 9, 9);
        EXPECT_FLOAT_EQ(c.p.ClosestOnSegment(a, b, closest), std::sqrt(c.distSq));
        ExpectVec3Near(closest, c.closest.x, c.closest.y, c.closest.z);
    }
}

// Both ends are equal, so the segment has length 0 and a projection onto it would divide by zero.
// The queries must fall back to the start: only z differs, by 4, which gives 16 squared.
TEST(Geometry, DegenerateSegmentMeasuresToItsStart)
{
    const CVector a(1, 2, 3);
    const CVector p(1, 2, 7);
    CVector closest;
    EXPECT_FLOAT_EQ(p.ClosestOnSegmentSq(a, a, closest), 16.0f);
    ExpectVec3Near(closest, 1, 2, 3, 0);
    EXPECT_FLOAT_EQ(p.ClosestOnSegment(a, a, closest), 4.0f);
    EXPECT_FLOAT_EQ(p.DistSqToSegment(a, a), 16.0f);
}

// The large z values would swamp the result if they were counted: (3, 1, -9) is 2 and 1 away from
// the end (1, 0), so 4 + 1 = 5. The fourth row is a segment of length 0, and the last has its foot
// at (1, 1) on a slanted segment.
TEST(Geometry, TwoDimensionalSegmentIgnoresZ)
{
    const struct {
        CVector p;
        float ax, ay, bx, by;
        float distSq;
    } cases[] = {
        {{0, 1, 50}, -1, 0, 1, 0, 1.0f}, {{3, 1, -9}, -1, 0, 1, 0, 5.0f},
        {{-3, 0, 0}, -1, 0, 1, 0, 4.0f}, {{2, 2, 0}, 1, 1, 1, 1, 2.0f},
        {{0, 0, 0}, 0, 2, 2, 0, 2.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.p.DistSqToSegment2D(c.ax, c.ay, c.bx, c.by), c.distSq)
            << c.p.x << "," << c.p.y;
    }
}

// The point (2, 2, 0) lies exactly on the slanted edge, where x + y = 4, and counts as inside.
// Points at z 5 and -5 do too, because height above the triangle's plane is ignored.
TEST(Geometry, InTriangleCountsEdgesAndCornersAndProjects)
{
    const CVector a(0, 0, 0);
    const CVector b(4, 0, 0);
    const CVector c(0, 4, 0);
    const struct {
        CVector p;
        bool inside;
    } cases[] = {
        {a, true},
        {b, true},
        {c, true},
        {{2, 0, 0}, true},
        {{0, 2, 0}, true},
        {{2, 2, 0}, true},
        {{1, 1, 5}, true},
        {{1, 1, -5}, true},
        {{3, 3, 0}, false},
        {{-1, 1, 0}, false},
        {{1, -0.01f, 0}, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.p.InTriangle(a, b, c), k.inside) << k.p.x << "," << k.p.y << "," << k.p.z;
        // Swapping two corners turns the normal round; the answer must not depend on its
        // direction.
        EXPECT_EQ(k.p.InTriangle(a, c, b), k.inside) << "other winding";
    }
}

TEST(Geometry, InBoxIncludesItsFaces)
{
    const CVector min(-1, -2, -3);
    const CVector max(1, 2, 3);
    EXPECT_TRUE(CVector(1, 0, 0).InBox(min, max));
    EXPECT_TRUE(CVector(-1, -2, -3).InBox(min, max));
    EXPECT_TRUE(CVector(0, 2, 3).InBox(min, max));
    EXPECT_FALSE(CVector(0, 2.001f, 0).InBox(min, max));
    EXPECT_FALSE(CVector(0, 0, -3.5f).InBox(min, max));
}

TEST(Geometry, PlaneThroughThreePoints)
{
    CPlane plane;
    // Corners that run counterclockwise seen from +z give a normal towards -z, so a point at z = 5
    // has the signed distance -5.
    MakePlane(plane, CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0));
    EXPECT_EQ(plane.a, 0.0f);
    EXPECT_EQ(plane.b, 0.0f);
    EXPECT_EQ(plane.c, -1.0f);
    EXPECT_EQ(plane.d, 0.0f);
    EXPECT_FLOAT_EQ(plane.SignedDistance(CVector(0, 0, 5)), -5.0f);
    EXPECT_FLOAT_EQ(plane.AbsDistance(CVector(0, 0, 5)), 5.0f);

    // The first corner carries w = 3, and the normal's w must still come out as 0.
    ExpectVec4Near(TriangleNormal(CVector(0, 0, 0, 3), CVector(1, 0, 0), CVector(0, 1, 0)), 0, 0,
                   -1, 0, 0);

    // An unnormalised normal: distances are still in world units.
    CPlane raised;
    MakePlane(raised, CVector(0, 0, 2), CVector(3, 0, 2), CVector(0, 3, 2));
    EXPECT_FLOAT_EQ(raised.SignedDistance(CVector(7, 7, 10)), -8.0f);
    EXPECT_FLOAT_EQ(raised.AbsDistance(CVector(7, 7, -1)), 3.0f);
}

// A normal of length 0 gives no distance to divide by, so both queries answer -999999. It is
// negative even from AbsDistance, so a caller comparing it with an upper limit has to test for it
// first.
TEST(Geometry, PlaneWithoutNormalAnswersTheMarkerDistance)
{
    const CPlane none(0, 0, 0, 1);
    EXPECT_EQ(none.AbsDistance(CVector(1, 2, 3)), -999999.0f);
    EXPECT_EQ(none.SignedDistance(CVector(1, 2, 3)), -999999.0f);
}

// The plane is reached at start + t * u with t = 2 / u.z. The line query accepts every t, the
// segment query only those from 0 to 1: u.z = 4 gives 0.5 and hits both, u.z = 1 gives 2 and hits
// the line alone.
TEST(Geometry, LineAndSegmentCrossings)
{
    const CPlane floor(0, 0, 1, -2); // z = 2
    const CVector start(1, 1, 0, 7);
    const struct {
        CVector u;
        int line;
        int segment;
        CVector at;
    } cases[] = {
        {{0, 0, 4}, 1, 1, {1, 1, 2}},  // crossing halfway
        {{2, 0, 2}, 1, 1, {3, 1, 2}},  // exactly at the far end
        {{0, 0, 1}, 1, 0, {1, 1, 2}},  // beyond the far end
        {{0, 0, -1}, 1, 0, {1, 1, 2}}, // behind the start
        {{1, 1, 0}, 0, 0, {}},         // parallel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u.x << "," << c.u.y << "," << c.u.z);
        CVector out(-5, -5, -5, -5);
        EXPECT_EQ(floor.IntersectLine(out, start, c.u), c.line);
        // A hit writes x, y and z only: w keeps the marker -5 and does not take the 7 from start.
        if (c.line == 1) {
            ExpectVec4Near(out, c.at.x, c.at.y, c.at.z, -5);
        } else {
            ExpectVec4Near(out, -5, -5, -5, -5, 0);
        }
        // The line query may have written a crossing that the segment query rejects, so the marker
        // has to be restored first.
        out.Set4(-5, -5, -5, -5);
        EXPECT_EQ(floor.IntersectSegment(out, start, c.u), c.segment);
        if (c.segment == 1) {
            ExpectVec4Near(out, c.at.x, c.at.y, c.at.z, -5);
        } else {
            ExpectVec4Near(out, -5, -5, -5, -5, 0);
        }
    }
}

} // namespace
