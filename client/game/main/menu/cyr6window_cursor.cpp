/*
 * Draws the animated cursor marker of an open window and a pair of arrows on either side of a
 * given span. DrawCursorAt takes its phase, colour and texture from the window's work and passes
 * absolute coordinates to the sprite call, while DrawSideArrows takes its phase from the global
 * clock and passes window-relative ones to DrawIconXY.
 */
#include "game/main/menu/cyr6window.h"

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kStyleMessage = 10;
constexpr int32_t kIconArrowLeft = 167;
constexpr int32_t kIconArrowRight = 168;
constexpr float kHand[4] = {0.376953125f, 0.501953125f, 0.435546875f, 0.560546875f};
constexpr float kWaitMarker[4] = {0.439453125f, 0.501953125f, 0.498046875f, 0.560546875f};

} // namespace

void CYr6Window::DrawCursorAt(float x, float y)
{
    if (m_ == nullptr || m_pGlobal == nullptr || (m_->m_wFlags & kWorkOpen) == 0 ||
        (m_->m_wFlags & kWorkClosing) != 0) {
        return;
    }
    const CWindowWork& w = *m_;
    // Each coordinate has its own default at -1: x centres the 16-pixel marker on the outer width,
    // y puts its top 16 above the outer bottom edge.
    if (x == -1.0f) {
        x = static_cast<float>(w.m_nX + w.m_nOuterWidth / 2 - 8);
    }
    if (y == -1.0f) {
        y = static_cast<float>(w.m_nY + w.m_nOuterHeight - 16);
    }
    // The marker bobs (the hand) or pulses (the wait marker) with the blink phase.
    const auto bob = static_cast<float>(w.m_nBlink / 2);
    const float* rect = kHand;
    float x0 = x;
    float y0 = y + bob;
    float x1 = x0 + 16.0f;
    float y1 = y0 + 16.0f;
    if (w.m_bStyle == kStyleMessage) {
        // The marker grows about its centre (x + 8, y + 8): m_nBlink 4 gives bob 2 and half 8, a
        // 16-pixel square.
        const float half = 6.0f + bob;
        rect = kWaitMarker;
        x0 = x + 8.0f - half;
        y0 = y + 8.0f - half;
        x1 = x + 8.0f + half;
        y1 = y + 8.0f + half;
    }
    m_pGlobal->m_TexMgr.DrawSprite(w.m_nFrameTex, x0, y0, x1, y1, rect[0], rect[1], rect[2],
                                   rect[3], 0.0f, 1.0f, 0.0f, w.m_dwColour, 0, 1);
}

void CYr6Window::DrawSideArrows(int32_t x, int32_t y, int32_t width)
{
    if (m_pGlobal == nullptr) {
        return;
    }
    // The arrows step out and back over four 200 ms steps of play time.
    const auto bob = static_cast<int32_t>((m_pGlobal->m_Clock.m_dwTime / 200) % 4);
    DrawIconXY(x - bob, y, kIconArrowLeft, 16, 16, 0);
    DrawIconXY(x + bob + width, y, kIconArrowRight, 16, 16, 0);
}
