/*
 * Pins down the conventions of CMatrix and the functions around it. Points are row vectors
 * multiplied from the left, so a product applies its left operand first and the translation stands
 * in row 3. The tests compare builders, products, inverses, quaternions and decompositions with
 * values worked out by hand or with each other. Code that relies on turn directions, on ignored
 * elements or on the results for degenerate input depends on what is fixed here.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cmatrix.h"

namespace {

const float kPi = 3.14159265f;

// Has no symmetry, so swapped rows and columns show up, and can be inverted. Its elements are
// whole numbers, halves and quarters, which floats hold exactly, so results can be compared with a
// tolerance of 0.
CMatrix SomeAffine()
{
    return MatrixOf({2, 1, 0, 0, -1, 3, 0.5f, 0, 0.25f, 0, 1.5f, 0, 7, -8, 9, 1});
}

TEST(CMatrix, IdentityAndPartialSetters)
{
    CMatrix m = MatrixOf({9, 9, 9, 2, 9, 9, 9, 3, 9, 9, 9, 4, 5, 6, 7, 8});
    // Only the nine rotation elements change; column 3 and the translation row keep what they had.
    m.SetIdentity3x3();
    ExpectMatrixNear(m, MatrixOf({1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4, 5, 6, 7, 8}), 0);

    CMatrix t = MatrixOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The target starts as zeros to show that neither the translation 7, -8, 9 nor the corner
    // element is copied along.
    t.SetTranspose3x3(SomeAffine());
    ExpectMatrixNear(t, MatrixOf({2, -1, 0.25f, 0, 1, 3, 0, 0, 0, 0.5f, 1.5f, 0, 0, 0, 0, 0}), 0);

    CMatrix id = MakeIdentityMatrix();
    // The w of 4 is not stored: the corner element stays 1, and GetTranslation answers with w 0.
    id.SetTranslation(CVector(1, 2, 3, 4)).Translate(10, 20, 30);
    ExpectVec4Near(id.GetTranslation(), 11, 22, 33, 0, 0);
    EXPECT_EQ(id.m[3][3], 1.0f);
}

TEST(CMatrix, MultiplyComposesLeftToRightAndMayOverwriteAnOperand)
{
    const CMatrix a = MakeRotateZMatrix(kPi / 2);
    const CMatrix b = MakeTranslateMatrix(10, 0, 0);
    const CVector p(1, 0, 0);
    // p x (A x B) applies A, then B.
    CVector viaProduct = TransformPoint(p, a.Multiply(b));
    CVector stepwise = TransformPoint(TransformPoint(p, a), b);
    ExpectVec3Near(viaProduct, stepwise.x, stepwise.y, stepwise.z);
    // The quarter turn takes (1, 0, 0) to (0, -1, 0), then the shift adds 10. The other order
    // would give (0, -11, 0).
    ExpectVec3Near(viaProduct, 10, -1, 0);

    CMatrix m = SomeAffine();
    const CMatrix expected = SomeAffine().Multiply(SomeAffine());
    // The matrix is both operands and the target; the expected value comes from separate copies.
    m = m.Multiply(m);
    ExpectMatrixNear(m, expected, 0);
}

TEST(CMatrix, TransformPointAndDir)
{
    // The w of 9 is ignored and taken as 1, otherwise the shift would be nine times as large.
    ExpectVec4Near(TransformPoint(CVector(1, 2, 3, 9), MakeTranslateMatrix(10, 20, 30)), 11, 22, 33,
                   1, 0);
    // w' is column 3's sum and nothing is divided by it.
    CMatrix projective = MakeIdentityMatrix();
    projective.m[2][3] = 1;
    // With this column w' is z + 1, so z = 3 gives 4, while x, y and z come out undivided.
    ExpectVec4Near(TransformPoint(CVector(1, 2, 3), projective), 1, 2, 3, 4, 0);
    // A direction is not moved by the translation, and its w comes out as 1.
    ExpectVec4Near(TransformDir(CVector(1, 2, 3, 9), MakeTranslateMatrix(10, 20, 30)), 1, 2, 3, 1,
                   0);
}

TEST(CMatrix, RotationBuildersTurnPointsTheOtherWayToColumnVectors)
{
    const CVector x(1, 0, 0);
    const CVector y(0, 1, 0);
    // Matrix Z turns against CVector::RotateZ, X agrees with RotateX, Y turns
    // against RotateY.
    ExpectVec3Near(TransformPoint(x, MakeRotateZMatrix(kPi / 2)), 0, -1, 0);
    ExpectVec3Near(CVector(x).RotateZ(kPi / 2), 0, 1, 0);

    CVector viaX = TransformPoint(y, MakeRotateXMatrix(0.7f));
    CVector rotX = CVector(y).RotateX(0.7f);
    ExpectVec3Near(viaX, rotX.x, rotX.y, rotX.z);

    CVector viaY = TransformPoint(x, MakeRotateYMatrix(0.7f));
    CVector rotY = CVector(x).RotateY(-0.7f);
    ExpectVec3Near(viaY, rotY.x, rotY.y, rotY.z);
}

TEST(CMatrix, BuildersLayOutTheirElements)
{
    ExpectMatrixNear(MakeZeroMatrix(), MatrixOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     0);
    ExpectMatrixNear(MakeScaleMatrix(2, 3, 4),
                     MatrixOf({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), 0);
    const float c = std::cos(0.3f);
    const float s = std::sin(0.3f);
    ExpectMatrixNear(MakeRotateYMatrix(0.3f),
                     MatrixOf({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}), 0);
}

TEST(CMatrix, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    const CMatrix p = MakePerspectiveMatrix(20, 10000, kPi / 4);
    // 1 / tan(22.5 degrees) is 2.4142, the same for both axes. The depth elements are 10000 /
    // (10000 - 20) = 1.002004 and -20 times that, -20.04008.
    EXPECT_NEAR(p.m[0][0], 2.4142f, 1e-4f);
    EXPECT_NEAR(p.m[1][1], 2.4142f, 1e-4f);
    EXPECT_NEAR(p.m[2][2], 1.002004f, 1e-6f);
    EXPECT_NEAR(p.m[3][2], -20.04008f, 1e-4f);
    // Copies the view depth into w, which the caller divides by to get the depth from 0 to 1.
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_EQ(p.m[0][1], 0.0f);
    CVector nearPoint = TransformPoint(CVector(0, 0, 20), p);
    CVector farPoint = TransformPoint(CVector(0, 0, 10000), p);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
}

TEST(CMatrix, LookAtExchangesTheWorldsUpAxis)
{
    const CVector up(0, 1, 0);
    // Swaps y and z: looking along the world's y, that axis becomes depth and the world's z
    // becomes height, although up is passed as (0, 1, 0).
    const CMatrix exchange = MatrixOf({1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    const CMatrix view = MakeLookAtMatrix(CVector(0, 0, 0), CVector(0, 10, 0), up, 0);
    ExpectMatrixNear(view, exchange);
    ExpectVec3Near(TransformPoint(CVector(0, 10, 0), view), 0, 0, 10);
    ExpectVec3Near(TransformPoint(CVector(0, 0, 5), view), 0, 5, 0);

    // From an eye elsewhere the target lies straight ahead, the world's up
    // points up, and roll turns the picture.
    const CVector eye(3, -4, 2);
    const CVector target(10, 6, -1);
    const CMatrix moved = MakeLookAtMatrix(eye, target, up, 0);
    CVector ahead = TransformPoint(target, moved);
    // The offset (7, 10, -3) has length about 12.57, and all of it must end up as depth.
    ExpectVec3Near(ahead, 0, 0, target.Sub(eye).Length(), 1e-4f);
    CVector above = TransformPoint(eye + CVector(0, 0, 1), moved);
    EXPECT_GT(above.y, 0.0f);
    EXPECT_NEAR(above.x, 0.0f, 1e-5f);

    const CMatrix rolled = MakeLookAtMatrix(eye, target, up, kPi / 2);
    // Roll acts after the view, as a turn by the negative angle about the viewing axis.
    ExpectMatrixNear(rolled, moved.Multiply(MakeRotateZMatrix(-kPi / 2)));
}

TEST(CMatrix, LookAtWithoutDirectionIsTheIdentity)
{
    // Eye and target differ only in w, which does not count as a direction. The result is the
    // plain identity, without even the shift by the eye's position.
    ExpectMatrixNear(
        MakeLookAtMatrix(CVector(1, 2, 3, 7), CVector(1, 2, 3, 8), CVector(5, 5, 5), 1.0f),
        MakeIdentityMatrix(), 0);
}

TEST(CMatrix, AffineProductAndInverse)
{
    const CMatrix a = SomeAffine();
    const CMatrix b = MakeRotateXMatrix(0.4f).Multiply(MakeTranslateMatrix(1, 2, 3));
    CMatrix affine;
    // The product is stored in the object and returned as well; both must agree.
    CMatrix copy = affine.MultiplyAffine(a, b);
    ExpectMatrixNear(affine, a.Multiply(b));
    ExpectMatrixNear(copy, affine, 0);

    ExpectMatrixNear(MatrixInverse(MakeTranslateMatrix(1, 2, 3)), MakeTranslateMatrix(-1, -2, -3),
                     0);
    ExpectMatrixNear(MatrixInverse(a).Multiply(a), MakeIdentityMatrix());
    ExpectMatrixNear(a.Multiply(MatrixInverse(a)), MakeIdentityMatrix());

    // Singular: no 3 x 3 part, or rows that depend on each other.
    ExpectMatrixNear(MatrixInverse(MakeZeroMatrix()), MakeIdentityMatrix(), 0);
    // The second row is twice the first, so the determinant is 0. The identity comes back whole,
    // and the translation 5, 5, 5 is dropped.
    ExpectMatrixNear(MatrixInverse(MatrixOf({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1})),
                     MakeIdentityMatrix(), 0);
    // Column 3 is ignored: a projection inverts as if it were affine.
    CMatrix projective = MakeScaleMatrix(2, 4, 8);
    projective.m[2][3] = 1;
    projective.m[3][3] = 0;
    ExpectMatrixNear(MatrixInverse(projective), MakeScaleMatrix(0.5f, 0.25f, 0.125f), 0);

    // Unlike SetTranspose3x3 this turns all sixteen elements, so the translation ends up in column
    // 3.
    ExpectMatrixNear(MatrixTranspose(a),
                     MatrixOf({2, -1, 0.25f, 7, 1, 3, 0, -8, 0, 0.5f, 1.5f, 9, 0, 0, 0, 1}), 0);
}

TEST(CMatrix, RowAndAxisScaling)
{
    CMatrix rows = SomeAffine();
    // Multiplies whole rows, as a scale applied before the matrix would: -1, 3, 0.5 becomes -3, 9,
    // 1.5. The translation row is left alone.
    rows.ScaleRows(2, 3, 4);
    ExpectMatrixNear(rows, MatrixOf({4, 2, 0, 0, -3, 9, 1.5f, 0, 1, 0, 6, 0, 7, -8, 9, 1}), 0);
    CMatrix axes = SomeAffine();
    // Multiplies columns, as a scale applied after the matrix would, so the translation is scaled
    // too: 7, -8, 9 becomes 14, -24, 36.
    axes.ScaleAxes(2, 3, 4);
    ExpectMatrixNear(axes, MatrixOf({4, 3, 0, 0, -2, 9, 2, 0, 0.5f, 0, 6, 0, 14, -24, 36, 1}), 0);
}

TEST(CMatrix, IsIdentityLooksAtTheAffinePartOnly)
{
    CMatrix m = MakeIdentityMatrix();
    m.m[0][3] = 5;
    m.m[3][3] = 2;
    EXPECT_TRUE(m.IsIdentity());
    // The translation does count, and so do small differences: 0.001 here and 1.0001 below are
    // enough to fail.
    m.m[3][1] = 0.001f;
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_FALSE(MakeScaleMatrix(1, 1, 1.0001f).IsIdentity());
}

TEST(CMatrix, QuaternionsRoundTripThroughMatrices)
{
    // Runs from no turn at all to half a turn, where w comes near 0 and the quaternion has to be
    // built from its largest axis instead. Some axes are not of unit length.
    const struct {
        CVector axis;
        float angle;
    } rotations[] = {
        {{0, 0, 1}, 0.0f},
        {{0, 0, 1}, kPi / 6},
        {{1, 0, 0}, 170 * kPi / 180},
        {{0, 1, 0}, kPi},
        {{0, 0, 1}, 3.0f},
        {{1, 1, 1}, 2 * kPi / 3},
        {{0.3f, -0.5f, 0.8f}, 3.1f},
        {{-2, 0.1f, 0.4f}, 2.5f},
    };
    for (const auto& r : rotations) {
        SCOPED_TRACE(testing::Message() << "angle " << r.angle);
        const CQuat q = QuatFromAxisAngle(r.axis, r.angle);
        CQuat back = MatrixToQuat(QuatToMatrix(q), -1);
        // q and -q stand for the same rotation, so the sign is matched before comparing.
        if (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w < 0) {
            back.Set(-back.x, -back.y, -back.z, -back.w);
        }
        ExpectQuatNear(back, q);
    }
}

TEST(CMatrix, MatrixToQuatChoosesItsAxis)
{
    // A value that is no axis, to show whether the function wrote to it.
    int axis = -7;
    ExpectQuatNear(MatrixToQuat(MakeIdentityMatrix(), -1, &axis), CQuat(0, 0, 0, 1), 0);
    EXPECT_EQ(axis, -7) << "the trace path does not report an axis";

    // Half a turn about x: the trace is too small to be used, and x has the largest diagonal
    // element.
    ExpectQuatNear(MatrixToQuat(MakeScaleMatrix(1, -1, -1), -1, &axis), CQuat(1, 0, 0, 0), 0);
    EXPECT_EQ(axis, 0);
    ExpectQuatNear(MatrixToQuat(MakeScaleMatrix(-1, -1, 1), -1, &axis), CQuat(0, 0, 1, 0), 0);
    EXPECT_EQ(axis, 2);
    // An axis given by the caller overrides the choice, although z is the largest here. 9 is no
    // axis and ends up as 2.
    MatrixToQuat(MakeScaleMatrix(-1, -1, 1), 1, &axis);
    EXPECT_EQ(axis, 1);
    MatrixToQuat(MakeScaleMatrix(1, -1, -1), 9, &axis);
    EXPECT_EQ(axis, 2);
}

TEST(CMatrix, QuaternionToMatrix)
{
    // A quaternion of length zero has no rotation to give; the identity comes back instead of a
    // division by zero.
    ExpectMatrixNear(QuatToMatrix(CQuat(0, 0, 0, 0)), MakeIdentityMatrix(), 0);
    const CQuat q = QuatFromAxisAngle(CVector(0, 0, 1), 0.8f);
    ExpectMatrixNear(QuatToMatrix(q), MakeRotateZMatrix(0.8f));
    // Not unit length: the matrix is still the rotation.
    ExpectMatrixNear(QuatToMatrix(CQuat(q.x * 3, q.y * 3, q.z * 3, q.w * 3)),
                     MakeRotateZMatrix(0.8f));
}

TEST(CMatrix, AxisAngles)
{
    // The identity leaves the x axis at (1, 0). With x as the sine side that reads as a quarter
    // turn, not as 0.
    EXPECT_NEAR(GetMatrixYaw(MakeIdentityMatrix()), kPi / 2, 1e-6f);
    EXPECT_NEAR(GetMatrixPitch(MakeIdentityMatrix()), 0.0f, 1e-6f);
    EXPECT_NEAR(GetMatrixRoll(MakeIdentityMatrix()), kPi / 2, 1e-6f);
    // The x axis image (cos a, -sin a) read with its x as the sine side.
    EXPECT_NEAR(GetMatrixYaw(MakeRotateZMatrix(0.3f)), kPi / 2 + 0.3f, 1e-5f);
    // pi / 2 + 2 is about 3.57, beyond pi, so the angle wraps round to about -2.71.
    EXPECT_NEAR(GetMatrixYaw(MakeRotateZMatrix(2.0f)), kPi / 2 + 2.0f - 2 * kPi, 1e-5f);
}

TEST(CMatrix, RotationScaleAndDecomposition)
{
    const CMatrix turn = MakeRotateXMatrix(0.6f).Multiply(MakeRotateZMatrix(-1.1f));
    // Scale comes first, then the turn, then the shift. In this order each row of the matrix is a
    // row of the turn times 2, 3 or 4, so the row lengths give the scale back.
    const CMatrix m =
        MakeScaleMatrix(2, 3, 4).Multiply(turn).Multiply(MakeTranslateMatrix(5, 6, 7));

    CMatrix rotation = turn;
    rotation.SetTranslation(CVector(5, 6, 7));
    // Removing the scale keeps the translation, while GetMatrixRotation below drops it too.
    ExpectMatrixNear(RemoveMatrixScale(m), rotation);
    CMatrix noTranslation = turn;
    ExpectMatrixNear(GetMatrixRotation(m), noTranslation);
    ExpectMatrixNear(GetMatrixScale(m), MakeScaleMatrix(2, 3, 4));

    // The 42 must survive: decomposing writes x, y and z of the scale but not its w. The w of the
    // translation is set to 0.
    CVector scale(0, 0, 0, 42);
    CQuat q;
    CVector translation;
    EXPECT_EQ(DecomposeMatrix(m, scale, q, translation), 0);
    ExpectVec4Near(scale, 2, 3, 4, 42);
    ExpectVec4Near(translation, 5, 6, 7, 0);
    ExpectMatrixNear(QuatToMatrix(q), turn);

    EXPECT_EQ(DecomposeMatrix(MakeScaleMatrix(2, 3, 4), scale, q, translation), 0);
    ExpectVec3Near(scale, 2, 3, 4);
    ExpectQuatNear(q, CQuat(0, 0, 0, 1));
    ExpectVec4Near(translation, 0, 0, 0, 0);
}

TEST(CMatrix, ZeroRowsScaleToZero)
{
    // The middle row has length 0 and cannot be normalised. It must stay zero and not turn into
    // NaN, with the other rows still brought to unit length.
    CMatrix flat = MakeScaleMatrix(2, 0, 3);
    EXPECT_EQ(GetMatrixScale(flat).m[1][1], 0.0f);
    const CMatrix rotation = GetMatrixRotation(flat);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rotation.m[1][c], 0.0f);
    }
    EXPECT_EQ(rotation.m[0][0], 1.0f);
}

TEST(CMatrix, DecomposeRefusesHugeOrInvalidElements)
{
    const float refused[] = {2e7f, -2e7f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float bad : refused) {
        CMatrix m = MakeIdentityMatrix();
        // One bad element is enough, wherever it stands; this one is in the rotation part.
        m.m[2][1] = bad;
        CVector scale;
        CQuat q;
        // Starts as ones, so the zeros checked below show that a refusal overwrites the outputs
        // with fixed values. The return value 1 tells it from a real result.
        CVector translation(1, 1, 1, 1);
        EXPECT_EQ(DecomposeMatrix(m, scale, q, translation), 1) << bad;
        ExpectVec4Near(scale, 1, 1, 1, 0, 0);
        ExpectQuatNear(q, CQuat(1, 0, 0, 0), 0);
        ExpectVec4Near(translation, 0, 0, 0, 0, 0);
    }
    CMatrix edge = MakeIdentityMatrix();
    // Ten million itself is still accepted, also in the translation row.
    edge.m[3][0] = 1e7f;
    CVector scale;
    CQuat q;
    CVector translation;
    EXPECT_EQ(DecomposeMatrix(edge, scale, q, translation), 0);
}

} // namespace
