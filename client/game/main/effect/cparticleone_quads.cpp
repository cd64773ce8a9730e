/*
 * Builds the flat effect shapes: quads, quads cut into columns or a grid, a triangle, a crossed
 * pair and screen rectangles. The shapes with a position in the world take vertices from
 * AllocVertices, fill them through PutEffVertex and pass them to Submit, which applies the part's
 * matrix and, for haze textures, swaps in screen coordinates from ProjectScreenUV. Screen
 * rectangles bypass Submit and go to the sink as sprites or as a rotatable 2D quad. A negative
 * texture or a failed allocation draws nothing.
 */
#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "system/cyr6calc.h"
#include "system/saturate.h"

namespace {

constexpr uint32_t kHazeTexture = 0x2000;

bool Hazed(const EffShape& s)
{
    return (s.flags & kHazeTexture) != 0;
}

// A quad in strip order from x0..x1 at the heights and depths of a and b.
void PutQuad(stVertexUVCP* v, float x0, float x1, const float* a, const float* b, float u0,
             float u1, const EffShape& s)
{
    PutEffVertex(v[0], x0, a[1], a[2], u0, s.v0, s.colour);
    PutEffVertex(v[1], x1, a[1], a[2], u1, s.v0, s.colour);
    PutEffVertex(v[2], x0, b[1], b[2], u0, s.v1, s.colour);
    PutEffVertex(v[3], x1, b[1], b[2], u1, s.v1, s.colour);
}

// Bit 0x04 alone decides: 0x04 and 0x07 give 4 columns, 0 and 0x03 give 2.
int32_t ColumnsOf(uint8_t column)
{
    return (column & 0x04) != 0 ? 4 : 2;
}

// The sprite form of a screen rectangle cut into `columns` columns.
void DrawSpriteColumns(const EffShape& s, float left, float top, float right, float bottom,
                       int32_t columns)
{
    // A sprite is two opposite corners, so each column takes two vertices where a strip would take
    // four.
    auto* v = static_cast<stVertexUVCS*>(
        g_pGlobal->m_Window.AllocCmdData(2 * columns * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (v == nullptr) {
        return;
    }
    // Sprite texture coordinates are in texels, so the 0 to 1 range of the shape is scaled by the
    // texture size: u 0.5 on a 256 wide texture becomes 128.
    const float w = static_cast<float>(g_pGlobal->m_TexMgr.GetWidth(s.tex));
    const float h = static_cast<float>(g_pGlobal->m_TexMgr.GetHeight(s.tex));
    const auto put = [&s](stVertexUVCS& p, float x, float y, float u, float tv) {
        p = {};
        p.u = u;
        p.v = tv;
        p.r = static_cast<uint8_t>(s.colour >> 16);
        p.g = static_cast<uint8_t>(s.colour >> 8);
        p.b = static_cast<uint8_t>(s.colour);
        p.a = static_cast<uint8_t>(s.colour >> 24);
        // Saturating pins a far off-screen corner to the 16-bit limit; a plain cast could wrap it
        // round to the opposite side.
        p.x = SaturateToInt16(x);
        p.y = SaturateToInt16(y);
        p.z = 0xFFFF;
    };
    for (int32_t k = 0; k < columns; ++k) {
        // Position and u share the same fractions, so the cuts don't show. With 4 columns over 0
        // to 480, column 1 has fractions 0.25 and 0.5 and covers 120 to 240.
        const float f0 = static_cast<float>(k) / static_cast<float>(columns);
        const float f1 = static_cast<float>(k + 1) / static_cast<float>(columns);
        put(v[2 * k], left + (right - left) * f0, top, w * (s.u0 + (s.u1 - s.u0) * f0), h * s.v0);
        put(v[2 * k + 1], left + (right - left) * f1, bottom, w * (s.u0 + (s.u1 - s.u0) * f1),
            h * s.v1);
    }
    CParticleOne::Sink().Sprites(s.tex, v, columns);
}

void DrawScreen(const EffShape& s, float left, float top, float right, float bottom, float angle,
                int32_t columns)
{
    if (s.tex < 0) {
        return;
    }
    // The sprite vertices have no place for a second colour or a rotation, so either one sends the
    // rectangle to Quad2D, where the column count has no effect.
    if (s.colour2 == 0 && angle == 0.0f) {
        DrawSpriteColumns(s, left, top, right, bottom, columns);
        return;
    }
    CParticleOne::Sink().Quad2D(s.tex, SaturateToInt32(left), SaturateToInt32(top),
                                SaturateToInt32(right), SaturateToInt32(bottom), s.u0, s.v0, s.u1,
                                s.v1, angle, s.colour, s.colour2);
}

} // namespace

// Overwrites each vertex's u and v with its own projected screen position, so the shape shows the
// captured picture that lies behind it. Positions must already be filled in, in the stored axis
// order of PutEffVertex, and world must be the matrix the shape is drawn with.
void CParticleOne::ProjectScreenUV(stVertexUVCP* vertices, const CMatrix& world, int32_t count)
{
    const int32_t size = g_pGlobal->m_Window.GetOffscreenSize();
    if (size <= 0) {
        return; // no capture texture without a device
    }
    const float s = static_cast<float>(size);
    // The window fills only part of the capture texture, and these are the limits of that part: a
    // width of 480 in a size of 512 gives 0.9375.
    const float umax = static_cast<float>(g_pGlobal->m_Window.m_width) / s;
    const float vmax = static_cast<float>(g_pGlobal->m_Window.m_height) / s;
    for (int32_t i = 0; i < count; ++i) {
        stVertexUVCP& v = vertices[i];
        CVector screen;
        CYr6Calc::ProjectToScreen(CVector(v.x, v.y, v.z, 1.0f), screen, &world);
        // Even and odd vertices are pushed in opposite directions, so the picture is sampled
        // slightly off its true place. The result depends on a vertex's index, which matters when
        // points are copied or reordered.
        const float nudge = (i & 1) == 0 ? 0.005f : -0.005f;
        float u = screen.x / s - nudge;
        float tv = screen.y / s + nudge;
        // Clamping after the nudge keeps the sample within the captured area, just inside its top
        // and left edges.
        tv = tv < 0.001f ? 0.001f : std::min(tv, vmax);
        u = u < 0.001f ? 0.001f : std::min(u, umax);
        v.u = u;
        v.v = tv;
    }
}

// Corner a gives the left x and the height and depth of the first edge, corner b the right x and
// those of the second. Differing depths therefore tilt the quad.
void CParticleOne::DrawQuad(const EffShape& s, const float* a, const float* b)
{
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(4);
    if (v == nullptr) {
        return;
    }
    PutQuad(v, a[0], b[0], a, b, s.u0, s.u1, s);
    Submit(s, v, 4, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawColumnQuad(const EffShape& s, const float* a, const float* b, uint8_t column)
{
    const int32_t n = ColumnsOf(column);
    // Four vertices per column and two joining ones between neighbours: 2 columns need 10, 4
    // columns need 22. The loop below must write exactly this many.
    const int32_t count = 4 * n + 2 * (n - 1);
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(count);
    if (v == nullptr) {
        return;
    }
    stVertexUVCP* out = v;
    for (int32_t k = 0; k < n; ++k) {
        const float f0 = static_cast<float>(k) / static_cast<float>(n);
        const float f1 = static_cast<float>(k + 1) / static_cast<float>(n);
        // Built locally first, because the join needs this column's first vertex before the column
        // itself is copied out.
        stVertexUVCP quad[4];
        PutQuad(quad, a[0] + (b[0] - a[0]) * f0, a[0] + (b[0] - a[0]) * f1, a, b,
                s.u0 + (s.u1 - s.u0) * f0, s.u0 + (s.u1 - s.u0) * f1, s);
        // The repeated vertices produce triangles without area. Adding two of them keeps each
        // column starting at an even index, so its triangles keep the same winding.
        if (k > 0) {
            // Joins the columns: the previous one's last vertex and this
            // one's first, each twice.
            out[0] = out[-1];
            out[1] = quad[0];
            out += 2;
        }
        std::copy(quad, quad + 4, out);
        out += 4;
    }
    Submit(s, v, count, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawGridQuad(const EffShape& s, const float* a, const float* b, uint8_t grid)
{
    // A grid of 0 becomes one cell, and the upper limit of 127 gives 127 * 256 = 32512 vertices.
    const int32_t n = std::clamp<int32_t>(grid, 1, 127);
    // Each of the n columns has n + 1 rows of two vertices: a grid of 4 needs 4 * 10 = 40.
    const int32_t count = n * (2 * n + 2);
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(count);
    if (v == nullptr) {
        return;
    }
    const float fn = static_cast<float>(n);
    const float dx = (b[0] - a[0]) / fn;
    const float dy = (b[1] - a[1]) / fn;
    const float dz = (b[2] - a[2]) / fn;
    const float du = (s.u1 - s.u0) / fn;
    const float dv = (s.v1 - s.v0) / fn;
    stVertexUVCP* out = v;
    for (int32_t c = 0; c < n; ++c) {
        const float fc = static_cast<float>(c);
        for (int32_t r = 0; r <= n; ++r) {
            const float fr = static_cast<float>(r);
            // Height and depth both advance with the row, so a grid between corners of different
            // depth is a sloping plane.
            const float y = a[1] + fr * dy;
            const float z = a[2] + fr * dz;
            const float tv = s.v0 + fr * dv;
            PutEffVertex(*out++, a[0] + fc * dx, y, z, s.u0 + fc * du, tv, 0xFFFFFFFFu);
            PutEffVertex(*out++, a[0] + (fc + 1.0f) * dx, y, z, s.u0 + (fc + 1.0f) * du, tv,
                         0xFFFFFFFFu);
        }
    }
    // The vertices are white, so the shape's colour reaches the draw only through this vector;
    // dropping it would draw the texture untinted.
    const CVector modulate = EffColourVector(s.colour);
    Submit(s, v, count, kTriangleStrip, Hazed(s), &modulate);
}

// The apex sits at the origin and the base at height 1 from x -1 to 1, so size and placement come
// from the part's matrix. The caller gives the apex its own texture coordinates, while the base
// runs along V0.
void CParticleOne::DrawTriangle(const EffShape& s, float apexU, float apexV)
{
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(4);
    if (v == nullptr) {
        return;
    }
    PutEffVertex(v[0], 0.0f, 0.0f, 0.0f, apexU, apexV, s.colour);
    PutEffVertex(v[1], -1.0f, 1.0f, 0.0f, s.u0, s.v0, s.colour);
    PutEffVertex(v[2], 1.0f, 1.0f, 0.0f, s.u1, s.v0, s.colour);
    // Repeating the last corner fills the four-vertex strip with a second triangle that has no
    // area.
    v[3] = v[2];
    Submit(s, v, 4, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawCrossQuads(const EffShape& s, float ax, float ay, float bx, float by,
                                  float az)
{
    if (s.tex < 0) {
        return;
    }
    for (int32_t q = 0; q < 2; ++q) {
        // Each quad has its own allocation and draw, so when the second allocation fails the first
        // quad has already been submitted.
        stVertexUVCP* v = AllocVertices(4);
        if (v == nullptr) {
            return;
        }
        // The first quad spreads along x at depth az, the second along the
        // depth at x = az.
        const auto put = [&](stVertexUVCP& p, float along, float y, float u, float tv) {
            if (q == 0) {
                PutEffVertex(p, along, y, az, u, tv, s.colour);
            } else {
                // The roles of x and depth are exchanged here. With az 0 and x from -1 to 1, both
                // quads pass through the vertical axis and form a cross.
                PutEffVertex(p, az, y, along, u, tv, s.colour);
            }
        };
        put(v[0], ax, ay, s.u0, s.v0);
        put(v[1], bx, ay, s.u1, s.v0);
        put(v[2], ax, by, s.u0, s.v1);
        put(v[3], bx, by, s.u1, s.v1);
        Submit(s, v, 4, kTriangleStrip, Hazed(s));
    }
}

void CParticleOne::DrawScreenRect(const EffShape& s, float left, float top, float right,
                                  float bottom, float angle)
{
    // One column means a single sprite over the whole rectangle.
    DrawScreen(s, left, top, right, bottom, angle, 1);
}

void CParticleOne::DrawScreenColumns(const EffShape& s, float left, float top, float right,
                                     float bottom, float angle, uint8_t column)
{
    DrawScreen(s, left, top, right, bottom, angle, ColumnsOf(column));
}
