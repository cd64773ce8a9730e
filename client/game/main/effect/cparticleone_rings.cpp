/*
 * Builds the round and solid effect shapes: ring bands, spheres, domes, cones, spirals, boxes,
 * frames and small fans. Round shapes read two shared tables of 25-point rings, a cylinder and a
 * sphere, which are built on the first Init and kept until Release. DrawBand joins two
 * neighbouring rings into a strip, and spheres and domes stack such bands upward from the lower
 * pole. Shapes with shared corners are put together on the stack and copied out by DrawIndexed.
 * Both routes end in Submit, and a negative texture, missing table or failed allocation skips the
 * draw.
 */
#include <algorithm>
#include <cmath>

#include "game/main/effect/cparticleone.h"
#include "system/cpu.h"

namespace {

constexpr uint32_t kHazeTexture = 0x2000;
constexpr uint32_t kAdditive = 0x4;
// 24 steps of 15 degrees plus a closing point. The last point lies on the first but is a vertex of
// its own, so it can carry the far end of the u range.
constexpr int32_t kPoints = 25;
constexpr float kDegree = 0.017453292f;
// Limits the work of one spiral: 64 turns are at most 64 strips of 50 vertices.
constexpr float kMaxSpiralTurns = 64.0f;

bool Hazed(const EffShape& s)
{
    return (s.flags & kHazeTexture) != 0;
}

// Ring point j of the tables lies at (360 - 15 j) mod 360 degrees.
float RingAngle(int32_t j)
{
    // Point 1 lies at 345 degrees. The modulo brings points 0 and 24 both to exactly 0, so a
    // closed ring has no gap from rounding.
    return static_cast<float>((360 - 15 * j) % 360) * kDegree;
}

// Looks only at the low byte, so callers may shift a colour without masking it. The clamp matters
// because a fade factor can fall below 0 or exceed 1; the fraction is cut off, so 255 at 0.5 gives
// 127.
uint8_t ScaleByte(uint32_t value, float factor)
{
    return static_cast<uint8_t>(
        std::clamp(static_cast<float>(value & 0xFF) * factor, 0.0f, 255.0f));
}

// The colour of a faded-dome ring at `factor`.
uint32_t FadedColour(uint32_t c, float factor, bool additive)
{
    // Under additive blending darker colours add less, so the colour bytes are scaled and alpha is
    // kept: 0xFF804020 at 0.5 becomes 0xFF402010. Otherwise only alpha changes, giving 0x7F804020.
    if (additive) {
        return (c & 0xFF000000u) | (ScaleByte(c >> 16, factor) << 16) |
               (ScaleByte(c >> 8, factor) << 8) | ScaleByte(c, factor);
    }
    return (c & 0x00FFFFFFu) | (static_cast<uint32_t>(ScaleByte(c >> 24, factor)) << 24);
}

// Reads 50 points, the ring at table and the one straight after it, and uses only their x and z;
// heights come from the arguments. Ring 0 takes V1 and ring 1 takes V0. The vertices alternate
// between the rings, as a strip needs.
void FillBand(const EffShape& s, stVertexUVCP* v, const CVector* table, uint32_t colour0,
              uint32_t colour1, float diameter0, float diameter1, float height0, float height1)
{
    for (int32_t j = 0; j < kPoints; ++j) {
        const float u = s.u0 + static_cast<float>(j) * (s.u1 - s.u0) / 24.0f;
        const CVector& p = table[j];
        const CVector& q = table[kPoints + j];
        PutEffVertex(v[2 * j], diameter0 * p.x, height0, diameter0 * p.z, u, s.v1, colour0);
        PutEffVertex(v[2 * j + 1], diameter1 * q.x, height1, diameter1 * q.z, u, s.v0, colour1);
    }
}

void DrawBand(const EffShape& s, const CVector* table, uint32_t colour0, uint32_t colour1,
              float diameter0, float diameter1, float height0, float height1, bool projectUV)
{
    // Passing no table means a plain cylinder, whose table is built here if need be. That can fail
    // too, hence the second null test below.
    if (table == nullptr) {
        table = CDrawSubCy::Init();
    }
    stVertexUVCP* v =
        s.tex < 0 || table == nullptr ? nullptr : CParticleOne::AllocVertices(2 * kPoints);
    if (v == nullptr) {
        return;
    }
    FillBand(s, v, table, colour0, colour1, diameter0, diameter1, height0, height1);
    CParticleOne::Submit(s, v, 2 * kPoints, CParticleOne::kTriangleStrip, projectUV);
}

// Bands `bands` of the sphere table from the lower pole, the v range cut
// into that many steps; `colours` gives each ring's colour.
template <class Colours>
void DrawSphereBands(const EffShape& s, int32_t bands, float heightScale, float heightOffset,
                     Colours colours)
{
    const CVector* table = CDrawSubSp::Init();
    if (table == nullptr) {
        return;
    }
    // The texture is laid once over the whole height. With v from 0 to 1 and 6 bands, the band at
    // the pole covers 5/6 to 1 and the top one 0 to 1/6.
    const float dv = (s.v1 - s.v0) / static_cast<float>(bands);
    for (int32_t b = 0; b < bands; ++b) {
        // Band b reads rings b and b + 1, so 12 bands need 13 rings in the table.
        const CVector* ring = table + b * kPoints;
        EffShape band = s;
        band.v1 = s.v1 - static_cast<float>(b) * dv;
        band.v0 = s.v1 - static_cast<float>(b + 1) * dv;
        uint32_t c0 = s.colour;
        uint32_t c1 = s.colour;
        // Both colours already hold the shape's own, so a callback that does nothing gives an even
        // tint.
        colours(b, c0, c1);
        // The sphere table holds each ring's true radius, so both diameters are 1, and only the
        // heights are scaled and shifted.
        DrawBand(band, ring, c0, c1, 1.0f, 1.0f, ring[0].y * heightScale + heightOffset,
                 ring[kPoints].y * heightScale + heightOffset, Hazed(s));
    }
}

// Copies `points` (through the corner indices when given) into the command
// row and draws them.
void DrawIndexed(const EffShape& s, const stVertexUVCP* points, const uint8_t* corners,
                 int32_t count, int32_t kind)
{
    stVertexUVCP* v = CParticleOne::AllocVertices(count);
    if (v == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        v[i] = points[corners != nullptr ? corners[i] : i];
    }
    // No projection is asked for here, so the points keep the texture coordinates they came with;
    // a caller that wants screen coordinates must project them beforehand.
    CParticleOne::Submit(s, v, count, kind, false);
}

} // namespace

CVector* CDrawSubCy::sm_pTable = nullptr;
CVector* CDrawSubSp::sm_pTable = nullptr;

namespace {

// Builds a ring table of `rings` x 25 points into `handle` when it is
// empty: ring r has the given radius and height.
template <class Ring>
CVector* BuildRingTable(CVector*& handle, int32_t rings, const char* tag, Ring ring)
{
    // An existing table is handed back as it is, so ring is only evaluated on the first build.
    if (handle != nullptr) {
        return handle;
    }
    // The block's address arrives through handle, which the fill below reads. On failure the
    // caller gets null and leaves out its shape.
    if (CPU::NewMovable(&handle, rings * kPoints * static_cast<int32_t>(sizeof(CVector)), tag) ==
        nullptr) {
        return nullptr;
    }
    for (int32_t r = 0; r < rings; ++r) {
        float radius = 0.0f;
        float height = 0.0f;
        ring(r, radius, height);
        for (int32_t j = 0; j < kPoints; ++j) {
            const float a = RingAngle(j);
            // Ring r starts at index r * 25, angle 0 points along z, and y holds the height. Point
            // 6, at 270 degrees, therefore lies at x = -radius with z about 0.
            handle[r * kPoints + j] = {radius * std::sin(a), height, radius * std::cos(a), 0.0f};
        }
    }
    return handle;
}

void ReleaseTable(CVector*& handle)
{
    if (handle != nullptr) {
        CPU::DelMovable(handle);
        // Clearing the pointer lets a later Init build the table again. Pointers obtained from an
        // earlier Init must not be used after this.
        handle = nullptr;
    }
}

} // namespace

CVector* CDrawSubCy::Init()
{
    return BuildRingTable(sm_pTable, kRings, "CDrawSubCy",
                          [](int32_t r, float& radius, float& height) {
                              // Radius 0.5 makes the ring's diameter 1, which is why the drawing
                              // code can multiply table points directly by a diameter.
                              radius = 0.5f;
                              height = static_cast<float>(r);
                          });
}

void CDrawSubCy::Release()
{
    ReleaseTable(sm_pTable);
}

CVector* CDrawSubSp::Init()
{
    return BuildRingTable(
        sm_pTable, kRings, "CDrawSubSp", [](int32_t r, float& radius, float& height) {
            // Ring r stands 15 * r degrees up from the lower pole: ring 0 has radius 0 at height
            // -0.5, ring 6 radius 0.5 at height 0, and ring 12 closes at height 0.5.
            radius = 0.5f * std::sin(static_cast<float>(15 * r) * kDegree);
            height = 0.5f * std::cos(static_cast<float>((180 - 15 * r) % 360) * kDegree);
        });
}

void CDrawSubSp::Release()
{
    ReleaseTable(sm_pTable);
}

void CParticleOne::DrawRingBand(const EffShape& s, const CVector* table, uint32_t colour0,
                                uint32_t colour1, float diameter0, float diameter1, float height0,
                                float height1)
{
    DrawBand(s, table, colour0, colour1, diameter0, diameter1, height0, height1, Hazed(s));
}

void CParticleOne::DrawHazeRingBand(const EffShape& s, const CVector* table, uint32_t colour0,
                                    uint32_t colour1, float diameter0, float diameter1,
                                    float height0, float height1)
{
    // Takes screen coordinates whether or not the shape's haze flag is set; this is its one
    // difference from DrawRingBand.
    DrawBand(s, table, colour0, colour1, diameter0, diameter1, height0, height1, true);
}

// Twelve bands run from pole to pole, giving a sphere of diameter 1 centred on the origin.
void CParticleOne::DrawSphere(const EffShape& s)
{
    DrawSphereBands(s, 12, 1.0f, 0.0f, [](int32_t, uint32_t&, uint32_t&) {});
}

// Six bands stop at the equator, so unscaled heights run from -0.5 to 0 and the bowl opens upward.
// A negative heightScale turns it over: -2 puts the pole at 1 and the rim at 0, before the offset.
void CParticleOne::DrawDome(const EffShape& s, float heightScale, float heightOffset)
{
    DrawSphereBands(s, 6, heightScale, heightOffset, [](int32_t, uint32_t&, uint32_t&) {});
}

void CParticleOne::DrawFadedDome(const EffShape& s, float heightScale, float heightOffset,
                                 float direction, float fade)
{
    // A direction of 0 or more starts at full strength at the pole and loses fade by the rim; a
    // negative one starts at 0 and gains it. With fade 1 the rings go from 1 to 0 or from 0 to 1.
    const float step = direction >= 0.0f ? fade / 6.0f : -fade / 6.0f;
    const float start = direction >= 0.0f ? 1.0f : 0.0f;
    const bool additive = (s.flags & kAdditive) != 0;
    DrawSphereBands(s, 6, heightScale, heightOffset, [&](int32_t b, uint32_t& c0, uint32_t& c1) {
        const float f = start - static_cast<float>(b) * step;
        c0 = FadedColour(s.colour, f, additive);
        // The upper ring's factor is the one the next band starts with, so the fade runs on
        // without visible steps.
        c1 = FadedColour(s.colour, f - step, additive);
    });
}

void CParticleOne::DrawHalfCone(const EffShape& s, float topDiameter)
{
    const CVector* table = CDrawSubCy::Init();
    // 13 points make 12 steps of 15 degrees, half a circle. They cover the side where x is
    // negative, from z 0.5 round to z -0.5.
    constexpr int32_t kSteps = 13;
    stVertexUVCP* v = s.tex < 0 || table == nullptr ? nullptr : AllocVertices(2 * kSteps);
    if (v == nullptr) {
        return;
    }
    for (int32_t j = 0; j < kSteps; ++j) {
        const float u = s.u0 + static_cast<float>(j) * (s.u1 - s.u0) / 12.0f;
        const CVector& p = table[j];
        PutEffVertex(v[2 * j], p.x, 0.0f, p.z, u, s.v1, s.colour);
        // The lower edge keeps diameter 1 at height 0, while the upper edge at height 1 is scaled:
        // topDiameter 0 gives a half cone, 1 a half cylinder.
        PutEffVertex(v[2 * j + 1], topDiameter * p.x, 1.0f, topDiameter * p.z, u, s.v0, s.colour);
    }
    Submit(s, v, 2 * kSteps, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawSpiral(const EffShape& s, float turns, float bandHeight, float rise,
                              float startDiameter, float endDiameter)
{
    const CVector* table = CDrawSubCy::Init();
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // turns.
    if (s.tex < 0 || table == nullptr || !(turns > 0.0f)) {
        return;
    }
    const float t = std::min(turns, kMaxSpiralTurns);
    const int32_t whole = static_cast<int32_t>(t);
    // Diameter and u are spread over 24 steps per turn, whereas rise is added at each step: one
    // full turn climbs 24 * rise.
    const float stations = t * 24.0f;
    const float dd = (endDiameter - startDiameter) / stations;
    const float du = (s.u1 - s.u0) / stations;
    float d = startDiameter;
    float r = 0.0f;
    float u = s.u0;
    for (int32_t k = 0; k <= whole; ++k) {
        // Each whole turn is a strip of 25 points and the remainder a shorter one: 2.5 turns give
        // 25, 25 and 12 points.
        const int32_t count =
            k < whole ? kPoints : static_cast<int32_t>((t - static_cast<float>(whole)) * 24.0f);
        // A strip needs at least two stations. A whole number of turns also ends here, with a
        // remainder of 0.
        if (count < 2) {
            break;
        }
        stVertexUVCP* v = AllocVertices(2 * count);
        if (v == nullptr) {
            return;
        }
        for (int32_t j = 0; j < count; ++j) {
            // The first point of a turn keeps the last values of the turn before. As table points
            // 24 and 0 coincide, consecutive strips meet exactly.
            if (j > 0) {
                d += dd;
                r += rise;
                u += du;
            }
            // The cylinder table holds half the sine and cosine.
            const float x = d * table[j].x;
            const float z = d * table[j].z;
            PutEffVertex(v[2 * j], x, r, z, u, s.v1, s.colour);
            PutEffVertex(v[2 * j + 1], x, bandHeight + r, z, u, s.v0, s.colour);
        }
        Submit(s, v, 2 * count, kTriangleStrip, Hazed(s));
    }
}

void CParticleOne::DrawBoxWalls(const EffShape& s, const float* a, const float* b)
{
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(10);
    if (v == nullptr) {
        return;
    }
    // Four corners with the first repeated give the four walls; top and bottom stay open. The
    // walls share the u range equally, a quarter each.
    const float xs[5] = {a[0], a[0], b[0], b[0], a[0]};
    const float zs[5] = {a[2], b[2], b[2], a[2], a[2]};
    const float du = (s.u1 - s.u0) / 4.0f;
    for (int32_t k = 0; k < 5; ++k) {
        const float u = s.u0 + static_cast<float>(k) * du;
        PutEffVertex(v[2 * k], xs[k], b[1], zs[k], u, s.v1, s.colour);
        PutEffVertex(v[2 * k + 1], xs[k], a[1], zs[k], u, s.v0, s.colour);
    }
    Submit(s, v, 10, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawFrame(const EffShape& s, const float* a, const float* b)
{
    stVertexUVCP* v = s.tex < 0 ? nullptr : AllocVertices(10);
    if (v == nullptr) {
        return;
    }
    // Corner A's and B's second values are the frame's widths.
    const float outerX[5] = {a[0], a[0], b[0], b[0], a[0]};
    const float outerZ[5] = {a[2], b[2], b[2], a[2], a[2]};
    // Widths are taken inward when a has the smaller x and the larger z. With a = (-2, 0.5, 2) and
    // b = (2, 0.25, -2), the inner edge spans x -1.5 to 1.5 and z 1.75 to -1.75.
    const float innerX[5] = {a[0] + a[1], a[0] + a[1], b[0] - a[1], b[0] - a[1], a[0] + a[1]};
    const float innerZ[5] = {a[2] - b[1], b[2] + b[1], b[2] + b[1], a[2] - b[1], a[2] - b[1]};
    const float du = (s.u1 - s.u0) / 4.0f;
    for (int32_t k = 0; k < 5; ++k) {
        // Outer and inner points take turns in quarter steps of u, so one side moves on by half
        // the range and the outer edge ends two full ranges from U0.
        PutEffVertex(v[2 * k], outerX[k], 0.0f, outerZ[k], s.u0 + static_cast<float>(2 * k) * du,
                     s.v1, s.colour);
        PutEffVertex(v[2 * k + 1], innerX[k], 0.0f, innerZ[k],
                     s.u0 + static_cast<float>(2 * k + 1) * du, s.v0, s.colour);
    }
    Submit(s, v, 10, kTriangleStrip, Hazed(s));
}

void CParticleOne::DrawLens(const EffShape& s)
{
    if (s.tex < 0) {
        return;
    }
    // Half the cosine of 30 degrees, which puts all six rim points at distance 0.5 from the
    // centre.
    constexpr float kRimX = 0.4330127f;
    const float rim[6][2] = {{0.0f, 0.5f},  {-kRimX, 0.25f}, {-kRimX, -0.25f},
                             {0.0f, -0.5f}, {kRimX, -0.25f}, {kRimX, 0.25f}};
    stVertexUVCP points[7];
    PutEffVertex(points[0], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, s.colour);
    for (int32_t i = 0; i < 6; ++i) {
        // The rim keeps the colour but has alpha 0, so the shape fades out from the centre to its
        // edge.
        PutEffVertex(points[i + 1], rim[i][0], 0.0f, rim[i][1], 0.0f, 0.0f, s.colour & 0x00FFFFFFu);
    }
    // Must come before the corners are copied out: the nudge in ProjectScreenUV depends on the
    // index, and here each of the seven points gets one value that all its triangles share. Done
    // afterwards, the centre would get differing coordinates from triangle to triangle.
    ProjectScreenUV(points, WorldOf(s), 7);
    static constexpr uint8_t kCorners[18] = {0, 2, 1, 0, 1, 6, 0, 6, 5, 0, 5, 4, 0, 4, 3, 0, 3, 2};
    DrawIndexed(s, points, kCorners, 18, kTriangleList);
}

void CParticleOne::DrawDoublePyramid(const EffShape& s, const float* a, const float* b)
{
    if (s.tex < 0) {
        return;
    }
    const float apexU = s.u0 + (s.u1 - s.u0) * 0.5f;
    // Equal apex heights leave the middle ring at V0 rather than dividing
    // by zero.
    const float span = std::fabs(b[1] - a[1]);
    // Places the ring at height 0 in proportion between the apexes: with a[1] = 3 and b[1] = -1
    // the span is 4 and the ring lies three quarters of the way from V0 to V1.
    const float middleV = span > 0.0f ? s.v0 + (s.v1 - s.v0) * a[1] / span : s.v0;
    const float du = (s.u1 - s.u0) / 3.0f;
    stVertexUVCP points[6];
    PutEffVertex(points[0], 0.0f, a[1], 0.0f, apexU, s.v0, s.colour);
    PutEffVertex(points[1], a[0], 0.0f, a[2], s.u0, middleV, s.colour);
    PutEffVertex(points[2], b[0], 0.0f, a[2], s.u0 + du, middleV, s.colour);
    PutEffVertex(points[3], b[0], 0.0f, b[2], s.u0 + 2.0f * du, middleV, s.colour);
    PutEffVertex(points[4], a[0], 0.0f, b[2], s.u1, middleV, s.colour);
    PutEffVertex(points[5], 0.0f, b[1], 0.0f, apexU, s.v1, s.colour);
    // Four triangles around the upper point 0, then four around point 5, which share the ring
    // points 1 to 4.
    static constexpr uint8_t kCorners[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                             5, 3, 2, 5, 2, 1, 5, 1, 4, 5, 4, 3};
    DrawIndexed(s, points, kCorners, 24, kTriangleList);
}

void CParticleOne::DrawPinwheel(const EffShape& s)
{
    if (s.tex < 0) {
        return;
    }
    // Points in the plane of x and the height: the centre, then the axis
    // and corner points around the square.
    const float xy[9][2] = {{0.0f, 0.0f},   {0.0f, 0.5f},  {0.5f, 0.5f},
                            {0.5f, 0.0f},   {0.5f, -0.5f}, {0.0f, -0.5f},
                            {-0.5f, -0.5f}, {-0.5f, 0.0f}, {-0.5f, 0.5f}};
    stVertexUVCP v[24];
    for (int32_t q = 0; q < 4; ++q) {
        const int32_t first = 1 + 2 * q;
        const int32_t corner = first + 1;
        // The ring has eight points, 1 to 8, so the last quarter wraps back to point 1.
        const int32_t second = q == 3 ? 1 : first + 2;
        const auto put = [&](stVertexUVCP& p, int32_t i, float u, float tv) {
            PutEffVertex(p, xy[i][0], xy[i][1], 0.0f, u, tv, s.colour);
        };
        stVertexUVCP* t = v + 6 * q;
        // Each quarter shows the whole texture, turned by 90 degrees from its neighbour. Point 3
        // is (U1, V1) in the first quarter but (U0, V0) in the second, so the quarters can't share
        // vertices.
        put(t[0], 0, s.u0, s.v1);
        put(t[1], first, s.u0, s.v0);
        put(t[2], corner, s.u1, s.v0);
        put(t[3], 0, s.u0, s.v1);
        put(t[4], corner, s.u1, s.v0);
        put(t[5], second, s.u1, s.v1);
    }
    DrawIndexed(s, v, nullptr, 24, kTriangleList);
}

void CParticleOne::DrawMirrorFan(const EffShape& s)
{
    if (s.tex < 0) {
        return;
    }
    struct FanPoint {
        float x, y;
        bool u1, v1;
    };
    // Neighbouring quarters mirror the texture, so points on a common edge have equal coordinates
    // and one fan of 10 vertices is enough. The last entry repeats the second to close it.
    static constexpr FanPoint kFan[10] = {{0.0f, 0.0f, false, true},   {0.0f, 0.5f, false, false},
                                          {0.5f, 0.5f, true, false},   {0.5f, 0.0f, true, true},
                                          {0.5f, -0.5f, true, false},  {0.0f, -0.5f, false, false},
                                          {-0.5f, -0.5f, true, false}, {-0.5f, 0.0f, true, true},
                                          {-0.5f, 0.5f, true, false},  {0.0f, 0.5f, false, false}};
    stVertexUVCP v[10];
    for (int32_t i = 0; i < 10; ++i) {
        const FanPoint& p = kFan[i];
        PutEffVertex(v[i], p.x, p.y, 0.0f, p.u1 ? s.u1 : s.u0, p.v1 ? s.v1 : s.v0, s.colour);
    }
    DrawIndexed(s, v, nullptr, 10, kTriangleFan);
}
