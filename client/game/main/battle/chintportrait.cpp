/*
 * Shows a hint window that is either a pulsing frame around a rectangle or a pulsing picture
 * centred on a point. Open joins the window to the global object's list and stores the position
 * and size, Draw passes straight to DrawHint, and Destroy gives the picture slot back. The pulse
 * is worked out afresh from the global clock on each draw, so no animation state is kept between
 * frames.
 */
#include "game/main/battle/chintportrait.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"

namespace {

constexpr float kDegree = 0.0174533f;
constexpr int32_t kBar = 3;  // frame thickness in pixels
constexpr int32_t kGrow = 2; // the frame stands this far out in its brighter half
constexpr uint32_t kPictureColour = 0xFFFF8000u;
constexpr GuKind kHintStates[] = {kGuAlphaTest, kGuBlendMode, kGuDepthTest, kGuDepthTestAlt,
                                  kGuDepthWrite};

// Repeats one level in the three colour bytes and leaves the top byte 0: 0x40 gives 0x404040. Only
// the low eight bits count, so a level of 256 would come out black.
uint32_t Grey(int32_t level)
{
    const auto g = static_cast<uint32_t>(level) & 0xFFu;
    return g << 16 | g << 8 | g;
}

} // namespace

void CHintPortrait::Open(const char*, int32_t x, int32_t y, int16_t u, int16_t v, int16_t width,
                         int16_t height, int32_t pictureMode)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    // Init has to succeed before anything below, since the rest of Open writes through m_.
    if (g == nullptr || Init(&g->m_Window) == 0) {
        return;
    }
    m_nPictureMode = pictureMode;
    SetFontSize(1, 0);
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.columns = 1;
    layout.visibleLines = 1;
    layout.lineCount = 1;
    SetLayout(layout);
    m_nX = x;
    m_nY = y;
    m_->m_fFadeSpeed = 1.0f;
    g->AddWindow(this, 0, 0);
    CYr6Window::Open(0);
    SetWorkFlags(kWorkNeverDim);
    m_nU = u;
    m_nV = v;
    m_nWidth = width;
    m_nHeight = height;
    // The size is stored twice because DrawHint reads the inner size in picture mode and m_nWidth
    // and m_nHeight in frame mode.
    m_->m_nInnerWidth = width;
    m_->m_nInnerHeight = height;
}

void CHintPortrait::Draw()
{
    DrawHint();
}

void CHintPortrait::Destroy()
{
    if (m_nPicture >= 0) {
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_TexMgr.Release(m_nPicture, 0);
        }
        // With the slot back at -1, a second Destroy releases nothing.
        m_nPicture = -1;
    }
}

void CHintPortrait::DrawHint()
{
    CGlobal* g = m_pGlobal;
    if (g == nullptr || m_ == nullptr) {
        return;
    }
    for (const GuKind kind : kHintStates) {
        g->m_Window.SetGuState(kind, 0, 0);
    }
    const uint32_t now = g->m_Clock.m_dwTime;
    if (m_nPictureMode != 0) {
        if (m_nPicture < 0) {
            return;
        }
        // One pulse lasts 360 clock units and runs between 0 and 128: about 128 at 90, 64 at 180
        // and about 0 at 270. The remainder keeps the float argument small and joins up because
        // the sine repeats there.
        const auto pulse = static_cast<int32_t>(
            (std::sin(static_cast<float>(now % 360) * kDegree) + 1.0f) * 64.0f);
        const int32_t w = m_->m_nInnerWidth;
        const int32_t h = m_->m_nInnerHeight;
        CYr6Calc::DrawTexRect(m_nPicture, m_nX - w / 2, m_nY - h / 2, m_nX + w / 2, m_nY + h / 2,
                              0.0f, 0.0f, 1.0f, 1.0f, kPictureColour, Grey(pulse), 0.0f);
        return;
    }
    // Halving the clock makes the frame pulse half as fast as the picture, once in 720 units, with
    // e between 0 and 1.
    const float e = (std::sin(static_cast<float>((now / 2) % 360) * kDegree) + 1.0f) * 0.5f;
    const int32_t grow = e > 0.5f ? kGrow : 0;
    const uint32_t add = Grey(static_cast<int32_t>(e * 128.0f));
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    const int32_t w = m_nWidth;
    const int32_t h = m_nHeight;
    const int32_t white = g->m_nTexWhite;
    // The bars lie outside the rectangle. With x = 100, w = 50 and grow = 2, the left bar covers
    // 95 to 98 and the right one 152 to 155.
    const int32_t left = x - grow - kBar;
    const int32_t top = y - grow - kBar;
    const int32_t right = x + w + grow + kBar;
    const int32_t bottom = y + h + grow + kBar;
    CYr6Calc::DrawTexRect(white, left, top, right, y - grow, 0.0f, 0.0f, 1.0f, 1.0f, kFrameColour,
                          add, 0.0f);
    CYr6Calc::DrawTexRect(white, left, y + h + grow, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f,
                          kFrameColour, add, 0.0f);
    CYr6Calc::DrawTexRect(white, left, top, x - grow, bottom, 0.0f, 0.0f, 1.0f, 1.0f, kFrameColour,
                          add, 0.0f);
    CYr6Calc::DrawTexRect(white, x + w + grow, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f,
                          kFrameColour, add, 0.0f);
}
