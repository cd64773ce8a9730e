/*
 * Opens one-line captions and help texts centred at the top of the screen. Both openers size the
 * window and copy the text into a one-line buffer just long enough for it, then OpenAtTop places,
 * lists and opens the window. The size must be set before that last step, which centres by the
 * outer width.
 */
#include "game/main/menu/cyr6window.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kScreenCentreX = 240;
constexpr int32_t kCaptionTop = 16;
constexpr int32_t kHelpTop = 0;
constexpr int32_t kCaptionClass = 2;
constexpr int32_t kCaptionCharWidth = 6;
constexpr int32_t kCaptionInnerHeight = 4;
constexpr int32_t kStyleNoFrame = 20;
constexpr int16_t kCaptionTitleMargin = -4;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kSmallClass = 3;
constexpr int32_t kSmallDelta = -2;

} // namespace

// text must not be null; both callers check. The count includes the terminator, and the limit
// keeps it well within the uint16_t stride.
bool CYr6Window::AllocTextLine(const char* text, const char* caller)
{
    const size_t bytes = std::strlen(text) + 1;
    if (bytes > static_cast<size_t>(INT16_MAX) || !AllocLineBuffer(1, static_cast<uint16_t>(bytes))) {
        DebugPrint("CYr6Window::%s: no free shared buffer holds a text of %zu bytes\n", caller,
                   bytes);
        return false;
    }
    return true;
}

void CYr6Window::OpenAtTop(int32_t y)
{
    CWindowWork& w = *m_;
    const int32_t x = kScreenCentreX - w.m_nOuterWidth / 2;
    w.m_nX = static_cast<int16_t>(x);
    w.m_nY = static_cast<int16_t>(y);
    // The zoom rectangle has full width but no height, so the window unfolds vertically from its
    // middle line.
    const auto middle = static_cast<float>(y + w.m_nOuterHeight / 2);
    w.m_afZoom[0] = static_cast<float>(x);
    w.m_afZoom[1] = middle;
    w.m_afZoom[2] = static_cast<float>(x + w.m_nOuterWidth);
    w.m_afZoom[3] = middle;
    if (m_pGlobal != nullptr) {
        m_pGlobal->AddWindow(this, 1, 0);
    }
    Open(0);
    SetWorkFlags(kWorkZoom);
}

void CYr6Window::OpenCaption(void* owner, const char* text)
{
    if (text == nullptr || !EnsureWork()) {
        return;
    }
    // A window already listed is left alone, so repeated calls neither restart its opening nor
    // replace its text.
    if (m_pGlobal != nullptr && m_pGlobal->IsWindowListed(this)) {
        return;
    }
    if (!AllocTextLine(text, "OpenCaption")) {
        return;
    }
    // The caller's text may not outlive the window: the line holds a copy.
    const size_t length = std::strlen(text);
    std::memcpy(m_->m_ppszMenu, text, length + 1);
    m_pCaptionOwner = owner;
    SetFontSize(kCaptionClass, 0);
    // Ten characters give an inner width of 60 and an outer width of 92, so OpenAtTop puts x at
    // 240 - 46 = 194.
    SetWindow(0, 0, static_cast<int32_t>(length) * kCaptionCharWidth, kCaptionInnerHeight,
              kStyleNoFrame, 1, 0);
    m_->m_nTitleMargin = kCaptionTitleMargin;
    m_->m_dwColour = kWhite;
    OpenAtTop(kCaptionTop);
}

void CYr6Window::OpenHelpText(const char* text)
{
    if (text == nullptr || !EnsureWork()) {
        return;
    }
    m_->m_nTallLines = 0;
    // Runs before SetText because SetLayout overwrites the line count, which SetText then sets
    // from the actual text.
    SetWindowByChars(0, 0, static_cast<int32_t>(std::strlen(text)), 1);
    if (!AllocTextLine(text, "OpenHelpText")) {
        return;
    }
    // The text is shown as it is, not read as a format.
    SetText(this, "%s", text);
    m_->m_dwColour = kWhite;
    OpenAtTop(kHelpTop);
}

int CYr6Window::InitSmallText(CWindow* context)
{
    Init(context);
    SetFontSize(kSmallClass, kSmallDelta);
    return 0;
}
