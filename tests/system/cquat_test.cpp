/*
 * Checks how quaternions are built, normalised, blended and compared, and how a vector turns about
 * an axis, against values worked out by hand. Quaternions are written x, y, z and then w. The
 * slerp tests build most of their ends with QuatFromAxisAngle and use QuatLerp as the yardstick:
 * distant ends must leave the straight blend, close ones must match it exactly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cquat.h"

namespace {

const float kPi = 3.14159265f;

TEST(CQuat, FromAxisAngleNormalisesAllFourTogether)
{
    ExpectQuatNear(QuatFromAxisAngle(CVector(0, 0, 1), kPi / 2),
                   CQuat(0, 0, 0.70710677f, 0.70710677f));
    // A longer axis turns further: about 126.9 degrees.
    const CQuat longAxis = QuatFromAxisAngle(CVector(0, 0, 2), kPi / 2);
    // The half angle gives (0, 0, 2 * 0.7071, 0.7071), whose length is 1.5811. Dividing by it
    // yields 0.8944 and 0.4472, so the axis length changes the angle instead of cancelling out.
    ExpectQuatNear(longAxis, CQuat(0, 0, 0.8944272f, 0.4472136f));
    EXPECT_NEAR(2 * std::acos(longAxis.w) * 180 / kPi, 126.87f, 0.01f);
    ExpectQuatNear(QuatFromAxisAngle(CVector(0, 0, 0), 0), CQuat(0, 0, 0, 1), 0);
}

TEST(CQuat, NormalizeLeavesAZeroQuaternionAlone)
{
    CQuat zero(0, 0, 0, 0);
    zero.Normalize();
    ExpectQuatNear(zero, CQuat(0, 0, 0, 0), 0);
    CQuat nan(NAN, 0, 0, 1);
    nan.Normalize();
    // A NaN length must not be divided by: w would turn into NaN too, but it has to stay 1.
    EXPECT_EQ(nan.w, 1.0f);
    CQuat q(0, 3, 0, 4);
    ExpectQuatNear(q.Normalize(), CQuat(0, 0.6f, 0, 0.8f));
}

TEST(CQuat, LerpNormalisesAndKeepsAZeroResult)
{
    const CQuat a(0, 0, 0, 1);
    const CQuat b(0, 0, 1, 0);
    ExpectQuatNear(QuatLerp(a, b, 0.5f), CQuat(0, 0, 0.70710677f, 0.70710677f));
    // Halfway between opposite quaternions every component is 0, so there is no length to divide
    // by and the zero comes back as it is.
    ExpectQuatNear(QuatLerp(CQuat(1, 0, 0, 0), CQuat(-1, 0, 0, 0), 0.5f), CQuat(0, 0, 0, 0), 0);
}

TEST(CQuat, SlerpFollowsTheArcAndTheShorterWay)
{
    const CQuat a = QuatFromAxisAngle(CVector(0, 0, 1), 0);
    const CQuat b = QuatFromAxisAngle(CVector(0, 0, 1), kPi / 2);
    const CQuat at45 = QuatFromAxisAngle(CVector(0, 0, 1), kPi / 4);
    ExpectQuatNear(QuatSlerp(a, b, 0.5f), at45);
    ExpectQuatNear(QuatSlerp(a, b, 0.0f), a);
    ExpectQuatNear(QuatSlerp(a, b, 1.0f), b);
    // A quarter of the way lies on the arc, which a normalised blend misses.
    const CQuat at22 = QuatFromAxisAngle(CVector(0, 0, 1), kPi / 8);
    ExpectQuatNear(QuatSlerp(a, b, 0.25f), at22, 1e-6f);
    // The blend's z is 0.1768 / 0.9435 = 0.1874, while the arc's is sin(11.25 degrees) = 0.1951.
    EXPECT_GT(std::fabs(QuatLerp(a, b, 0.25f).z - at22.z), 1e-3f);

    // The negated end is the same rotation: take the short way to it.
    const CQuat negB(-b.x, -b.y, -b.z, -b.w);
    ExpectQuatNear(QuatSlerp(a, negB, 0.5f), at45);

    // q and -q: the second is negated and the linear branch gives q.
    const CQuat q = QuatFromAxisAngle(CVector(1, 2, 3), 1.0f);
    ExpectQuatNear(QuatSlerp(q, CQuat(-q.x, -q.y, -q.z, -q.w), 0.5f), q);
}

TEST(CQuat, SlerpBlendsCloseRotationsLinearly)
{
    const CQuat a(0, 0, 0, 1);
    // Cosines on either side of 0.9825.
    const float closeHalf = std::acos(0.99f);
    const float farHalf = std::acos(0.98f);
    const CQuat close(0, 0, std::sin(closeHalf), std::cos(closeHalf));
    const CQuat far(0, 0, std::sin(farHalf), std::cos(farHalf));

    const CQuat linear = QuatLerp(a, close, 0.25f);
    const CQuat got = QuatSlerp(a, close, 0.25f);
    // Exact equality is meant here: a cosine of 0.99 is above the limit, so slerp has to give the
    // very result of QuatLerp.
    EXPECT_EQ(got.z, linear.z);
    EXPECT_EQ(got.w, linear.w);

    const CQuat arc = QuatSlerp(a, far, 0.25f);
    EXPECT_NEAR(arc.z, std::sin(farHalf * 0.25f), 1e-6f);
    EXPECT_NEAR(arc.w, std::cos(farHalf * 0.25f), 1e-6f);
}

TEST(CQuat, NearlyEqualRelIsRelativeToTheSecondValue)
{
    const struct {
        CQuat a;
        CQuat b;
        float t;
        bool equal;
    } cases[] = {
        {{0.0005f, 0, 0, 1}, {0, 0, 0, 1}, 0.01f, true},
        {{0, 0, 0, 1}, {0.0005f, 0, 0, 1}, 0.01f, false},
        {{0, 0, 0, 1.009f}, {0, 0, 0, 1}, 0.01f, true},
        {{0, 0, 0, 1.011f}, {0, 0, 0, 1}, 0.01f, false},
        {{0, 0, 0, 200}, {0, 0, 0, 198.5f}, 0.01f, true},
        {{0, 0, 0, 201}, {0, 0, 0, 198.5f}, 0.01f, false},
        {{0.3f, 0, 0, 0}, {0.3009f, 0, 0, 0}, 0.01f, true},
        {{0.3f, 0, 0, 0}, {0.302f, 0, 0, 0}, 0.01f, false},
    };
    // The first two rows hold the same pair in swapped order with opposite results, so the order
    // of the arguments matters. For 200 against 198.5 the difference of 1.5 is within 1% of 198.5,
    // which is 1.985; for 201 it is 2.5 and fails.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.NearlyEqualRel(c.b, c.t), c.equal)
            << c.a.x << " " << c.a.w << " vs " << c.b.x << " " << c.b.w;
    }
}

TEST(CQuat, RotateAxisTurnsAgainstTheRightHandRule)
{
    CVector p(1, 0, 0, 6);
    p.RotateAxis(CVector(0, 0, 1), kPi / 2);
    // The right-hand rule would take +x to +y; here it goes to -y. The fourth component, 6, must
    // come through the turn unchanged.
    ExpectVec4Near(p, 0, -1, 0, 6);
    CVector q(0, 0, 5);
    q.RotateAxis(CVector(1, 0, 0), kPi / 2);
    ExpectVec3Near(q, 0, 5, 0);
}

} // namespace
