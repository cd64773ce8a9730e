/*
 * Moves a window's alpha towards open or closed by speed times the clock's raw step, then derives
 * the draw colour and the fade level from that alpha.
 */
#include "game/main/menu/cyr6window.h"

#include "game/main/cglobal.h"

namespace {

constexpr float kFullAlpha = 255.0f;

} // namespace

void CYr6Window::DrawFaded()
{
    DrawWindowFrame();
    DrawFadedLines();
}

void CYr6Window::UpdateSimpleFade()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const float step = w.m_fFadeSpeed * static_cast<float>(m_pGlobal->m_Clock.m_wRaw);
    if (w.m_wFlags & kWorkOpen) {
        if (w.m_wFlags & kWorkClosing) {
            w.m_fAlpha -= step;
            if (w.m_fAlpha <= 0.0f) {
                // Assigned, not or-ed, so the open and closing flags and whatever else was set are
                // replaced at once.
                w.m_wFlags = kWorkClosed;
                w.m_fAlpha = 0.0f;
            }
        }
    } else {
        w.m_fAlpha += step;
        if (w.m_fAlpha >= kFullAlpha) {
            w.m_fAlpha = kFullAlpha;
            w.m_wFlags |= kWorkOpen;
        }
    }
    w.m_dwColour = static_cast<uint32_t>(w.m_fAlpha) << 24 | 0xFFFFFF;
    // Dividing by 256 leaves a fully open window at 255 / 256, about 0.996.
    w.m_fFade = w.m_fAlpha / 256.0f;
}
