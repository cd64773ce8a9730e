/*
 * Covers the screen in black at the fade value's alpha, unless the window is suppressed or the
 * fade is 0 or less.
 */
#include "game/main/savedata/cfadewindow.h"

#include "platform/cwindow.h"

void CFadeWindow::Redraw()
{
    if (m_wSuppressed != 0 || m_nFade <= 0) {
        return;
    }
    // Capped because the shift by 24 would drop the bits above 255.
    const uint32_t alpha = static_cast<uint32_t>(m_nFade > 255 ? 255 : m_nFade);
    FillRect2D(alpha << 24, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight, 0.0f);
}
