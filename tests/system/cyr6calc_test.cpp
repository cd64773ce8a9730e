/*
 * Exercises the numeric helpers of CYr6Calc: blending, angle wrapping, headings, plane geometry,
 * random draws and button masks. Many inputs sit where rounding, clamping, wrapping or a zero
 * divisor decides the answer, and most tests walk a table of such cases. The tests stand alone,
 * but the random one reseeds a shared generator and depends on the exact number and order of
 * draws. The helpers do not all agree on rounding or on where an angle starts, so the expected
 * values also record those differences.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "host/system/crt_rand.h"
#include "math_expect.h"
#include "system/cvec2.h"
#include "system/cyr6calc.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();

TEST(CYr6Calc, InterpolationAndEasing)
{
    EXPECT_FLOAT_EQ(CYr6Calc::Lerp(2, 10, 0.25f), 4.0f);
    // Lerp does not clamp its factor: 2 + 8 * 1.5 = 14.
    EXPECT_FLOAT_EQ(CYr6Calc::Lerp(2, 10, 1.5f), 14.0f);

    // InvLerp does clamp: 15 between 0 and 10 would be 1.5 and is cut to 1. When both ends are
    // equal it answers 0 instead of dividing by zero.
    const struct {
        float a, b, x, want;
    } inv[] = {{2, 2, 7, 0}, {2, 2, -7, 0}, {0, 10, 15, 1}, {0, 10, -5, 0}, {0, 10, 2.5f, 0.25f}};
    for (const auto& c : inv) {
        EXPECT_FLOAT_EQ(CYr6Calc::InvLerp(c.a, c.b, c.x), c.want)
            << c.a << " " << c.b << " " << c.x;
    }

    EXPECT_NEAR(CYr6Calc::CosLerp(0, 10, 0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(CYr6Calc::CosLerp(3, 9, 0), 3.0f, 1e-5f);
    EXPECT_NEAR(CYr6Calc::CosLerp(3, 9, 1), 9.0f, 1e-5f);
    // A cosine ease gives 10 * (1 - cos(18 degrees)) / 2, about 0.24, where a straight blend would
    // give 1.
    EXPECT_LT(CYr6Calc::CosLerp(0, 10, 0.1f), 1.0f) << "slow at the start";

    // LerpInt rounds to nearest: 127.5 becomes 128, and 14.4 below becomes 14.
    EXPECT_EQ(CYr6Calc::LerpInt(0, 255, 0.5f), 128u);
    EXPECT_EQ(CYr6Calc::LerpInt(0, 255, 0.0f), 0u);
    EXPECT_EQ(CYr6Calc::LerpInt(0, 255, 1.0f), 255u);
    EXPECT_EQ(CYr6Calc::LerpInt(10, 20, 0.44f), 14u);

    // The 9 in w must survive, since LerpVec writes only x, y and z.
    CVector out(0, 0, 0, 9);
    CYr6Calc::LerpVec(out, CVector(0, 10, 20, 1), CVector(10, 20, 40, 2), 0.5f);
    ExpectVec4Near(out, 5, 15, 30, 9, 0);
}

TEST(CYr6Calc, ColourBlends)
{
    // Each 8-bit channel is blended separately and truncated, unlike LerpInt: 255 * 0.5 = 127.5
    // becomes 0x7F.
    EXPECT_EQ(CYr6Calc::LerpColor(0xFF000000u, 0x00FF8040u, 0.5f), 0x7F7F4020u);
    EXPECT_EQ(CYr6Calc::LerpColor(0x12345678u, 0x9ABCDEF0u, 0.0f), 0x12345678u);
    EXPECT_EQ(CYr6Calc::LerpColor(0x12345678u, 0x9ABCDEF0u, 1.0f), 0x9ABCDEF0u);

    const uint8_t a[4] = {10, 200, 0, 255};
    const uint8_t b[4] = {20, 100, 255, 0};
    uint8_t out[4];
    // The step is truncated, not the sum, so direction matters: 0 + 127 = 127 going up, but 255 -
    // 127 = 128 going down.
    CYr6Calc::LerpColorBytes(out, a, b, 0.5f);
    EXPECT_EQ(out[0], 15);
    EXPECT_EQ(out[1], 150);
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 128);
    // The step truncates toward zero and the sum wraps.
    CYr6Calc::LerpColorBytes(out, a, b, 1.5f);
    // Byte 2 steps by 382.5, cut to 382, and 382 - 256 = 126. Byte 3 reaches 255 - 382 = -127,
    // which is stored as 129.
    EXPECT_EQ(out[0], 25);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[2], 126);
    EXPECT_EQ(out[3], static_cast<uint8_t>(255 - 382));
}

TEST(CYr6Calc, DegreeWrapping)
{
    const struct {
        float in, want;
    } cases[] = {
        {720, 0},  {-30, 330},          {359.5f, 359.5f},    {360, 0},
        {-720, 0}, {1000.25f, 280.25f}, {-1000.25f, 79.75f}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CYr6Calc::WrapDeg(c.in), c.want) << c.in;
    }
    // The remainder of a negative number is negative in C++, so a turn must be added: INT32_MIN
    // leaves -128, which becomes 232.
    const struct {
        int in, want;
    } ints[] = {{360, 0},    {-1, 359},        {359, 359},      {725, 5},
                {-725, 355}, {INT32_MIN, 232}, {INT32_MAX, 127}};
    for (const auto& c : ints) {
        EXPECT_EQ(CYr6Calc::WrapDegInt(c.in), c.want) << c.in;
    }
}

TEST(CYr6Calc, DegreeWrappingEndsForHugeAndInfiniteAngles)
{
    // Near 1e10 neighbouring floats lie 1024 apart, so subtracting 360 rounds back to the same
    // value. A loop that takes off one turn at a time would never finish here.
    const float huge[] = {1e10f, -1e10f, 3.4e38f, -3.4e38f, 123456789.0f};
    for (float a : huge) {
        float w = CYr6Calc::WrapDeg(a);
        EXPECT_GE(w, 0.0f) << a;
        EXPECT_LT(w, 360.0f) << a;
        EXPECT_FLOAT_EQ(w,
                        static_cast<float>(std::fmod(std::fmod(double(a), 360.0) + 360.0, 360.0)))
            << a;
    }
    // Infinity and NaN have no remainder to return, so they are mapped to 0.
    EXPECT_EQ(CYr6Calc::WrapDeg(kInf), 0.0f);
    EXPECT_EQ(CYr6Calc::WrapDeg(-kInf), 0.0f);
    EXPECT_EQ(CYr6Calc::WrapDeg(NAN), 0.0f);
}

TEST(CYr6Calc, HeadingsAndAngles)
{
    // The second angle is moved by whole turns until it is within 180 degrees of the first: 10
    // becomes 370, which is 20 away from 350. The result may therefore lie outside 0 to 360.
    EXPECT_FLOAT_EQ(CYr6Calc::NearestAngle(350, 10), 370.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::NearestAngle(10, 350), -10.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::NearestAngle(0, 180), 180.0f);

    // This heading starts at +x and grows toward +y, staying below 360. The zero vector has no
    // direction and gives 0.
    const struct {
        float x, y, want;
    } dirs[] = {{0, 0, 0}, {0, 1, 90}, {0, -1, 270}, {1, 0, 0}, {-1, 0, 180}, {1, -1, 315}};
    for (const auto& c : dirs) {
        EXPECT_NEAR(CYr6Calc::AngleDeg2D(c.x, c.y), c.want, 1e-4f) << c.x << "," << c.y;
    }
    const CVector origin(0, 0, 0);
    // AngleDegTo and AngleDegOf start at +y and grow toward +x, unlike AngleDeg2D, so the two
    // kinds of heading cannot be mixed. Height is ignored: the z of 9 below has no effect.
    EXPECT_NEAR(CYr6Calc::AngleDegTo(origin, CVector(1, 0, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(CYr6Calc::AngleDegTo(origin, CVector(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(CYr6Calc::AngleDegTo(CVector(5, 5, 0), CVector(5, 2, 9)), 180.0f, 1e-4f);
    EXPECT_NEAR(CYr6Calc::AngleDegOf(CVector(-2, 0, 0)), 270.0f, 1e-4f);
}

// 4.5e-23 squared is about 2.0e-45 and rounds to the smallest denormal, about 1.4e-45, with root
// 3.7e-23. The ratio is then about 1.2, and the arc cosine of that would be NaN.
TEST(CYr6Calc, HeadingOfATinyVectorIsNeverNaN)
{
    // x * x rounds to a denormal whose root is below |x|: the ratio passes 1.
    EXPECT_EQ(CYr6Calc::AngleDeg2D(4.5e-23f, 0), 0.0f);
    EXPECT_NEAR(CYr6Calc::AngleDeg2D(-4.5e-23f, 0), 180.0f, 1e-4f);
}

TEST(CYr6Calc, RotationsAndInverseTrigonometry)
{
    CVector v(1, 7, 0, 3);
    // This turns +x toward +z, the opposite sense to CVector::RotateY, which takes +x to -z.
    CYr6Calc::RotateYDeg(v, 90);
    ExpectVec4Near(v, 0, 7, 1, 3);

    float p[2] = {1, 0};
    CYr6Calc::Rotate2DDeg(p, 90);
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 1.0f, 1e-5f);
    CVec2 q;
    q.Set(1, 1);
    // Rotate2DDeg works on two consecutive floats, so passing &q.x relies on y directly following
    // x in CVec2.
    CYr6Calc::Rotate2DDeg(&q.x, 180);
    EXPECT_NEAR(q.x, -1.0f, 1e-5f);
    EXPECT_NEAR(q.y, -1.0f, 1e-5f);
    CVec2 sum;
    q.Add(sum, CVec2{3, 4});
    EXPECT_NEAR(sum.x, 2.0f, 1e-5f);
    EXPECT_NEAR(sum.y, 3.0f, 1e-5f);

    // Values outside -1 to 1 are cut to the nearest end, so a cosine that rounding has pushed to
    // 1.0001 still yields an angle instead of NaN.
    EXPECT_FLOAT_EQ(CYr6Calc::AsinClamped(1.0001f), 1.5707965f);
    EXPECT_FLOAT_EQ(CYr6Calc::AsinClamped(-2), -1.5707965f);
    EXPECT_FLOAT_EQ(CYr6Calc::AsinClamped(0.5f), std::asin(0.5f));
    EXPECT_EQ(CYr6Calc::AcosClamped(1.0001f), 0.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::AcosClamped(-3), 3.141593f);
    EXPECT_FLOAT_EQ(CYr6Calc::AcosClamped(0.5f), std::acos(0.5f));

    // The result is 3 / sqrt(18), with the w values left out. A vector without length gives 1, as
    // if the directions agreed, instead of 0 / 0.
    EXPECT_FLOAT_EQ(CYr6Calc::CosAngle(CVector(1, 0, 0, 9), CVector(3, 3, 0, -9)), 0.70710677f);
    EXPECT_EQ(CYr6Calc::CosAngle(CVector(0, 0, 0), CVector(1, 0, 0)), 1.0f);
}

TEST(CYr6Calc, Distances)
{
    EXPECT_FLOAT_EQ(CYr6Calc::Distance2D(1, 1, 4, 5), 5.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::DistanceSq2D(1, 1, 4, 5), 25.0f);
    const CVector v(3, 4, 12, 100);
    EXPECT_FLOAT_EQ(CYr6Calc::Length(v), 13.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::LengthSq(v), 169.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::LengthXY(v), 5.0f);
    EXPECT_FLOAT_EQ(CYr6Calc::LengthSqXY(v), 25.0f);
}

TEST(CYr6Calc, PointInTriangleAndQuadInEitherWinding)
{
    // Edges and corners count as inside: (2, 2) lies exactly on the slanted side x + y = 4, and
    // (3, 3) lies beyond it.
    const struct {
        float px, py;
        bool inside;
    } cases[] = {
        {0, 0, true}, {4, 0, true},  {0, 4, true},      {2, 2, true},
        {1, 1, true}, {3, 3, false}, {-0.1f, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CYr6Calc::PointInTriangle(0, 0, 4, 0, 0, 4, c.px, c.py), c.inside)
            << c.px << "," << c.py;
        EXPECT_EQ(CYr6Calc::PointInTriangle(0, 0, 0, 4, 4, 0, c.px, c.py), c.inside)
            << c.px << "," << c.py << " reversed";
    }
    // The quad (0,0) (4,0) (4,4) (0,4) as triangles (1,2,3) and (1,3,4).
    EXPECT_TRUE(CYr6Calc::PointInQuad(0, 0, 4, 0, 4, 4, 0, 4, 3, 1));
    // (3, 1) lies only in the first triangle and (1, 3) only in the second, so both halves have to
    // be tested. (4, 4) is a corner they share.
    EXPECT_TRUE(CYr6Calc::PointInQuad(0, 0, 4, 0, 4, 4, 0, 4, 1, 3));
    EXPECT_TRUE(CYr6Calc::PointInQuad(0, 0, 4, 0, 4, 4, 0, 4, 4, 4));
    EXPECT_FALSE(CYr6Calc::PointInQuad(0, 0, 4, 0, 4, 4, 0, 4, 5, 2));
}

TEST(CYr6Calc, SphereAgainstSegment)
{
    const CVector p1(0, 0, 0);
    const CVector p2(10, 0, 0);
    // Distance is measured to the segment, not to its endless line. The centre (11.8, 1) is 1 from
    // the line but sqrt(1.8 * 1.8 + 1), about 2.06, from the end, so radius 2 misses.
    const struct {
        const char* name;
        CVector centre;
        bool hit;
    } cases[] = {
        {"near the middle", {5, 1.5f, 0}, true},
        {"far from the middle", {5, 3, 0}, false},
        {"within reach of an end", {-1, 1, 0}, true},
        {"beyond an end, near the line", {11.8f, 1, 0}, false},
        {"on the line", {7, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CYr6Calc::SphereHitsSegment(2.0f, c.centre, p1, p2), c.hit) << c.name;
    }
    EXPECT_TRUE(CYr6Calc::SphereHitsSegment(1.0f, CVector(0, 0.5f, 0), p1, p1));
    // A segment without length hits only within reach of its point.
    EXPECT_FALSE(CYr6Calc::SphereHitsSegment(1.0f, CVector(0, 1.5f, 0), p1, p1));
}

TEST(CYr6Calc, LineIntersection)
{
    int out[2] = {-1, -1};
    CYr6Calc::LineIntersect2D(out, 0, 0, 2, 2, 0, 2, 2, 0);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    // Both lines have slope 1 and never meet. The output is then set to (0, 0), not left at the
    // earlier (1, 1).
    CYr6Calc::LineIntersect2D(out, 0, 0, 1, 1, 0, 1, 1, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // Beyond the given points, truncated toward zero.
    CYr6Calc::LineIntersect2D(out, 0, 0, 1, 0, -2.5f, 3, -2.5f, 5);
    EXPECT_EQ(out[0], -2);
    EXPECT_EQ(out[1], 0);
}

TEST(CYr6Calc, RandomValuesUseTheRuntimeGenerator)
{
    // Reseeding restarts the sequence, so the expected draws do not depend on tests that ran
    // before.
    CrtSrand(1);
    EXPECT_EQ(CYr6Calc::RandN(0), 0);
    EXPECT_EQ(CrtRand(), 41) << "RandN(0) draws nothing";

    CrtSrand(1);
    // 41, 18467, 6334 scaled into [0, 100).
    EXPECT_EQ(CYr6Calc::RandN(100), 41 * 100 >> 15);
    // The product is formed before the shift: 1846700 >> 15 = 56.
    EXPECT_EQ(CYr6Calc::RandN(100), 18467 * 100 >> 15);
    EXPECT_EQ(CYr6Calc::RandN(65535), 6334 * 65535 >> 15);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(CYr6Calc::RandN(1), 0);
    }

    CrtSrand(1);
    CVector out;
    // Each axis is min + byte * (max - min) / 255, drawn in the order x, y, z, so y is about
    // 11.37. The 5 in w of both corners is ignored, and out gets w = 1.
    CYr6Calc::RandomInBox(out, CVector(0, 10, -255, 5), CVector(255, 20, 0, 5));
    // One 8-bit draw per axis: 41, 18467 & 0xFF = 35, 6334 & 0xFF = 190.
    ExpectVec4Near(out, 41, 10 + 35 * 10 / 255.0f, -255 + 190, 1);
}

TEST(CYr6Calc, BitsAndButtons)
{
    EXPECT_EQ(CYr6Calc::Bit7(0x80), 1);
    EXPECT_EQ(CYr6Calc::Bit7(0x7F), 0);
    EXPECT_EQ(CYr6Calc::Bit7(0xFF), 1);

    // Bit 0x10000 decides only together with mouse value 1; 0 or 0x100 is not enough, and mouse
    // value 1 alone does nothing. Cancel looks at the button bits only.
    const struct {
        uint32_t buttons;
        int mouse;
        bool decide;
        bool cancel;
    } cases[] = {
        {0x40, 0, true, false},         {0x10000, 0, false, false}, {0x10000, 1, true, false},
        {0x10000, 0x100, false, false}, {0x10, 1, false, true},     {0x20000, 0, false, true},
        {0, 1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CYr6Calc::IsDecidePressed(c.buttons, c.mouse), c.decide)
            << std::hex << c.buttons << " mouse " << c.mouse;
        EXPECT_EQ(CYr6Calc::IsCancelPressed(c.buttons), c.cancel) << std::hex << c.buttons;
    }
}

} // namespace
