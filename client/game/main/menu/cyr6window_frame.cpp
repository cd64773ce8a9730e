/*
 * Builds the window's frame, fills, icons and scroll bar as textured quads, and answers hit tests.
 * For the frame, DrawWindowFrame selects the texture, DrawFrame writes nine patches into command
 * memory, DrawParts shifts those vertices in place for the zoom, and the texture manager then
 * draws them. Position, size, colour and flags come from the shared window work, so the geometry
 * has to be set before drawing. Icon calls funnel through DrawIconAtCell, which adds the window's
 * position.
 */
#include "game/main/menu/cyr6window.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/window_quad.h"
#include "system/sintable.h"

namespace {

// Nine patches of two triangles with three vertices each make 9 * 6 = 54, and one row of three
// patches takes 18.
constexpr int32_t kFrameVertices = 54;
constexpr int32_t kRowVertices = 18;
constexpr int32_t kTriangleList = 0;
constexpr uint32_t kDimMask = 0xFF808080;
constexpr uint32_t kDarkMask = 0xFF666666;
constexpr int32_t kStyleNoFrame = 6;
constexpr int32_t kStyleNoFrameToo = 20;
constexpr int32_t kStyleSolidFill = 3;
constexpr int32_t kScrollWidth = 16;
constexpr int32_t kScrollPieceMin = 16;
constexpr int32_t kScrollU0 = 480;
constexpr int32_t kScrollU1 = 512;

// u and v are the corner of a 48 by 48 source block holding all nine patches.
struct stFrameStyle {
    int32_t u;
    int32_t v;
    int32_t top;    // top row height
    int32_t middle; // middle row source height
};
// Indexed by style. In each entry top + middle is 32, which lets DrawFrame start the bottom row's
// source at a fixed 32.
constexpr stFrameStyle kFrameStyles[6] = {
    {0, 208, 16, 16}, {208, 48, 16, 16}, {48, 208, 24, 8},
    {208, 96, 24, 8}, {96, 208, 16, 16}, {208, 144, 16, 16},
};

constexpr float kFillSolid[4] = {0.87890625f, 0.50390625f, 0.9296875f, 0.5546875f};
constexpr float kFillAdditive[4] = {0.9453125f, 0.50390625f, 0.9921875f, 0.5546875f};

int16_t Towards(float target, int16_t own, float h)
{
    return static_cast<int16_t>(CYr6Calc::Lerp(target, static_cast<float>(own), h));
}

} // namespace

void CYr6Window::DrawWindowFrame()
{
    if (m_ == nullptr) {
        return;
    }
    SetDrawTexture(m_->m_nFrameTex);
    DrawFrame(m_->m_nX, m_->m_nY, m_->m_nColumns + 4, m_->m_nVisibleLines, m_->m_bStyle);
}

// The size comes from m_nInnerWidth and m_nInnerHeight in the work. Styles without an entry in
// kFrameStyles draw nothing.
void CYr6Window::DrawFrame(int32_t x, int32_t y, int32_t width, int32_t lines, int32_t style)
{
    (void)width;
    (void)lines;
    if (m_ == nullptr || m_pGlobal == nullptr || style == kStyleNoFrame ||
        style == kStyleNoFrameToo || style < 0 || style >= 6 || m_->m_nDrawTex < 0) {
        return;
    }
    const CWindowWork& w = *m_;
    // Source coordinates are written for a texture 256 wide. A 512-wide one gives r = 2, which
    // turns u 208 into 416.
    const float r = static_cast<float>(m_pGlobal->m_TexMgr.GetWidth(w.m_nDrawTex)) / 256.0f;
    auto* vertices = static_cast<stVertexUVCS*>(m_pGlobal->m_Window.AllocCmdData(
        kFrameVertices * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (vertices == nullptr) {
        return;
    }
    // The mask keeps alpha but only the top bit of each colour channel: 0xFF becomes 0x80, and a
    // channel below 0x80 becomes 0.
    uint32_t colour = (w.m_wFlags & kWorkDimmed) ? (w.m_dwColour & kDimMask) : w.m_dwColour;
    const stFrameStyle& s = kFrameStyles[style];
    // With x 10 and an inner width of 100 the column edges are 10, 26, 126 and 142: the corners
    // stay 16 wide and the middle stretches.
    const int32_t xs[4] = {x, x + 16, x + 16 + w.m_nInnerWidth, x + 32 + w.m_nInnerWidth};
    const float us[3][2] = {{0, 16}, {16, 31}, {32, 48}};
    const int32_t rowY[4] = {y, y + s.top, y + s.top + w.m_nInnerHeight,
                             y + s.top + w.m_nInnerHeight + 16};
    const float vs[3][2] = {{0, static_cast<float>(s.top)},
                            {static_cast<float>(s.top), static_cast<float>(s.top + s.middle)},
                            {32, 48}};
    stVertexUVCS* out = vertices;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out = PutWindowQuad(out, xs[col], rowY[row], xs[col + 1], rowY[row + 1],
                           s.u * r + us[col][0] * r, s.v * r + vs[row][0] * r,
                           s.u * r + us[col][1] * r, s.v * r + vs[row][1] * r, colour);
        }
    }
    // Has to come after the loop, because DrawParts reads the finished edges back from the
    // vertices, and before the draw, because it moves them in place.
    DrawParts(vertices, 3, y, rowY[3]);
    // The count passed is in triangles: 54 / 3 = 18.
    m_pGlobal->m_TexMgr.DrawVertices(w.m_nDrawTex, vertices, kFrameVertices / 3, 0, kTriangleList,
                                     1);
}

// Blends each vertex between the zoom rectangle in m_afZoom and its own place. The row's edges are
// read from fixed slots (0, 1, 2, 12, 13), so the vertices must be in the order PutWindowQuad
// writes them, three patches to a row.
void CYr6Window::DrawParts(stVertexUVCS* vertices, int32_t rows, int32_t top, int32_t bottom)
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    float c = (w.m_wFlags & kWorkZoom) ? w.m_fFade : 1.0f;
    // A window that isn't zooming has c = 1 and reads entry 128; a fade of 0.5 reads entry 64. The
    // mask keeps the index inside the table.
    float h = SinTable[static_cast<int32_t>(std::lround(c * 128.0f)) & (kAngleTableSize - 1)];
    const float left = w.m_afZoom[0];
    const float zoomTop = w.m_afZoom[1];
    const float right = w.m_afZoom[2];
    const float zoomBottom = w.m_afZoom[3];
    for (int32_t row = 0; row < rows; ++row) {
        stVertexUVCS* v = vertices + row * kRowVertices;
        // The left patch's edges, then the right patch's, then the row's.
        const int16_t x0 = v[0].x;
        const int16_t x1 = v[1].x;
        const int16_t x12 = v[12].x;
        const int16_t x13 = v[13].x;
        const int16_t ry0 = v[0].y;
        const int16_t ry1 = v[2].y;
        // Inner edges keep their proportion inside the zoom rectangle: with x0 10, x13 142 and x1
        // 26, x1t lies 16 / 132, about 0.12, of the way from left to right.
        const float x1t = Lerp(left, right, InvLerp(x0, x13, x1));
        const float x12t = Lerp(left, right, InvLerp(x0, x13, x12));
        const float ry0t = Lerp(zoomTop, zoomBottom, InvLerp(top, bottom, ry0));
        const float ry1t = Lerp(zoomTop, zoomBottom, InvLerp(top, bottom, ry1));
        for (int32_t i = 0; i < kRowVertices; ++i) {
            stVertexUVCS& p = v[i];
            const int16_t ownX = p.x;
            const int16_t ownY = p.y;
            // With an inner width of 0 the edges x1 and x12 coincide, but so do their targets, so
            // it doesn't matter which branch matches first.
            if (ownX == x0) {
                p.x = Towards(left, ownX, h);
            } else if (ownX == x1) {
                p.x = Towards(x1t, ownX, h);
            } else if (ownX == x12) {
                p.x = Towards(x12t, ownX, h);
            } else if (ownX == x13) {
                p.x = Towards(right, ownX, h);
            }
            // A row's vertices lie on one of two heights, so one that isn't on the top edge
            // belongs to the bottom edge.
            p.y = ownY == ry0 ? Towards(ry0t, ownY, h) : Towards(ry1t, ownY, h);
        }
    }
}

void CYr6Window::FillRect(const float p0[2], const float p1[2], uint32_t colour)
{
    (void)colour;
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const bool focus = (w.m_wFlags & kWorkFocus) != 0;
    // Focus outranks kWorkNoFill: a focused window is filled even with that flag set.
    if (!focus && (w.m_wFlags & kWorkNoFill)) {
        return;
    }
    const float a = w.m_fAlpha / 255.0f;
    // The fill's own alpha is forced to 0xFF, so fading is done by darkening the channels. Without
    // focus, styles other than the solid one are also cut to a quarter: channel 200 at a = 0.5
    // becomes 100, then 25.
    auto channel = [&](int shift) {
        auto c = static_cast<uint32_t>(static_cast<float>((w.m_dwColour >> shift) & 0xFF) * a);
        return w.m_bStyle != kStyleSolidFill && !focus ? c >> 2 : c;
    };
    uint32_t fill = 0xFF000000 | channel(16) << 16 | channel(8) << 8 | channel(0);
    const auto x0 = static_cast<int>(p0[0]);
    const auto y0 = static_cast<int>(p0[1]);
    const auto x1 = static_cast<int>(p1[0]);
    const auto y1 = static_cast<int>(p1[1]);
    if (w.m_bStyle == kStyleSolidFill) {
        CYr6Calc::DrawTexRect(w.m_nFrameTex, x0, y0, x1, y1, kFillSolid[0], kFillSolid[1],
                              kFillSolid[2], kFillSolid[3], fill, 0, 0.0f);
        return;
    }
    // The blend mode is changed for this one draw and set to 0 afterwards, so a return added in
    // between would leave it on for later draws.
    m_pGlobal->m_Window.SetGuState(kGuBlendMode, 1, 0);
    CYr6Calc::DrawTexRect(w.m_nFrameTex, x0, y0, x1, y1, kFillAdditive[0], kFillAdditive[1],
                          kFillAdditive[2], kFillAdditive[3], fill, 0, 0.0f);
    m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
}

void CYr6Window::DrawIcon(const int32_t point[2], int32_t n, int32_t sourceSize, int32_t size,
                          int32_t dark)
{
    if (m_ == nullptr || n < 0 || n >= 256) {
        return;
    }
    // Icons sit 16 to a row in 16-unit cells: n = 167 is column 7, row 10, so its source corner is
    // (112, 160).
    const int32_t source[2] = {(n & 15) * 16, (n / 16) * 16};
    DrawIconAtCell(m_->m_nIconTex, source, point, sourceSize, size, dark);
}

void CYr6Window::DrawIconXY(int32_t x, int32_t y, int32_t n, int32_t sourceSize, int32_t size,
                            int32_t dark)
{
    const int32_t point[2] = {x, y};
    DrawIcon(point, n, sourceSize, size, dark);
}

void CYr6Window::DrawIconAtCell(int32_t texture, const int32_t sourcePoint[2],
                                const int32_t point[2], int32_t sourceSize, int32_t size,
                                int32_t dark)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const auto u = static_cast<float>(sourcePoint[0]);
    const auto v = static_cast<float>(sourcePoint[1]);
    // point is relative to the window. The added 16 equals the text inset used for the line
    // rectangles, so (0, 0) is where the first line starts.
    const auto x = static_cast<float>(w.m_nX + point[0] + 16);
    const auto y = static_cast<float>(w.m_nY + point[1] + 16);
    // This is a bitwise mask and not a scale: 0xFF becomes 0x66, but 0x80 becomes 0.
    uint32_t colour = dark ? (w.m_dwColour & kDarkMask) : w.m_dwColour;
    float alpha = static_cast<float>(colour >> 24) / 255.0f;
    // The far source edges are pulled in slightly (0.002 is about half a unit of 256) to keep
    // sampling off the neighbouring cell.
    m_pGlobal->m_TexMgr.DrawSprite(
        texture, x, y, x + static_cast<float>(size), y + static_cast<float>(size), u / 256.0f,
        v / 256.0f, (u + static_cast<float>(sourceSize)) / 256.0f - 0.002f,
        (v + static_cast<float>(sourceSize)) / 256.0f - 0.001f, 0.0f, alpha, 0.0f, colour, 0, 1);
}

void CYr6Window::DrawScroll()
{
    // No bar is drawn when all lines fit, which also keeps count above visible for DrawScrollBar.
    if (m_ == nullptr || m_->m_nVisibleLines >= m_->m_nLineCount) {
        return;
    }
    int32_t x = m_->m_nX + m_->m_nOuterWidth - 18 + (m_->m_bStyle == 2 ? 2 : 0);
    DrawScrollBar(x, m_->m_nY + m_->m_nTitleMargin, 0xFFFFFFFF, 0, m_->m_nVisibleLines,
                  m_->m_nLineCount, m_->m_nTopLine);
}

void CYr6Window::DrawScrollBar(int32_t x, int32_t y, uint32_t colour, int32_t ignored,
                               int32_t visible, int32_t count, int32_t top)
{
    (void)ignored;
    // The thumb's travel divides by count - visible.
    if (m_ == nullptr || m_pGlobal == nullptr || count <= visible || visible < 0) {
        return;
    }
    const CWindowWork& w = *m_;
    // With line height 16, 10 of 20 lines visible and top 5: h is 160, thumb 80 - 32 = 48, track
    // 128, and thumbY is y + 32 + 5 * 80 / 10 = y + 72. The 32 taken off each length makes room
    // for its two 16-pixel end caps.
    const int32_t h = w.m_nLineHeight * visible;
    int32_t thumb = static_cast<int32_t>(static_cast<float>(h) * static_cast<float>(visible) /
                                         static_cast<float>(count)) -
                    32;
    int32_t track = h - 32;
    // Because count exceeds visible, the thumb is no longer than the track before clamping. Giving
    // both the same minimum keeps track - thumb at zero or more.
    thumb = thumb < kScrollPieceMin ? kScrollPieceMin : thumb;
    track = track < kScrollPieceMin ? kScrollPieceMin : track;
    const int32_t thumbY = y + 32 + top * (track - thumb) / (count - visible);
    uint32_t c = (w.m_wFlags & kWorkDimmed) ? (colour & kDimMask) : colour;
    // Alpha is taken from the window's colour so that the bar fades together with the window.
    c = (c & 0x00FFFFFF) | (w.m_dwColour & 0xFF000000);
    auto* vertices = static_cast<stVertexUVCS*>(
        m_pGlobal->m_Window.AllocCmdData(36 * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (vertices == nullptr) {
        return;
    }
    struct Piece {
        int32_t y0, y1;
        float v0, v1;
    };
    // The three track pieces come before the three thumb pieces, so the thumb is drawn over the
    // track.
    const Piece pieces[6] = {
        {y + 16, y + 32, 160, 192},
        {y + 32, y + 32 + track, 192, 224},
        {y + 32 + track, y + 48 + track, 224, 256},
        {thumbY - 16, thumbY, 64, 96},
        {thumbY, thumbY + thumb, 96, 128},
        {thumbY + thumb, thumbY + thumb + 16, 128, 160},
    };
    stVertexUVCS* out = vertices;
    for (const Piece& p : pieces) {
        out = PutWindowQuad(out, x, p.y0, x + kScrollWidth, p.y1, kScrollU0, p.v0, kScrollU1, p.v1, c);
    }
    m_pGlobal->m_TexMgr.DrawVertices(w.m_nFrameTex, vertices, 12, 0, kTriangleList, 1);
}

// The window's edges are passed through ScaleX and ScaleY, so px and py must be in that scaled
// space. All four edges count as hits. A stored inner size of 0 falls back to columns or lines
// times the glyph size.
bool CYr6Window::HitTest(int32_t px, int32_t py)
{
    if (m_ == nullptr || m_pContext == nullptr) {
        return false;
    }
    const CWindowWork& w = *m_;
    int32_t width = w.m_nInnerWidth != 0 ? w.m_nInnerWidth : w.m_nColumns * w.m_nGlyphWidth;
    int32_t height = w.m_nInnerHeight != 0 ? w.m_nInnerHeight : w.m_nLineHeight * w.m_nLineCount;
    int32_t left = m_pContext->ScaleX(w.m_nX);
    int32_t top = m_pContext->ScaleY(w.m_nY);
    int32_t right = m_pContext->ScaleX(w.m_nX + width);
    int32_t bottom = m_pContext->ScaleY(w.m_nY + height);
    return left <= px && px <= right && top <= py && py <= bottom;
}

// Splits the frame's width into three parts that add up to m_nColumns + 4. The outputs are left
// untouched when there is no work or fewer than 4 columns, so callers should preset them.
void CYr6Window::GetFrameParts(int32_t* left, int32_t* middle, int32_t* right) const
{
    if (m_ == nullptr) {
        return;
    }
    int32_t n = m_->m_nColumns - 4;
    if (n < 0) {
        return;
    }
    int32_t h = n / 2;
    // 30 columns give n 26 and h 13, so 15 + 4 + 15 = 34. 60 columns take the other branch: 24 +
    // 16 + 24 = 64.
    if (h < 22) {
        *left = h + 2;
        *middle = 4;
        *right = n + 2 - h;
    } else {
        *left = 24;
        *middle = m_->m_nColumns - 44;
        *right = 24;
    }
}
