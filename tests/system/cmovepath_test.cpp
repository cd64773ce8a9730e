/*
 * Checks how a path of up to four points is built and sampled. PathOf clears a path, appends the
 * points and only then computes the parameters, since the length and the shares depend on the
 * complete list. GetPoint afterwards maps t from 0 to 1 onto the curve by share of the travelled
 * length. The remaining cases pin the edges: a surplus point, zero length, too few points and an
 * invalid count.
 */
#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cmovepath.h"

namespace {

CMovePath PathOf(std::initializer_list<CVector> points)
{
    CMovePath path;
    path.Clear();
    for (const CVector& p : points) {
        path.AddPoint(p);
    }
    path.ComputeParams();
    return path;
}

TEST(CMovePath, HoldsAtMostFourPoints)
{
    CMovePath path = PathOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // The fifth point arrives at a full path and is dropped: the end stays at x = 3, not 50.
    path.AddPoint(CVector(50, 0, 0));
    EXPECT_EQ(path.m_count, 4);
    EXPECT_FLOAT_EQ(path.GetLength(), 3.0f);
    CVector out;
    path.GetPoint(out, 1.0f);
    ExpectVec3Near(out, 3, 0, 0, 0);
}

TEST(CMovePath, ParametersAreRunningShares)
{
    CMovePath path = PathOf({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    EXPECT_FLOAT_EQ(path.GetLength(), 7.0f);
    EXPECT_EQ(path.m_param[0], 0.0f);
    EXPECT_FLOAT_EQ(path.m_param[1], 3.0f / 7.0f);
    EXPECT_EQ(path.m_param[2], 1.0f);
    EXPECT_EQ(PathOf({{5, 5, 5}}).GetLength(), 0.0f);
}

TEST(CMovePath, CurvePassesThroughItsPoints)
{
    // Both steps are 2 long, so the middle point sits at t = 0.5 and t = 0.25 is halfway along the
    // first segment. There w is 2, the plain average of 0 and 4, while x and y follow the curve.
    const CMovePath path = PathOf({{0, 0, 0, 0}, {2, 0, 0, 4}, {2, 2, 0, 8}});
    const struct {
        float t;
        CVector want;
    } cases[] = {
        {0.0f, {0, 0, 0, 0}},
        {0.25f, {1.25f, -0.25f, 0, 2}}, // Hermite with tangents (2, 0) and (0, 2)
        {0.5f, {2, 0, 0, 4}},
        {0.75f, {2, 1, 0, 6}}, // the last segment's tangents are its own step
        {1.0f, {2, 2, 0, 8}},
        {3.0f, {2, 2, 0, 8}},
    };
    for (const auto& c : cases) {
        CVector out;
        path.GetPoint(out, c.t);
        ExpectVec4Near(out, c.want.x, c.want.y, c.want.z, c.want.w);
    }
}

TEST(CMovePath, TwoPointsMakeAStraightLine)
{
    const CMovePath path = PathOf({{1, 1, 1}, {5, -3, 9}});
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f}) {
        CVector out;
        path.GetPoint(out, t);
        ExpectVec3Near(out, 1 + 4 * t, 1 - 4 * t, 1 + 8 * t);
    }
}

TEST(CMovePath, CoincidentPointsAnswerTheLastPoint)
{
    // The points differ only in w, so w = 3 in the result shows that the last one was chosen.
    const CMovePath path = PathOf({{4, 4, 4, 1}, {4, 4, 4, 2}, {4, 4, 4, 3}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path.m_param[i], 0.0f);
    }
    for (float t : {0.0f, 0.5f, 1.0f}) {
        CVector out;
        path.GetPoint(out, t);
        ExpectVec4Near(out, 4, 4, 4, 3, 0);
    }
}

TEST(CMovePath, FewerThanTwoPointsWriteNothing)
{
    CVector out(7, 7, 7, 7);
    PathOf({{1, 2, 3}}).GetPoint(out, 0.5f);
    ExpectVec4Near(out, 7, 7, 7, 7, 0);

    // A corrupt count from a stored record is treated as no path.
    CMovePath bad = PathOf({{0, 0, 0}, {1, 0, 0}});
    bad.m_count = 1000;
    bad.GetPoint(out, 0.5f);
    ExpectVec4Near(out, 7, 7, 7, 7, 0);
    bad.AddPoint(CVector(1, 1, 1));
    EXPECT_EQ(bad.m_count, 1000);
}

} // namespace
