/*
 * Turns rectangles in virtual-screen co-ordinates into vertices and hands them to the texture
 * class for drawing. Each draw method first builds one shaded vertex holding colour, alpha and
 * depth, then stamps copies of it with corner positions and, for sprites, texture co-ordinates.
 * Textured draws look up their slot first and return 0 without drawing when it has no texture.
 */
#include <algorithm>
#include <cmath>

#include "graphics/ctexmgr.h"
#include "system/cvector.h"
#include "system/vertex2d.h"

namespace {

// A virtual-screen co-ordinate: truncated toward zero, held to 16 bits.
int16_t ScreenUnit(float value)
{
    // The negated test also catches NaN, which then yields 0. The range has to be enforced before
    // the cast, since converting an out-of-range float to an integer is undefined; 40000 becomes
    // 32767.
    if (!(value > -32768.0f)) {
        return value < 0.0f ? -32768 : 0;
    }
    return static_cast<int16_t>(std::min(value, 32767.0f));
}

// Depth 0 (nearest, 0xFFFF) to 1 (farthest, 0).
uint16_t DepthWord(float depth)
{
    // NaN fails the comparison and counts as nearest. A depth of 0.25 gives 0.75 * 65535, stored
    // as 49151.
    const float clamped = depth > 0.0f ? std::min(depth, 1.0f) : 0.0f;
    return static_cast<uint16_t>((1.0f - clamped) * 65535.0f);
}

// Colour 0xRRGGBB, alpha and depth of a vertex of either 2D record.
template <class V> V Shaded(uint32_t colour, float alpha, float depth)
{
    // Value-initialised, so fields not set here, such as u and v, start at 0. The narrowing casts
    // keep one byte each: 0x336699 gives 0x33, 0x66 and 0x99.
    V vertex{};
    vertex.r = static_cast<uint8_t>(colour >> 16);
    vertex.g = static_cast<uint8_t>(colour >> 8);
    vertex.b = static_cast<uint8_t>(colour);
    vertex.a = VertexAlphaByte(alpha);
    vertex.z = DepthWord(depth);
    return vertex;
}

template <class V> V At(V vertex, float x, float y)
{
    vertex.x = ScreenUnit(x);
    vertex.y = ScreenUnit(y);
    return vertex;
}

stVertexUVCS At(const stVertexUVCS& shaded, float x, float y, float u, float v)
{
    // Three arguments select the template above, which works on a copy, so the shared shaded
    // vertex stays reusable.
    stVertexUVCS vertex = At(shaded, x, y);
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// The corners A (x0, y0), B (x1, y1), C (x1, y0), D (x0, y1) of a rectangle,
// turned by `angle` radians about its centre unless the angle is 0.
struct stCorners {
    float x[4];
    float y[4];
};
enum { kA, kB, kC, kD };

stCorners Corners(float x0, float y0, float x1, float y1, float angle)
{
    stCorners corners = {{x0, x1, x1, x0}, {y0, y1, y0, y1}};
    // Returning early keeps the co-ordinates exactly as given, with no rounding from the trip to
    // the centre and back.
    if (angle == 0.0f) {
        return corners;
    }
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        CVector p(corners.x[i] - cx, corners.y[i] - cy, 0.0f);
        p.RotateZ(angle);
        corners.x[i] = p.x + cx;
        corners.y[i] = p.y + cy;
    }
    return corners;
}

// The two triangles A C D and C B D of a rectangle.
constexpr int kTriangleCorners[6] = {kA, kC, kD, kC, kB, kD};

} // namespace

int CTexMgr::DrawSprite(int32_t slot, float x0, float y0, float x1, float y1, float tu0, float tv0,
                        float tu1, float tv1, float depth, float alpha, float angle,
                        uint32_t colour, int32_t, uint8_t texelMode)
{
    CDxTexture* texture = GetTexture(slot);
    if (texture == nullptr) {
        return 0;
    }
    // Fractions of the texture become texels: 0.5 on a 256 wide texture is 128. In mode 0 the
    // co-ordinates pass through unchanged.
    if (texelMode != 0) {
        tu0 *= texture->m_width;
        tu1 *= texture->m_width;
        tv0 *= texture->m_height;
        tv1 *= texture->m_height;
    }
    const stVertexUVCS shaded = Shaded<stVertexUVCS>(colour, alpha, depth);
    // Two opposite corners fix an upright rectangle, so a pair is enough; a turned one needs all
    // its corners and goes out as triangles.
    if (angle == 0.0f) {
        const stVertexUVCS pair[2] = {At(shaded, x0, y0, tu0, tv0), At(shaded, x1, y1, tu1, tv1)};
        texture->DrawArray(pair, 1, 0, 2, texelMode);
        return 1;
    }
    const stCorners corners = Corners(x0, y0, x1, y1, angle);
    // Listed in the corner order A, B, C, D. The texture co-ordinates are not turned, so the image
    // rotates with the rectangle.
    const float u[4] = {tu0, tu1, tu1, tu0};
    const float v[4] = {tv0, tv1, tv0, tv1};
    stVertexUVCS triangles[6];
    for (int i = 0; i < 6; ++i) {
        const int c = kTriangleCorners[i];
        triangles[i] = At(shaded, corners.x[c], corners.y[c], u[c], v[c]);
    }
    texture->DrawArray(triangles, 2, 0, 0, texelMode);
    return 1;
}

int CTexMgr::DrawSpriteTransposed(int32_t slot, float x0, float y0, float x1, float y1,
                                  float tv0, float tu0, float tv1, float tu1, float depth,
                                  float alpha, uint32_t colour, int32_t)
{
    CDxTexture* texture = GetTexture(slot);
    if (texture == nullptr) {
        return 0;
    }
    // Scaled unconditionally, to agree with the texel mode of 1 passed to DrawArray below.
    tu0 *= texture->m_width;
    tu1 *= texture->m_width;
    tv0 *= texture->m_height;
    tv1 *= texture->m_height;
    // v runs along x and u along y.
    const stVertexUVCS shaded = Shaded<stVertexUVCS>(colour, alpha, depth);
    // Same split as kTriangleCorners, A C D then C B D, but stepping from x0 to x1 changes tv0 to
    // tv1, which swaps the image's axes.
    const stVertexUVCS triangles[6] = {
        At(shaded, x0, y0, tu0, tv0), At(shaded, x1, y0, tu0, tv1), At(shaded, x0, y1, tu1, tv0),
        At(shaded, x1, y0, tu0, tv1), At(shaded, x1, y1, tu1, tv1), At(shaded, x0, y1, tu1, tv0),
    };
    texture->DrawArray(triangles, 2, 0, 0, 1);
    return 1;
}

int CTexMgr::DrawFillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour,
                          float depth, float alpha, float angle, int32_t)
{
    // No separate upright path is needed: Corners returns the plain rectangle for angle 0.
    const stCorners corners =
        Corners(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                static_cast<float>(y1), angle);
    const stVertexCS shaded = Shaded<stVertexCS>(colour, alpha, depth);
    stVertexCS triangles[6];
    for (int i = 0; i < 6; ++i) {
        const int c = kTriangleCorners[i];
        triangles[i] = At(shaded, corners.x[c], corners.y[c]);
    }
    CDxTexture::DrawArrayTemp(triangles, 2, 0, 0);
    return 1;
}
