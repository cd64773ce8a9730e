/*
 * Checks the vector's setters, arithmetic, measures, normalising and rotations, with special
 * attention to what becomes of w. Operators between two vectors include w, scaling by a float
 * leaves it alone, and equality, lengths and distances ignore it. Inputs are chosen to give exact
 * results where possible, so many comparisons use zero tolerance. The normalising and rotation
 * tests involve rounding and use the default tolerance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cvector.h"

namespace {

const float kHalfPi = 1.5707963f;

TEST(CVector, SettersDecideWhatHappensToW)
{
    // Starting with 9 everywhere shows what a setter overwrites: Set2 must clear z and w as well.
    CVector v(9, 9, 9, 9);
    EXPECT_EQ(v.Set2(1, 2).w, 0.0f);
    ExpectVec4Near(v, 1, 2, 0, 0, 0);
    v.Set4(1, 2, 3, 4);
    EXPECT_EQ(v.Set3(5, 6, 7).w, 0.0f);
    ExpectVec4Near(CVector().Fill(2.5f), 2.5f, 2.5f, 2.5f, 2.5f, 0);
    ExpectVec4Near(CVector().FillInt(-7), -7, -7, -7, -7, 0);
    ExpectVec4Near(CVector(1, 2, 3, 4).Clear(), 0, 0, 0, 0, 0);
}

TEST(CVector, ArithmeticKeepsOrCombinesW)
{
    const CVector a(1, 2, 3, 4);
    const CVector one(1, 1, 1, 1);
    ExpectVec4Near(a + one, 2, 3, 4, 5, 0);
    ExpectVec4Near(a - one, 0, 1, 2, 3, 0);
    ExpectVec4Near(a * CVector(2, 3, 4, 5), 2, 6, 12, 20, 0);
    // Scaling by a float keeps w at 4, while the product of two vectors above turns it into 4 * 5
    // = 20.
    ExpectVec4Near(a * 2.0f, 2, 4, 6, 4, 0);
    ExpectVec4Near(a / 2.0f, 0.5f, 1, 1.5f, 4, 0);

    CVector b = a;
    b += one;
    ExpectVec4Near(b, 2, 3, 4, 5, 0);
    b -= one;
    ExpectVec4Near(b, 1, 2, 3, 4, 0);
    b *= 3.0f;
    ExpectVec4Near(b, 3, 6, 9, 4, 0);

    // Division by zero is not caught: 1 / 0 gives infinity, and w is not divided.
    CVector inf = a / 0.0f;
    EXPECT_TRUE(std::isinf(inf.x));
    EXPECT_EQ(inf.w, 4.0f);
}

TEST(CVector, EqualityIgnoresW)
{
    EXPECT_TRUE(CVector(1, 2, 3, 4) == CVector(1, 2, 3, 5));
    EXPECT_FALSE(CVector(1, 2, 3, 4) == CVector(1, 2, 3.0001f, 4));
}

TEST(CVector, ProductsAndMeasures)
{
    ExpectVec4Near(VecCross(CVector(1, 0, 0, 7), CVector(0, 1, 0, 7)), 0, 0, 1, 0, 0);
    EXPECT_EQ(VecDot(CVector(1, 2, 3, 100), CVector(4, 5, 6, 100)), 32.0f);

    // 9 + 16 + 144 = 169 with root 13, and 9 + 16 = 25 without z. The 50 in w would spoil either
    // sum if it were counted.
    const CVector v(3, 4, 12, 50);
    EXPECT_EQ(v.LengthSq(), 169.0f);
    EXPECT_EQ(VecLength(v), 13.0f);
    EXPECT_EQ(v.LengthXY(), 5.0f);
    EXPECT_EQ(v.LengthSqXY(), 25.0f);

    const CVector p(1, 1, 1, 0);
    const CVector q(4, 5, 13, 99);
    EXPECT_EQ(p.DistanceSq(q), 169.0f);
    EXPECT_EQ(p.Distance(q), 13.0f);
    EXPECT_EQ(p.DistanceSq2D(q), 25.0f);
    EXPECT_EQ(p.Distance2D(q), 5.0f);
}

TEST(CVector, NormalisingAZeroVectorGivesZeroNotNaN)
{
    CVector member(0, 0, 0, 5);
    member.Normalize();
    ExpectVec4Near(member, 0, 0, 0, 5, 0);

    CVector arg(0, 0, 0, 5);
    // VecNormalize changes its argument as well as returning the result. For a zero vector it also
    // clears w, whereas the member Normalize keeps the 5.
    CVector copy = VecNormalize(arg);
    ExpectVec4Near(copy, 0, 0, 0, 0, 0);
    ExpectVec4Near(arg, 0, 0, 0, 0, 0);

    // Components too small to square still normalise to zero, not NaN.
    CVector tiny(1e-30f, 0, 0, 1);
    // 1e-30 squared underflows to 0 in a float, so the length is 0 although x is not.
    tiny.Normalize();
    EXPECT_FALSE(std::isnan(tiny.x));
}

TEST(CVector, NormalisingKeepsW)
{
    CVector v(0, 3, 4, 8);
    v.Normalize();
    ExpectVec4Near(v, 0, 0.6f, 0.8f, 8);
    CVector u(0, 3, 4, 8);
    ExpectVec4Near(VecNormalize(u), 0, 0.6f, 0.8f, 8);
    ExpectVec4Near(u, 0, 0.6f, 0.8f, 8);
}

TEST(CVector, InPlaceRotations)
{
    // The member pointer lets one loop run all three turns. The signs are part of the contract: a
    // quarter turn takes +x to +y about Z, +x to -z about Y, and +y to -z about X.
    const struct {
        const char* name;
        CVector from;
        CVector& (CVector::*turn)(float);
        CVector to;
    } cases[] = {
        {"RotateZ", {1, 0, 0, 3}, &CVector::RotateZ, {0, 1, 0, 3}},
        {"RotateY", {1, 0, 0, 3}, &CVector::RotateY, {0, 0, -1, 3}},
        {"RotateX", {0, 1, 0, 3}, &CVector::RotateX, {0, 0, -1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVector v = c.from;
        (v.*c.turn)(kHalfPi);
        ExpectVec4Near(v, c.to.x, c.to.y, c.to.z, c.to.w);
    }
    // Both components come from the old values.
    CVector v(1, 1, 0);
    // With cosine 0 and sine 1, x becomes -1 and y becomes 1. Computing y from the new x would
    // give -1 instead.
    v.RotateZ(kHalfPi);
    ExpectVec3Near(v, -1, 1, 0);
}

} // namespace
