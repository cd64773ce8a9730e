// The rectangle primitives of CYr6Calc and the free text primitive: what
// every window, menu and overlay draws with.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/draw_text2d.h"
#include "game/main/menu/quad2d.h"
#include "system/cyr6calc.h"

namespace {

// CTexMgr::DrawVertices kinds.
constexpr int32_t kStrip = 1;
// A sprite is given by two opposite corners, so it stays upright; a strip rectangle needs all
// four.
constexpr int32_t kSprites = 2;

// The texture-coordinate inset of DrawTexRect, which keeps the sampling
// inside the cell.
constexpr float kInsetU0 = 0.001f;
// Added to the top edge only; the bottom edge uses the smaller kInsetEnd.
constexpr float kInsetV0 = 0.002f;
constexpr float kInsetEnd = 0.001f;

// Null means either no global object or no room in the command memory. Callers test only this
// result before they use the global object, so both cases have to end in null.
stVertexUVCS* AllocVertices(CGlobal* global, int32_t count)
{
    if (global == nullptr) {
        return nullptr;
    }
    return static_cast<stVertexUVCS*>(
        global->m_Window.AllocCmdData(count * static_cast<int32_t>(sizeof(stVertexUVCS))));
}

void SetCorner(stVertexUVCS* out, int x, int y, uint32_t colour, float u, float v)
{
    // The colour is 0xAARRGGBB and is split into separate red, green, blue and alpha bytes:
    // 0x80FF0000 is red 255 with alpha 128.
    CYr6Calc::SetVertexUVCS(out, x, y, 0, static_cast<uint8_t>(colour >> 16),
                            static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                            static_cast<uint8_t>(colour >> 24), u, v);
}

// One sprite of two corner vertices.
void DrawCornerPair(int32_t tex, int x0, int y0, float u0, float v0, int x1, int y1, float u1,
                    float v1, uint32_t colour)
{
    CGlobal* global = g_pGlobal;
    stVertexUVCS* pair = AllocVertices(global, 2);
    if (pair == nullptr) {
        return;
    }
    SetCorner(&pair[0], x0, y0, colour, u0, v0);
    SetCorner(&pair[1], x1, y1, colour, u1, v1);
    // The count is in primitives, not vertices: one sprite here, two triangles for the strip in
    // DrawTexRectGradient.
    global->m_TexMgr.DrawVertices(tex, pair, 1, 0, kSprites, 0);
}

// The rotated or secondary-coloured form of the integer rectangles.
void DrawAsQuad(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                float v1, uint32_t colour, uint32_t colour2, float angle)
{
    if (g_pGlobal != nullptr) {
        g_pGlobal->DrawQuad2D(tex, x0, y0, x1, y1, u0, v0, u1, v1, 0.0f, 1.0f, angle, colour,
                              colour2);
    }
}

} // namespace

// Takes the corners as two points and, on the plain path, pulls the texture coordinates inwards: u
// from 0.25 to 0.5 is drawn as 0.251 to 0.499. The quad path passes them unchanged.
void CYr6Calc::DrawTexRect(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0,
                           float u1, float v1, uint32_t colour, uint32_t colour2, float angle)
{
    if (tex < 0) {
        return;
    }
    // Two corners can carry neither a rotation nor a second colour, so either one needs the full
    // quad.
    if (colour2 != 0 || angle != 0.0f) {
        DrawAsQuad(tex, x0, y0, x1, y1, u0, v0, u1, v1, colour, colour2, angle);
        return;
    }
    DrawCornerPair(tex, x0, y0, u0 + kInsetU0, v0 + kInsetV0, x1, y1, u1 - kInsetEnd,
                   v1 - kInsetEnd, colour);
}

// Works like DrawTexRect but takes a size instead of a second corner and applies no inset, so the
// texture coordinates arrive exactly as given.
void CYr6Calc::DrawTexRectWH(int32_t tex, int x, int y, int width, int height, float u0,
                             float v0, float u1, float v1, uint32_t colour, uint32_t colour2,
                             float angle)
{
    if (tex < 0) {
        return;
    }
    if (colour2 != 0 || angle != 0.0f) {
        DrawAsQuad(tex, x, y, x + width, y + height, u0, v0, u1, v1, colour, colour2, angle);
        return;
    }
    DrawCornerPair(tex, x, y, u0, v0, x + width, y + height, u1, v1, colour);
}

void CYr6Calc::FillRect2D(uint32_t colour, int x, int y, int width, int height, float angle)
{
    if (g_pGlobal != nullptr) {
        // All corners share the texture coordinate 0, 0, so the rectangle has one even colour. The
        // version without the inset is needed, because the inset would move the corners apart.
        DrawTexRectWH(g_pGlobal->m_nTexWhite, x, y, width, height, 0.0f, 0.0f, 0.0f, 0.0f, colour,
                      0, angle);
    }
}

void CYr6Calc::DrawTexRectGradient(int32_t tex, int x0, int y0, int x1, int y1, float u0,
                                   float v0, float u1, float v1, uint32_t topLeft,
                                   uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                                   uint32_t colour2, float angle)
{
    if (tex < 0) {
        return;
    }
    if (colour2 != 0 || angle != 0.0f) {
        // The quad takes a single colour, so with a rotation or a second colour topLeft stands for
        // all four corners.
        DrawAsQuad(tex, x0, y0, x1, y1, u0, v0, u1, v1, topLeft, colour2, angle);
        return;
    }
    CGlobal* global = g_pGlobal;
    stVertexUVCS* strip = AllocVertices(global, 4);
    if (strip == nullptr) {
        return;
    }
    // Strip order is top-left, top-right, bottom-left, bottom-right; the two triangles share the
    // diagonal between the middle two.
    SetCorner(&strip[0], x0, y0, topLeft, u0, v0);
    SetCorner(&strip[1], x1, y0, topRight, u1, v0);
    SetCorner(&strip[2], x0, y1, bottomLeft, u0, v1);
    SetCorner(&strip[3], x1, y1, bottomRight, u1, v1);
    global->m_TexMgr.DrawVertices(tex, strip, 2, 0, kStrip, 0);
}

// Draws the rectangle as a row of upright sprites, each at most sliceWidth pixels wide, in a
// single draw call.
void CYr6Calc::DrawTexRectSliced(int32_t tex, int16_t x0, int16_t y0, int16_t x1, int16_t y1,
                                 float u0, float v0, float u1, float v1, uint32_t colour,
                                 int sliceWidth)
{
    // An empty span or a slice width of 0 would lead to a division by zero below.
    if (tex < 0 || x0 >= x1 || sliceWidth <= 0) {
        return;
    }
    const int span = x1 - x0;
    // Rounds up so that a narrower last strip is counted: a span of 100 in slices of 32 gives 99 /
    // 32 + 1 = 4 strips, of 32, 32, 32 and 4 pixels.
    const int strips = (span - 1) / sliceWidth + 1;
    CGlobal* global = g_pGlobal;
    stVertexUVCS* pairs = AllocVertices(global, 2 * strips);
    if (pairs == nullptr) {
        return;
    }
    const float du = (u1 - u0) * static_cast<float>(sliceWidth) / static_cast<float>(span);
    int sx = x0;
    float su = u0;
    for (int i = 0; i < strips; ++i) {
        const int ex = std::min(sx + sliceWidth, static_cast<int>(x1));
        // The last strip may be narrower than du assumes, so its end is held at u1: in the example
        // with u from 0 to 1, 0.96 + 0.32 becomes 1. This needs u0 <= u1.
        const float eu = std::min(su + du, u1);
        SetCorner(&pairs[2 * i], sx, y0, colour, su, v0);
        SetCorner(&pairs[2 * i + 1], ex, y1, colour, eu, v1);
        sx += sliceWidth;
        su += du;
    }
    global->m_TexMgr.DrawVertices(tex, pairs, strips, 0, kSprites, 0);
}

void CYr6Calc::DrawTexRectF(int32_t tex, float x0, float y0, float x1, float y1, float u0,
                            float v0, float u1, float v1, uint32_t colour, uint32_t colour2,
                            float angle)
{
    if (tex < 0) {
        return;
    }
    constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
    // The quad's own corner colours are opaque white; the caller's colour goes separately, by
    // address, and that address is valid only during this call.
    const stQuad2D quad = {tex,  x0,    y0,
                           x1,   y1,    u0,
                           v0,   u1,    v1,
                           0.0f, angle, {kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite}};
    DrawQuad2DPolygons(quad, &colour, colour2);
}

void DrawText2D(int x, int y, const char* text, int size, uint32_t colour, uint8_t shadow,
                float widthFactor)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr || text == nullptr) {
        return;
    }
    const float scale = static_cast<float>(size) / 16.0f;
    const float alpha = static_cast<float>(colour >> 24) / 255.0f;
    // The box allows two sizes for each byte: 5 bytes at size 12 reach 120 pixels to the right.
    const int right = x + 2 * size * static_cast<int>(std::strlen(text));
    const int bottom = y + size;
    if (shadow != 0) {
        // The shadow's box moves with it by one pixel. Its colour is 0, but it gets the same alpha
        // factor as the text and so fades together with it.
        global->m_Font.DrawString(x + 1, y + 1, text, x + 1, y + 1, right + 1, bottom + 1, 0, 0.0f,
                                  alpha, scale, widthFactor);
    }
    global->m_Font.DrawString(x, y, text, x, y, right, bottom, colour, 0.0f, alpha, scale,
                              widthFactor);
}
