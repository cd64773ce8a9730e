/*
 * Shows a message popup whose frame is sized from its text. Open has ShowMessage lay the text out,
 * derives the outer frame from the resulting inner size, then places the window and starts the
 * base class's opening; the draw methods later read the same work block. The button records live
 * in the object itself, so Init and Release clear them separately from that block.
 */
#include "game/main/menu/creportwindow.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kFrameMargin = 32;
constexpr int32_t kCentreY = 120; // 16 pixels above the screen's centre
constexpr int32_t kTextInset = 16;
constexpr int32_t kCursorInset = 16;
constexpr int32_t kHintX = 400;
constexpr int32_t kHintY = 240;

struct stHint {
    int32_t icon;
    const char* text;
};

// The button hint of a kind; a null text for kinds without one.
stHint HintOf(int32_t kind)
{
    switch (kind) {
    case CReportWindow::kKindConfirm:
        return {0, "Confirm"};
    case CReportWindow::kKindClose:
        return {0, "Close"};
    case CReportWindow::kKindBack:
        return {1, "Back"};
    default:
        return {0, nullptr};
    }
}

} // namespace

int CReportWindow::Init(CWindow* context)
{
    for (stReportButton& button : m_aButton) {
        button = stReportButton{};
    }
    return CMessageWindow::Init(context);
}

void CReportWindow::Release()
{
    for (stReportButton& button : m_aButton) {
        button.inUse = 0;
    }
    CMessageWindow::Release();
}

void CReportWindow::Open(const char* text, int32_t x, int32_t y, int32_t cursor)
{
    // Init runs only when a work block is missing. It also clears the button records, so buttons
    // belong after Open, not before it.
    if ((m_ == nullptr || GetWork() == nullptr) && Init(m_pContext) == 0) {
        return;
    }
    m_->m_nTallLines = 0;
    ShowMessage(nullptr, -1.0f, -1.0f, 0, 0, text, 0);
    // ShowMessage can return without usable work blocks, so both are tested again before the size
    // is read.
    if (m_ == nullptr || GetWork() == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nTallLines = 0;
    w.m_nOuterHeight = static_cast<int16_t>(w.m_nInnerHeight + kFrameMargin);
    w.m_nOuterWidth = static_cast<int16_t>(w.m_nInnerWidth + kFrameMargin);
    // An inner width of 200 gives an outer width of 232, so around the default centre 240 the left
    // edge lands at 240 - 116 = 124.
    if (x == -1) {
        x = m_nCentreX - w.m_nOuterWidth / 2;
    }
    if (y == -1) {
        y = kCentreY - w.m_nOuterHeight / 2;
    }
    w.m_nX = static_cast<int16_t>(x);
    w.m_nY = static_cast<int16_t>(y);
    if (cursor != 0) {
        GetWork()->m_wFlags = static_cast<uint16_t>(GetWork()->m_wFlags & ~kMsgNoMarker);
    } else {
        GetWork()->m_wFlags |= kMsgNoMarker;
    }
    CYr6Window::Open(0);
}

void CReportWindow::SetKind(int32_t kind)
{
    // The kind is stored in the work block, so a call made before the window has one is dropped.
    if (m_ != nullptr) {
        m_->m_nKind = kind;
    }
}

void CReportWindow::AddButton(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                              float uLeft, float vTop, float uRight, float vBottom)
{
    for (stReportButton& button : m_aButton) {
        if (button.inUse != 0) {
            continue;
        }
        button.uv = CVector(uLeft, vTop, uRight, vBottom);
        button.x = static_cast<int16_t>(x);
        button.y = static_cast<int16_t>(y);
        button.width = static_cast<int16_t>(width);
        button.height = static_cast<int16_t>(height);
        button.texture = texture;
        button.inUse = 1;
        return;
    }
    DebugPrint("CReportWindow::AddButton: all %d button records are in use\n", kButtons);
}

void CReportWindow::DrawWindowFrame()
{
    if (m_ == nullptr || GetWork() == nullptr) {
        return;
    }
    CYr6Window::DrawWindowFrame();
    const CWindowWork& w = *m_;
    for (const stReportButton& button : m_aButton) {
        if (button.inUse == 0) {
            continue;
        }
        // Only the low half is kept and it is read as signed, so 0xFFFF becomes slot -1.
        SetDrawTexture(static_cast<int16_t>(button.texture & 0xFFFF));
        const int32_t left = w.m_nX + button.x;
        const int32_t top = w.m_nY + button.y;
        DrawTexRect(left, top, left + button.width, top + button.height, button.uv.x, button.uv.y,
                    button.uv.z, button.uv.w, w.m_dwColour, 0, 1);
    }
    if ((GetWork()->m_wFlags & kMsgNoMarker) == 0) {
        DrawCursorAt(-1.0f, static_cast<float>(w.m_nY + w.m_nOuterHeight - kCursorInset));
    }
}

void CReportWindow::DrawMessage()
{
    if (!DrawableOrLeave()) {
        return;
    }
    // The frame goes first so that the text lands on top of it.
    DrawWindowFrame();
    const CWindowWork& w = *m_;
    RenderText(w.m_nX + kTextInset, w.m_nY + w.m_nTitleMargin + kTextInset, 0, 1.0f, 0, 0, 1);
    const stHint hint = HintOf(w.m_nKind);
    if (hint.text != nullptr) {
        m_pGlobal->DrawIconText(hint.icon, kHintX, kHintY, w.m_dwColour, hint.text);
    }
}
