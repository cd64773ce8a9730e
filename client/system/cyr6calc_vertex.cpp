// The 2D vertex setters and the projection of world points to the screen.
#include <cmath>

#include "system/screen_view.h"
#include "system/cyr6calc.h"

namespace {

// The depth every 2D setter writes: nearest.
constexpr uint16_t kNearestDepth = 0xFFFF;

// One corner's colour. The quad setters fill it by position, so the fields must stay in the order
// r, g, b, a.
struct stRgba {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

// The four corners of a rectangle in strip order, positions truncated toward
// zero to 16 bits.
void FillStrip(stVertexUVCS* strip, const CVector& corner1, const CVector& corner2, float ua,
               float va, float ub, float vb, const stRgba (&colours)[4])
{
    // Corners (10, 20) and (110, 70) give (10, 20), (110, 20), (10, 70) and (110, 70); texture
    // coordinates and colours follow the same order.
    const int x1 = static_cast<int>(corner1.x);
    const int y1 = static_cast<int>(corner1.y);
    const int x2 = static_cast<int>(corner2.x);
    const int y2 = static_cast<int>(corner2.y);
    const int xs[4] = {x1, x2, x1, x2};
    const int ys[4] = {y1, y1, y2, y2};
    const float us[4] = {ua, ub, ua, ub};
    const float vs[4] = {va, va, vb, vb};
    for (int i = 0; i < 4; ++i) {
        CYr6Calc::SetVertexUVCS(&strip[i], xs[i], ys[i], 0, colours[i].r, colours[i].g,
                                colours[i].b, colours[i].a, us[i], vs[i]);
    }
}

} // namespace

// The depth argument is ignored in favour of kNearestDepth. x and y are narrowed to 16 bits, so
// only -32768 to 32767 arrive unchanged.
stVertexUVCS* CYr6Calc::SetVertexUVCS(stVertexUVCS* out, int x, int y, int, uint8_t r, uint8_t g,
                                      uint8_t b, uint8_t a, float u, float v)
{
    out->u = u;
    out->v = v;
    out->r = r;
    out->g = g;
    out->b = b;
    out->a = a;
    out->x = static_cast<int16_t>(x);
    out->y = static_cast<int16_t>(y);
    out->z = kNearestDepth;
    return out;
}

// Takes its depth from the caller, unlike SetVertexUVCS.
stVertexUVCP* CYr6Calc::SetVertexUVCP(stVertexUVCP* out, float x, float y, float z, uint8_t r,
                                      uint8_t g, uint8_t b, uint8_t a, float u, float v)
{
    out->u = u;
    out->v = v;
    out->x = x;
    out->y = y;
    out->z = z;
    return SetVertexColor(out, r, g, b, a);
}

// Writes the colour alone, so a vertex that is already placed can be recoloured.
stVertexUVCP* CYr6Calc::SetVertexColor(stVertexUVCP* out, uint8_t r, uint8_t g, uint8_t b,
                                       uint8_t a)
{
    out->r = r;
    out->g = g;
    out->b = b;
    out->a = a;
    return out;
}

// `out` must have room for four vertices.
stVertexUVCS* CYr6Calc::SetQuadStrip(stVertexUVCS* out, const CVector& corner1,
                                     const CVector& corner2, float ua, float va, float ub, float vb,
                                     uint8_t r0, uint8_t g0, uint8_t b0, uint8_t a0, uint8_t r1,
                                     uint8_t g1, uint8_t b1, uint8_t a1, uint8_t r2, uint8_t g2,
                                     uint8_t b2, uint8_t a2, uint8_t r3, uint8_t g3, uint8_t b3,
                                     uint8_t a3)
{
    const stRgba colours[4] = {
        {r0, g0, b0, a0}, {r1, g1, b1, a1}, {r2, g2, b2, a2}, {r3, g3, b3, a3}};
    FillStrip(out, corner1, corner2, ua, va, ub, vb, colours);
    return out;
}

// Builds the same four corners as SetQuadStrip, then spells them out as two separate triangles;
// `out` must have room for six vertices.
stVertexUVCS* CYr6Calc::SetQuadTriangles(stVertexUVCS* out, const CVector& corner1,
                                         const CVector& corner2, float ua, float va, float ub,
                                         float vb, uint8_t r0, uint8_t g0, uint8_t b0, uint8_t a0,
                                         uint8_t r1, uint8_t g1, uint8_t b1, uint8_t a1, uint8_t r2,
                                         uint8_t g2, uint8_t b2, uint8_t a2, uint8_t r3, uint8_t g3,
                                         uint8_t b3, uint8_t a3)
{
    const stRgba colours[4] = {
        {r0, g0, b0, a0}, {r1, g1, b1, a1}, {r2, g2, b2, a2}, {r3, g3, b3, a3}};
    stVertexUVCS strip[4];
    FillStrip(strip, corner1, corner2, ua, va, ub, vb, colours);
    // Each copy keeps the caller's last two bytes, as a single setter would.
    constexpr int kOrder[6] = {0, 1, 2, 1, 3, 2};
    // Corners 1 and 2 are shared: the triangles are 0-1-2 and 1-3-2, which turn the same way
    // round.
    for (int i = 0; i < 6; ++i) {
        const stVertexUVCS& s = strip[kOrder[i]];
        SetVertexUVCS(&out[i], s.x, s.y, 0, s.r, s.g, s.b, s.a, s.u, s.v);
    }
    return out;
}

// Divides by the signed w and leaves out.w undivided, so the caller can still read it. A point
// with w of 0 has no projection and comes back cleared.
CVector& CYr6Calc::TransformW(CVector& out, const CVector& point, const CMatrix& m)
{
    out = TransformPoint(point, m);
    if (out.w == 0.0f) {
        out.Clear();
    } else if (out.w != 1.0f) {
        out.x /= out.w;
        out.y /= out.w;
        out.z /= out.w;
    }
    return out;
}

// Combines world, view and projection in that order, a null matrix counting as identity, and maps
// the result into `rect` (left, top, right, bottom). out.z is not written, and the last argument
// is ignored.
CVector& CYr6Calc::WorldToScreen(CVector& out, const CVector& point, const float rect[4],
                                 const CMatrix* projection, const CMatrix* view,
                                 const CMatrix* world, int)
{
    CMatrix m = MakeIdentityMatrix();
    if (world != nullptr) {
        m = m.Multiply(*world);
    }
    if (view != nullptr) {
        m = m.Multiply(*view);
    }
    if (projection != nullptr) {
        m = m.Multiply(*projection);
    }
    CVector p = TransformPoint(point, m);
    float x = p.x;
    float y = p.y;
    float w = p.w;
    // Dividing by the magnitude keeps the signs of x and y when w is negative: x = 2 with w = -4
    // gives 0.5, not -0.5. With w of 0 they stay undivided.
    if (w != 0.0f) {
        x /= std::fabs(w);
        y /= std::fabs(w);
    }
    const float left = rect[0];
    const float top = rect[1];
    const float right = rect[2];
    const float bottom = rect[3];
    // Maps -1..1 to the rectangle, y pointing up before and down after. In a 640 by 480 rectangle
    // at the origin, (0.5, 0.5) becomes (480, 120).
    out.x = (x + 1.0f) * (right - left) / 2.0f + left;
    out.y = (1.0f - y) * (bottom - top) / 2.0f + top;
    // Keeps the sign that the division dropped, so the caller can tell such points apart.
    out.w = w;
    return out;
}

// Uses the current screen's size and matrices; note that `out` comes second here but first in
// WorldToScreen.
CVector& CYr6Calc::ProjectToScreen(const CVector& point, CVector& out, const CMatrix* world)
{
    const stScreenView screen = GetScreenView();
    const float rect[4] = {0.0f, 0.0f, static_cast<float>(screen.width),
                           static_cast<float>(screen.height)};
    return WorldToScreen(out, point, rect, &screen.projection, &screen.view, world, 0);
}

// `fov` is in radians. zNear and zFar must differ, and neither `aspect` nor tan(fov / 2) may be 0,
// as all of them end up in divisors.
CMatrix& CYr6Calc::MakeProjection(CMatrix& out, float fov, float aspect, float zNear, float zFar)
{
    // The factor makes `fov` the horizontal angle at an aspect of 4:3: a right angle gives an x
    // scale of 1 and a y scale of 1.333333.
    float e = 1.333333f / std::tan(fov / 2.0f);
    out = MakeZeroMatrix();
    out.m[0][0] = e / aspect;
    out.m[1][1] = e;
    // Together with the two entries below, this sends depth zNear to 0 and zFar to 1 once divided
    // by w, which receives the incoming z.
    out.m[2][2] = zFar / (zFar - zNear);
    out.m[2][3] = 1.0f;
    out.m[3][2] = -zFar * zNear / (zFar - zNear);
    return out;
}
