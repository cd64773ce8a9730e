/*
 * Turns the current frame's size and parameters into texture coordinates and draws the frame as an
 * upright polygon, x from -0.5 to 0.5 and y from 0 up to 0.975. DrawChrTex picks a vertex count
 * from the shape bits and the width, fills that many vertices, then draws them once, or twice with
 * a depth pass first. The frame parameters come from m_ChrTex.m_current and not from the texture
 * argument, so GetChrTex has to have made that frame current before the coordinates are asked for
 * or the draw is made. DrawChrTexColor is the same draw with packed colours.
 */
#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/vertex2d.h"

// Texture coordinates of the current frame and its draw as a flat polygon.

namespace {

constexpr float kTop = 0.975f;
constexpr int32_t kBulgeVertices = 144;
constexpr int32_t kSwayVertices = 10;
constexpr int32_t kSplitVertices = 8;
constexpr int32_t kQuadVertices = 4;
constexpr int32_t kDepthPassRef = 176;
constexpr int32_t kBlendKeepColour = 3;
constexpr int32_t kAddressWrap = 0;
constexpr int32_t kAddressClamp = 1;
constexpr uint32_t kShapeNoDepthTest = 0x1;
constexpr uint32_t kShapeSway = 0x2;
constexpr uint32_t kShapeBulge = 0x4;
constexpr uint32_t kShapeBulgeHigh = 0x8;
// At 500 ms per radian this is 25.13 radians, four full turns of the sine, so the sway does not
// jump when the clock wraps.
constexpr uint32_t kSwayPeriodMs = 12566;

struct stFrameUV {
    float u0, v0, u1, v1;
};

// A frame without parameters is centred in its texture with a border that
// grows as the texture gets smaller.
float LowEdgeBySize(int32_t size)
{
    // The edge sets how much of the polygon the image fills: 0 gives a span of 1, -0.5 a span of 2
    // (the middle half), -1.5 a span of 4 (the middle quarter).
    return size > 128 ? 0.0f : size > 64 ? -0.5f : -1.5f;
}

stFrameUV UVBySize(int32_t width, int32_t height)
{
    const float u = LowEdgeBySize(width);
    const float v = LowEdgeBySize(height);
    return {u, v, 1.0f - u, 1.0f - v};
}

// A frame with parameters: a and b are the texture's size in frame units.
stFrameUV UVByParams(const float p[4], float a, float b, bool halve)
{
    // Halving doubles the span 256 / a: with a = 256 and no shift, u runs from 0 to 1, but halved
    // from -0.5 to 1.5, and the image takes half the width.
    if (halve) {
        a *= 0.5f;
        b *= 0.5f;
    }
    return {0.5f - 128.0f / a + p[0], 0.5f - 128.0f / b + p[1], 0.5f + 128.0f / a + p[0],
            0.5f + 128.0f / b + p[1]};
}

stVertexUVCP Vertex(float x, float y, float u, float v)
{
    return {u, v, 255, 255, 255, 255, x, y, 0.0f};
}

// Builds eight vertical strips of nine vertex pairs, 144 in all, with the columns between strips
// stored twice. The outline stays a rectangle; only u is bent.
void FillBulge(stVertexUVCP* out, const stFrameUV& uv, bool high)
{
    const float centreRow = high ? 4.0f : 4.5f;
    const float uc = (uv.u0 + uv.u1) * 0.5f;
    int32_t k = 0;
    for (int32_t strip = 0; strip < 8; ++strip) {
        for (int32_t row = 0; row < 9; ++row) {
            // The pull is 1 at the centre row and fades to 0 about 1.7 rows away. With centre 4,
            // rows 3 and 5 get cos(0.9) = 0.62 and rows 2 and 6 get 0. A pull of 1 brings u
            // halfway to the middle, which shows the image twice as wide there.
            const float pull =
                std::max(0.0f, std::cos(0.9f * std::fabs(static_cast<float>(row) - centreRow)));
            for (int32_t side = 0; side < 2; ++side) {
                const auto column = static_cast<float>(strip + side);
                float u = uv.u0 + column * (uv.u1 - uv.u0) / 8.0f;
                u -= (u - uc) * 0.5f * pull;
                out[k++] = Vertex(column / 8.0f - 0.5f, static_cast<float>(8 - row) * kTop / 8.0f,
                                  u, uv.v0 + static_cast<float>(row) * (uv.v1 - uv.v0) / 8.0f);
            }
        }
    }
}

void FillSway(stVertexUVCP* out, const stFrameUV& uv, uint32_t shape, uint32_t clockMs)
{
    // The top byte of shape is a phase in radians and the next one the amplitude in thousandths:
    // 0x02320002 gives phase 2 and amplitude 0.05.
    const float t =
        static_cast<float>(clockMs % kSwayPeriodMs) / 500.0f + static_cast<float>(shape >> 24);
    const float amplitude = static_cast<float>(shape >> 16 & 0xFF) / 1000.0f;
    for (int32_t row = 0; row < 5; ++row) {
        const float y = kTop * static_cast<float>(4 - row) / 4.0f;
        const float v = uv.v0 + static_cast<float>(row) * (uv.v1 - uv.v0) / 4.0f;
        out[2 * row] = Vertex(-0.5f, y, uv.u0, v);
        out[2 * row + 1] = Vertex(0.5f, y, uv.u1, v);
    }
    for (int32_t k = 0; k < kSwayVertices; ++k) {
        // Each vertex is an eighth of a turn after the one before, so the two ends of a row move
        // differently. The same offset goes to x and y, a diagonal motion.
        const float s = std::sin(static_cast<float>(k) * 0.7853982f + t) * amplitude;
        out[k].x += s;
        out[k].y += s;
    }
}

// Two halves side by side; the middle edge is stored twice so that each half has its own four
// corners.
void FillSplit(stVertexUVCP* out, const stFrameUV& uv)
{
    const float uc = (uv.u0 + uv.u1) * 0.5f;
    out[0] = Vertex(-0.5f, kTop, uv.u0, uv.v0);
    out[1] = Vertex(0.0f, kTop, uc, uv.v0);
    out[2] = Vertex(-0.5f, 0.0f, uv.u0, uv.v1);
    out[3] = Vertex(0.0f, 0.0f, uc, uv.v1);
    out[4] = Vertex(0.0f, kTop, uc, uv.v0);
    out[5] = Vertex(0.5f, kTop, uv.u1, uv.v0);
    out[6] = Vertex(0.0f, 0.0f, uc, uv.v1);
    out[7] = Vertex(0.5f, 0.0f, uv.u1, uv.v1);
}

void FillQuad(stVertexUVCP* out, const stFrameUV& uv)
{
    out[0] = Vertex(-0.5f, kTop, uv.u0, uv.v0);
    out[1] = Vertex(0.5f, kTop, uv.u1, uv.v0);
    out[2] = Vertex(-0.5f, 0.0f, uv.u0, uv.v1);
    out[3] = Vertex(0.5f, 0.0f, uv.u1, uv.v1);
}

// Bulge wins over sway when both bits are set. DrawChrTex also chooses the fill function by this
// count, so the four counts must stay different. The width it passes is already divided by the
// divisor.
int32_t VertexCountOf(uint32_t shape, int32_t width)
{
    if ((shape & (kShapeBulge | kShapeBulgeHigh)) != 0) {
        return kBulgeVertices;
    }
    if ((shape & kShapeSway) != 0) {
        return kSwayVertices;
    }
    return width >= 128 ? kSplitVertices : kQuadVertices;
}

// R, G, B, A of an ARGB colour, each byte / 255.
void ColourOf(uint32_t argb, float out[4])
{
    out[0] = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
    out[1] = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

} // namespace

// Returns 0 and leaves the four outputs unwritten when the texture is negative.
int CGlobal::GetChrTexUV(int texture, float* u0, float* v0, float* u1, float* v1)
{
    if (texture < 0) {
        return 0;
    }
    const int32_t width = m_TexMgr.GetWidth(texture);
    const int32_t height = m_TexMgr.GetHeight(texture);
    const float* p = m_ChrTex.m_current;
    stFrameUV uv;
    if (p[2] < 0.0f) {
        uv = UVBySize(width, height);
    } else {
        const float a = static_cast<float>(width) / p[2];
        const float b = static_cast<float>(height) / p[3];
        uv = UVByParams(p, a, b, a > 128.0f || b > 128.0f);
    }
    *u0 = uv.u0;
    *v0 = uv.v0;
    *u1 = uv.u1;
    *v1 = uv.v1;
    return 1;
}

int CGlobal::DrawChrTex(int texture, const CMatrix& world, const CMatrix& view,
                        const CMatrix& projection, const float colour[4], const float* colour2,
                        int shaderFlag, stVertexUVCP* buffer, int onePass, uint32_t shape,
                        float alphaLimit, int divisor)
{
    if (texture < 0) {
        return 0;
    }
    int32_t width = m_TexMgr.GetWidth(texture);
    int32_t height = m_TexMgr.GetHeight(texture);
    const float* p = m_ChrTex.m_current;
    // Taken before the division on purpose of order: coordinates by size use the full texture
    // size, while those by parameters below use the divided one.
    stFrameUV uv = UVBySize(width, height);
    if (divisor > 1) {
        width /= divisor;
        height /= divisor;
    }
    if (p[2] >= 0.0f) {
        uv = UVByParams(p, static_cast<float>(width) / p[2], static_cast<float>(height) / p[3],
                        width > 128 || height > 128);
    }

    const int32_t count = VertexCountOf(shape, width);
    stVertexUVCP* vertices = buffer;
    // A caller's buffer is used for the plain quad only, so it needs room for four vertices;
    // larger shapes take command memory even when a buffer is given.
    if (buffer == nullptr || count > kQuadVertices) {
        vertices = static_cast<stVertexUVCP*>(
            m_Window.AllocCmdData(count * static_cast<int32_t>(sizeof(stVertexUVCP))));
        // Leaving here is harmless to later draws, as no render state has been changed yet.
        if (vertices == nullptr) {
            return 0;
        }
    }
    switch (count) {
    case kBulgeVertices:
        FillBulge(vertices, uv, (shape & kShapeBulgeHigh) != 0);
        break;
    case kSwayVertices:
        FillSway(vertices, uv, shape, m_pClock->m_dwTime);
        break;
    case kSplitVertices:
        FillSplit(vertices, uv);
        break;
    default:
        FillQuad(vertices, uv);
        break;
    }

    const CVector tint(colour[0], colour[1], colour[2], colour[3]);
    CVector added;
    if (colour2 != nullptr) {
        added.Set4(colour2[0], colour2[1], colour2[2], colour2[3]);
    }
    const CVector* second = colour2 != nullptr ? &added : nullptr;
    auto draw = [&](const CVector& c) {
        m_TexMgr.DrawPolygons(texture, world, view, projection, vertices, count, 1, &c, second,
                              nullptr, shaderFlag);
    };
    // Coordinates may run outside 0 to 1, and wrapping would repeat the image in the border. Wrap
    // is set again at the end, whatever was set before.
    m_Window.SetGuState(kGuAddressing, kAddressClamp, 0);
    if (onePass != 0) {
        draw(tint);
    } else {
        // Depth pass: the frame's solid texels write depth and leave the
        // colour as it is; fairly opaque tints count as opaque here.
        const int32_t blend = m_Window.SetGuState(kGuBlendMode, kBlendKeepColour, 0);
        // SetGuState hands back the earlier setting, which is kept to restore the blend mode and
        // alpha reference before the colour pass.
        const int32_t reference = m_Window.SetGuState(kGuAlphaTest, 1, kDepthPassRef);
        // A negative alphaLimit means the earlier alpha reference: with 128 the limit is 0.502, so
        // a tint alpha of 0.6 is drawn as 1 in the depth pass. The colour pass still uses 0.6.
        const float limit =
            alphaLimit >= 0.0f ? alphaLimit : static_cast<float>(reference) / 255.0f;
        CVector solid = tint;
        if (solid.w > limit) {
            solid.w = 1.0f;
        }
        draw(solid);
        m_Window.SetGuState(kGuBlendMode, blend, 0);
        m_Window.SetGuState(kGuAlphaTest, 1, reference);

        m_Window.SetGuState(kGuDepthWrite, 0, 0);
        // This bit affects the colour pass alone; the depth pass and a one-pass draw ignore it.
        const bool noDepthTest = (shape & kShapeNoDepthTest) != 0;
        if (noDepthTest) {
            m_Window.SetGuState(kGuDepthTest, 0, 0);
        }
        draw(tint);
        if (noDepthTest) {
            m_Window.SetGuState(kGuDepthTest, 1, 0);
        }
        // Depth writing, like the depth test above, is switched on rather than restored, so a
        // caller that had it off must set it again.
        m_Window.SetGuState(kGuDepthWrite, 1, 0);
    }
    m_Window.SetGuState(kGuAddressing, kAddressWrap, 0);
    return 1;
}

// An argb2 of 0 means no second colour. No buffer is passed, so even a quad takes its vertices
// from command memory.
int CGlobal::DrawChrTexColor(int texture, const CMatrix& world, const CMatrix& view,
                             const CMatrix& projection, uint32_t argb, uint32_t argb2,
                             int shaderFlag, int onePass, uint32_t shape, float alphaLimit,
                             int divisor)
{
    float tint[4];
    float added[4];
    ColourOf(argb, tint);
    ColourOf(argb2, added);
    return DrawChrTex(texture, world, view, projection, tint, argb2 != 0 ? added : nullptr,
                      shaderFlag, nullptr, onePass, shape, alphaLimit, divisor);
}
