/*
 * Draws a fixed bar with one section strip sliding beneath it. SetSection notes the change in the
 * window's two cursor words and puts the alpha back to 0; Draw turns that alpha into the strip's
 * x, so the slide has no timer of its own here.
 */
#include "game/main/title/cextratitle.h"

#include <cmath>

#include "game/main/cglobal.h"

namespace {

constexpr float kSheet = 512.0f; // the title sheet
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The top menu's Extra strip.
constexpr int32_t kBarWidth = 118;
constexpr int32_t kBarHeight = 30;
constexpr int32_t kBarV = 404;
// The section strips, row s at v 344 + 24 s from u 218.
constexpr int32_t kStripU = 218;
constexpr int32_t kStripV = 344;
constexpr int32_t kStripWidth = 100;
constexpr int32_t kStripHeight = 24;
constexpr float kSlide = 128.0f;
constexpr float kSlideFrom = -144.0f;
constexpr int32_t kStripInset = 4;
constexpr int32_t kBackIcon = 1;
constexpr int32_t kBackX = 430;
constexpr int32_t kBackY = 2;

} // namespace

void CExtraTitle::SetSection(int32_t section)
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    // Written even when the section stays the same: a second -1 in a row makes both words -1, and
    // Draw then leaves the strip out.
    w.m_nPrevCursor = w.m_nCursor;
    if (section == w.m_nCursor) {
        return;
    }
    w.m_nCursor = section;
    w.m_fAlpha = 0.0f;
    w.m_wFlags = static_cast<uint16_t>((w.m_wFlags & ~kWorkOpen) | kWorkShown);
}

void CExtraTitle::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    DrawTexRect(0, 0, kBarWidth, kBarHeight, 0.0f, static_cast<float>(kBarV) / kSheet,
                static_cast<float>(kBarWidth) / kSheet,
                static_cast<float>(kBarV + kBarHeight) / kSheet, kWhite, 0, 0);
    float a = w.m_fAlpha / 255.0f;
    int32_t section = w.m_nCursor;
    // With no section the old strip is drawn and the slide runs backwards, a falling from 1 to 0
    // as the alpha rises.
    if (section == -1) {
        a = 1.0f - a;
        section = w.m_nPrevCursor;
    }
    if (section >= 0) {
        // Alpha 0 gives -144 + 4 = -140, fully off the left edge for a strip 100 wide; alpha 255
        // gives -16 + 4 = -12.
        const int32_t x = static_cast<int32_t>(std::trunc(kSlide * a + kSlideFrom)) + kStripInset;
        const int32_t v = kStripV + kStripHeight * section;
        DrawTexRect(x, kBarHeight, x + kStripWidth, kBarHeight + kStripHeight,
                    static_cast<float>(kStripU) / kSheet, static_cast<float>(v) / kSheet,
                    static_cast<float>(kStripU + kStripWidth) / kSheet,
                    static_cast<float>(v + kStripHeight) / kSheet, kWhite, 0, 0);
    }
    m_pGlobal->DrawIconText(kBackIcon, kBackX, kBackY, kWhite, "Back");
}
