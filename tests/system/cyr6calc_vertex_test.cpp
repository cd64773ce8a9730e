/*
 * Holds CYr6Calc's vertex setters and projection maths to results worked out by hand. The setter
 * tests compare vertices field by field, with one corner table serving both the strip and the
 * triangle form of a rectangle. The projection tests use small matrices acting on row vectors, so
 * row 3 holds the translation and column 3 yields w.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "math_expect.h"
#include "system/cyr6calc.h"

namespace {

TEST(VertexSetters, ScreenVertexAlwaysNearestAndKeepsItsLastBytes)
{
    stVertexUVCS v;
    // A known pattern in every byte shows which ones the setter leaves alone; both unused bytes
    // must still hold it afterwards.
    std::memset(&v, 0xAB, sizeof(v));
    EXPECT_EQ(CYr6Calc::SetVertexUVCS(&v, 70000, -5, 1234, 1, 2, 3, 4, 0.5f, 0.25f), &v);
    // x wraps to 16 bits, so 70000 arrives as 4464, while the z of 1234 is replaced by 0xFFFF.
    EXPECT_EQ(v.x, 70000 - 65536);
    EXPECT_EQ(v.y, -5);
    EXPECT_EQ(v.z, 0xFFFF);
    EXPECT_EQ(v.r, 1);
    EXPECT_EQ(v.g, 2);
    EXPECT_EQ(v.b, 3);
    EXPECT_EQ(v.a, 4);
    EXPECT_EQ(v.u, 0.5f);
    EXPECT_EQ(v.v, 0.25f);
    EXPECT_EQ(v.unused[0], 0xAB);
    EXPECT_EQ(v.unused[1], 0xAB);
}

TEST(VertexSetters, PolygonVertexAndColour)
{
    stVertexUVCP v;
    CYr6Calc::SetVertexUVCP(&v, 1.5f, -2.5f, 3.5f, 10, 20, 30, 40, 0.1f, 0.9f);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.5f);
    EXPECT_EQ(v.z, 3.5f);
    EXPECT_EQ(v.u, 0.1f);
    EXPECT_EQ(v.v, 0.9f);
    EXPECT_EQ(v.r, 10);
    EXPECT_EQ(v.a, 40);
    CYr6Calc::SetVertexColor(&v, 5, 6, 7, 8);
    EXPECT_EQ(v.r, 5);
    EXPECT_EQ(v.g, 6);
    EXPECT_EQ(v.b, 7);
    EXPECT_EQ(v.a, 8);
    EXPECT_EQ(v.x, 1.5f);
}

struct ExpectedCorner {
    int x, y;
    float u, v;
    uint8_t r;
};

void ExpectCorner(const stVertexUVCS& got, const ExpectedCorner& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.u, want.u);
    EXPECT_EQ(got.v, want.v);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.r + 1);
    EXPECT_EQ(got.b, want.r + 2);
    EXPECT_EQ(got.a, want.r + 3);
    EXPECT_EQ(got.z, 0xFFFF);
}

// Strip corners of the rectangle (10.9, 20.9) - (-3.5, 40), truncated.
const ExpectedCorner kStrip[4] = {
    {10, 20, 0.0f, 0.25f, 10},
    {-3, 20, 1.0f, 0.25f, 20},
    {10, 40, 0.0f, 0.75f, 30},
    {-3, 40, 1.0f, 0.75f, 40},
};

TEST(VertexSetters, QuadAsStripAndAsTriangles)
{
    const CVector c1(10.9f, 20.9f, 0);
    const CVector c2(-3.5f, 40, 0);

    stVertexUVCS strip[4];
    CYr6Calc::SetQuadStrip(strip, c1, c2, 0.0f, 0.25f, 1.0f, 0.75f, 10, 11, 12, 13, 20, 21, 22, 23,
                           30, 31, 32, 33, 40, 41, 42, 43);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectCorner(strip[i], kStrip[i]);
    }

    stVertexUVCS tris[6];
    CYr6Calc::SetQuadTriangles(tris, c1, c2, 0.0f, 0.25f, 1.0f, 0.75f, 10, 11, 12, 13, 20, 21, 22,
                               23, 30, 31, 32, 33, 40, 41, 42, 43);
    // Corners 1 and 2 are the shared edge. Taking the second triangle as 1, 3, 2 gives it the same
    // winding as 0, 1, 2.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectCorner(tris[i], kStrip[order[i]]);
    }
}

TEST(Projection, TransformWDividesByW)
{
    const struct {
        float row3[4];
        CVector want;
    } cases[] = {
        {{5, 6, 7, 1}, {5, 6, 7, 1}},
        {{4, 6, 8, 2}, {2, 3, 4, 2}},
        {{4, 6, 8, 0}, {0, 0, 0, 0}},
        {{4, 6, 8, -2}, {-2, -3, -4, -2}},
    };
    for (const auto& c : cases) {
        CMatrix m = MakeIdentityMatrix();
        for (int i = 0; i < 4; ++i) {
            // With the input point at the origin, this row is the whole result before the
            // division. The input w of 9 must not count, and a resulting w of 0 gives zeros rather
            // than infinities.
            m.m[3][i] = c.row3[i];
        }
        CVector out;
        CYr6Calc::TransformW(out, CVector(0, 0, 0, 9), m);
        ExpectVec4Near(out, c.want.x, c.want.y, c.want.z, c.want.w, 0);
    }
}

TEST(Projection, WorldToScreenMapsDeviceSpaceOntoTheRectangle)
{
    const float screen[4] = {0, 0, 480, 272};
    const struct {
        CVector p;
        float x, y;
    } cases[] = {
        {{0, 0, 0}, 240, 136},
        {{1, 1, 0}, 480, 0},
        {{-1, -1, 0}, 0, 272},
        {{0.5f, -0.5f, 7}, 360, 204},
    };
    for (const auto& c : cases) {
        // With a last argument of 0 the call leaves out.z at -42, even for the point whose z is 7.
        // Null matrices leave the point as it is: (0.5, -0.5) maps to 240 + 120 = 360 and 136 + 68
        // = 204.
        CVector out(0, 0, -42, 0);
        CYr6Calc::WorldToScreen(out, c.p, screen, nullptr, nullptr, nullptr, 0);
        ExpectVec4Near(out, c.x, c.y, -42, 1);
    }

    const float inset[4] = {100, 50, 200, 150};
    CVector out;
    CYr6Calc::WorldToScreen(out, CVector(1, 1, 0), inset, nullptr, nullptr, nullptr, 1);
    ExpectVec3Near(out, 200, 50, 0);
}

TEST(Projection, WorldToScreenComposesWorldViewProjection)
{
    const float screen[4] = {0, 0, 480, 272};
    const CMatrix world = MakeTranslateMatrix(1, 0, 0);
    const CMatrix view = MakeScaleMatrix(0.5f, 1, 1);
    // w = z, so points at z = 2 are halved.
    CMatrix projection = MakeIdentityMatrix();
    projection.m[2][3] = 1;
    projection.m[3][3] = 0;

    CVector out;
    CYr6Calc::WorldToScreen(out, CVector(1, 1, 2), screen, &projection, &view, &world, 0);
    // world: (2, 1, 2); view: (1, 1, 2); divided by w = 2: (0.5, 0.5).
    EXPECT_NEAR(out.x, 360, 1e-4f);
    EXPECT_NEAR(out.y, 68, 1e-4f);
    EXPECT_EQ(out.w, 2.0f);

    // Behind the eye (w = -2) lands where w = 2 does: not mirrored.
    CVector behind;
    // Dividing by the signed w would give (-0.5, -0.5), which is (120, 204) on screen.
    // WorldToScreen divides by the magnitude and keeps the sign in out.w, whereas TransformW
    // divides by the signed value.
    CYr6Calc::WorldToScreen(behind, CVector(1, 1, -2), screen, &projection, &view, &world, 0);
    EXPECT_NEAR(behind.x, out.x, 1e-4f);
    EXPECT_NEAR(behind.y, out.y, 1e-4f);
    EXPECT_EQ(behind.w, -2.0f);
}

TEST(Projection, MakeProjectionUsesTheHorizontalFieldOfView)
{
    CMatrix m;
    CYr6Calc::MakeProjection(m, 1.2f, 4.0f / 3.0f, 10, 400);
    CMatrix want = MakeZeroMatrix();
    // Half the 1.2 angle sets the x scale, and the aspect ratio goes into the y scale alone. Depth
    // runs from 0 at z = 10 to 1 at z = 400.
    want.m[0][0] = 1.0f / std::tan(0.6f);
    want.m[1][1] = 1.333333f / std::tan(0.6f);
    want.m[2][2] = 400.0f / 390.0f;
    want.m[2][3] = 1;
    want.m[3][2] = -4000.0f / 390.0f;
    ExpectMatrixNear(m, want);
}

} // namespace
