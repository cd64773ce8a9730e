/*
 * Checks the matrix builders for object transforms and billboards by comparing them with products
 * of elementary matrices. Points are row vectors: translation sits in the last row, and the
 * leftmost factor of a product acts first, so scale comes before rotation and placement. The
 * trailing flag chooses the rotation axes, order and signs, and null pointers leave out the
 * matching part. The billboard builders other than MakeBillboardBasis take no view matrix, so
 * their expected values hold only while no camera has been set.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cyr6calc.h"

namespace {

const float kDeg = 0.0174533f;

CMatrix Garbage()
{
    CMatrix m;
    // Every float becomes about 3.4e38, so an element that a builder forgets to write cannot pass
    // for 0 or 1.
    std::memset(&m, 0x7F, sizeof(m));
    return m;
}

TEST(TransformBuilders, RotationChainsLeaveOutZeroAngles)
{
    CMatrix m = Garbage();
    ExpectMatrixNear(CYr6Calc::MakeRotYXZ(m, 0, 0, 0), MakeIdentityMatrix(), 0);
    m = Garbage();
    ExpectMatrixNear(CYr6Calc::MakeRotZXY(m, 0, 0, 0), MakeIdentityMatrix(), 0);

    // The first argument belongs to the last axis in the name: here 0.1 turns about Z, 0.2 about X
    // and 0.3 about Y. In MakeRotZXY the first is Y and the third is Z.
    CYr6Calc::MakeRotYXZ(m, 0.1f, 0.2f, 0.3f);
    ExpectMatrixNear(m, MakeRotateYMatrix(0.3f)
                            .Multiply(MakeRotateXMatrix(0.2f))
                            .Multiply(MakeRotateZMatrix(0.1f)));
    CYr6Calc::MakeRotZXY(m, 0.1f, 0.2f, 0.3f);
    ExpectMatrixNear(m, MakeRotateZMatrix(0.3f)
                            .Multiply(MakeRotateXMatrix(0.2f))
                            .Multiply(MakeRotateYMatrix(0.1f)));
    // With two angles at zero the result must equal the single rotation exactly, with no rounding
    // from further products.
    CYr6Calc::MakeRotYXZ(m, 0.1f, 0, 0);
    ExpectMatrixNear(m, MakeRotateZMatrix(0.1f), 0);
}

TEST(TransformBuilders, ElementaryWrappers)
{
    CMatrix m;
    ExpectMatrixNear(CYr6Calc::MakeRotY(m, 0.4f), MakeRotateYMatrix(0.4f), 0);
    ExpectMatrixNear(CYr6Calc::MakeRotZ(m, 0.4f), MakeRotateZMatrix(0.4f), 0);
    ExpectMatrixNear(CYr6Calc::MakeScale(m, 1, 2, 3), MakeScaleMatrix(1, 2, 3), 0);
    ExpectMatrixNear(CYr6Calc::MakeTranslate(m, 1, 2, 3), MakeTranslateMatrix(1, 2, 3), 0);
    ExpectMatrixNear(CYr6Calc::Invert(m, MakeTranslateMatrix(1, 2, 3)),
                     MakeTranslateMatrix(-1, -2, -3), 0);
}

TEST(TransformBuilders, ScaleRotateTranslate)
{
    const CVector two(2, 2, 2);
    const CVector position(1, 2, 3);
    CMatrix m = Garbage();
    CYr6Calc::MakeTransformSRT(m, &position, &two, nullptr, 0);
    // (1, 0, 0) is scaled to (2, 0, 0) and then moved to (3, 2, 3). Moving first would give (4, 4,
    // 6).
    ExpectVec3Near(TransformPoint(CVector(1, 0, 0), m), 3, 2, 3);

    ExpectMatrixNear(CYr6Calc::MakeTransformSRT(m, nullptr, nullptr, nullptr, 0),
                     MakeIdentityMatrix(), 0);

    // Flag 0: RotY(z) x RotX(y) x RotZ(x) of the angles in degrees.
    const CVector angles(10, 20, 30);
    CYr6Calc::MakeTransformSRT(m, &position, &two, &angles, 0);
    CMatrix want = MakeScaleMatrix(2, 2, 2)
                       .Multiply(MakeRotateYMatrix(30 * kDeg))
                       .Multiply(MakeRotateXMatrix(20 * kDeg))
                       .Multiply(MakeRotateZMatrix(10 * kDeg));
    want.Translate(1, 2, 3);
    ExpectMatrixNear(m, want);

    // Flag 1: RotZ(-z) x RotX(-y) x RotY(-x).
    CYr6Calc::MakeTransformSRT(m, nullptr, nullptr, &angles, 1);
    // The flag changes more than the signs: angles.x turns about Z under flag 0 but about Y under
    // flag 1, and angles.z the other way round. Angles prepared for one flag do not fit the other.
    ExpectMatrixNear(m, MakeRotateZMatrix(-30 * kDeg)
                            .Multiply(MakeRotateXMatrix(-20 * kDeg))
                            .Multiply(MakeRotateYMatrix(-10 * kDeg)));
}

TEST(TransformBuilders, LookDirBasis)
{
    CMatrix m;
    // The second row is the direction scaled to length 1, so its length of 2 drops out. The first
    // row is the direction crossed with +z, here (0, -1, 0), the third is fixed at -z, and the
    // last is the position.
    CYr6Calc::MakeLookDir(m, CVector(4, 5, 6), CVector(2, 0, 0));
    ExpectMatrixNear(m, MatrixOf({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 4, 5, 6, 1}));
    CYr6Calc::MakeLookDir(m, CVector(0, 0, 0), CVector(0, 3, 0));
    ExpectMatrixNear(m, MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
}

TEST(TransformBuilders, DirectionTransform)
{
    const CVector zero(0, 0, 0);
    CMatrix m = Garbage();
    // With no scale, zero angles and a zero direction the result is a plain identity; even the
    // position (7, 8, 9) is not applied.
    CYr6Calc::MakeDirTransform(m, CVector(7, 8, 9), nullptr, zero, zero, 0);
    ExpectMatrixNear(m, MakeIdentityMatrix(), 0);

    // S x R x LookDir.
    const CVector scale(1, 2, 3);
    const CVector angles(0, 0, 90);
    const CVector position(4, 5, 6);
    const CVector direction(1, 0, 0);
    CYr6Calc::MakeDirTransform(m, position, &scale, angles, direction, 0);
    CMatrix look;
    // The position comes in through the look matrix, the last factor, so it is neither scaled nor
    // turned.
    CYr6Calc::MakeLookDir(look, position, direction);
    ExpectMatrixNear(
        m, MakeScaleMatrix(1, 2, 3).Multiply(MakeRotateYMatrix(90 * kDeg)).Multiply(look));
}

TEST(TransformBuilders, TiltAlwaysLeansTenDegrees)
{
    const CVector position(1, 2, 3);
    // MakeTiltTransform builds on what m already holds, so m needs valid contents first and cannot
    // start from Garbage.
    CMatrix m = MakeIdentityMatrix();
    CYr6Calc::MakeTiltTransform(m, position, CVector(0, 0, 0), nullptr, 0);
    CMatrix want = MakeRotateXMatrix(10 * kDeg);
    want.SetTranslation(position);
    ExpectMatrixNear(m, want);

    // Only the translation row is set; the rest is the caller's.
    m = MakeScaleMatrix(2, 2, 2);
    const CVector scale(3, 1, 1);
    // The fixed 10 degrees are added to angles.y, so 20 becomes 30, negated under flag 1. The 99
    // in angles.x must have no effect.
    CYr6Calc::MakeTiltTransform(m, position, CVector(99, 20, 30), &scale, 1);
    CMatrix base = MakeScaleMatrix(2, 2, 2);
    base.SetTranslation(position);
    ExpectMatrixNear(m,
                     MakeScaleMatrix(3, 1, 1)
                         .Multiply(MakeRotateZMatrix(-30 * kDeg))
                         .Multiply(MakeRotateXMatrix(-30 * kDeg))
                         .Multiply(base),
                     1e-4f);
}

TEST(Billboards, BasisFollowsTheViewAxes)
{
    CMatrix m = Garbage();
    CYr6Calc::MakeBillboardBasis(m, MakeIdentityMatrix(), nullptr);
    ExpectMatrixNear(m, MatrixOf({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}), 0);

    // Distinct numbers show where each element goes. The rows of the result are the view's first
    // column (1, 4, 7), its negated third column (-3, -6, -9) and its second column (2, 5, 8). The
    // view's own translation (10, 11, 12) is dropped in favour of the given position.
    const CMatrix view = MatrixOf({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1});
    const CVector position(-1, -2, -3);
    CYr6Calc::MakeBillboardBasis(m, view, &position);
    ExpectMatrixNear(m, MatrixOf({1, 4, 7, 0, -3, -6, -9, 0, 2, 5, 8, 0, -1, -2, -3, 1}), 0);
}

// With no camera yet the view is the identity, so the billboard basis B is
// the fixed turn below.
CMatrix IdentityViewBillboard(const CVector& position)
{
    CMatrix b;
    return CYr6Calc::MakeBillboardBasis(b, MakeIdentityMatrix(), &position);
}

TEST(Billboards, AnglesAndScaleApplyBeforeTheBasis)
{
    const CVector position(1, 2, 3);
    const CVector scale(2, 3, 4);
    const CVector unit(1, 1, 1);
    const CVector angles(10, 20, 30);
    CMatrix m;

    CYr6Calc::MakeBillboard(m, &position, nullptr, nullptr, 0);
    ExpectMatrixNear(m, IdentityViewBillboard(position), 0);
    // A scale of one must match the null scale exactly.
    CYr6Calc::MakeBillboard(m, &position, &unit, nullptr, 0);
    ExpectMatrixNear(m, IdentityViewBillboard(position), 0);

    CYr6Calc::MakeBillboard(m, &position, &scale, &angles, 0);
    CMatrix rotation;
    // The expected rotation comes from MakeTransformSRT with the same flag, which ties both
    // builders to one angle convention.
    CYr6Calc::MakeTransformSRT(rotation, nullptr, nullptr, &angles, 0);
    ExpectMatrixNear(
        m, MakeScaleMatrix(2, 3, 4).Multiply(rotation).Multiply(IdentityViewBillboard(position)));

    // m still holds the translation (1, 2, 3) from the call before, so this shows that a null
    // position writes zeros instead of keeping old values.
    CYr6Calc::MakeBillboard(m, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(m.GetTranslation(), CVector(0, 0, 0));
}

TEST(Billboards, AngleAndRollTurnAboutYOrMinusZ)
{
    const CVector position(1, 2, 3);
    const CVector scale(2, 1, 1);
    CMatrix m;

    CYr6Calc::MakeBillboardAngle(m, &position, nullptr, 0, 1);
    ExpectMatrixNear(m, IdentityViewBillboard(position), 0);
    // Flag 0 turns by +40 about the board's own Y, and flag 1 below by -40 about its Z. The turn
    // comes before the basis, so it follows the board's axes, not the world's.
    CYr6Calc::MakeBillboardAngle(m, &position, &scale, 40, 0);
    ExpectMatrixNear(m, MakeScaleMatrix(2, 1, 1)
                            .Multiply(MakeRotateYMatrix(40 * kDeg))
                            .Multiply(IdentityViewBillboard(position)));
    CYr6Calc::MakeBillboardAngle(m, &position, nullptr, 40, 1);
    ExpectMatrixNear(m, MakeRotateZMatrix(-40 * kDeg).Multiply(IdentityViewBillboard(position)));

    CYr6Calc::MakeBillboardRoll(m, position, &scale, 40, 1);
    ExpectMatrixNear(m, MakeScaleMatrix(2, 1, 1)
                            .Multiply(MakeRotateZMatrix(-40 * kDeg))
                            .Multiply(IdentityViewBillboard(position)));
}

TEST(Billboards, TowardRollsAlongTheScreenDirection)
{
    const CVector position(1, 2, 3);
    CMatrix toward;
    CMatrix roll;
    // With the identity camera, (0.5, 0, 0) is straight right on the screen:
    // a heading of 90 plus the half turn.
    CYr6Calc::MakeBillboardToward(toward, position, nullptr, CVector(0, 0, 0), CVector(0.5f, 0, 0),
                                  0);
    // The heading is taken from the first point toward the second, so swapping the two would
    // change the roll by half a turn.
    CYr6Calc::MakeBillboardRoll(roll, position, nullptr, 270, 0);
    ExpectMatrixNear(toward, roll);
    // Straight up the screen (screen y falls): a heading of 180, plus 180.
    CYr6Calc::MakeBillboardToward(toward, position, nullptr, CVector(0, 0, 0), CVector(0, 0.5f, 0),
                                  1);
    CYr6Calc::MakeBillboardRoll(roll, position, nullptr, 360, 1);
    // The default tolerance is needed here: 360 degrees in rounded radians is not exactly a zero
    // turn.
    ExpectMatrixNear(toward, roll);
}

} // namespace
