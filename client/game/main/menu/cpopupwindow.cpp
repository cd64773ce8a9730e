/*
 * Opens a framed message box, at a given point or centred, on top of the report window's code.
 * OpenPopup sets up the window, has ShowMessage take the text, and only then sizes the frame and
 * places it, because the centring needs the finished size.
 */
#include "game/main/menu/cpopupwindow.h"

#include <cstring>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kFrameMargin = 32;
constexpr int32_t kScreenCentreX = 240;
constexpr int32_t kScreenCentreY = 136;

} // namespace

void CPopupWindow::Destroy()
{
    if (m_ != nullptr) {
        CReportWindow::Destroy();
    }
}

void CPopupWindow::DrawWindowFrame()
{
    CReportWindow::DrawWindowFrame();
}

void CPopupWindow::OpenPopup(const char* text, int32_t x, int32_t y, int32_t value)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (text == nullptr || g == nullptr || Init(&g->m_Window) == 0) {
        return;
    }
    SetLayoutParams(x, y, 1, 1);
    // One tall line unless the text breaks its lines.
    const bool lines = std::strchr(text, '\n') != nullptr || std::strchr(text, '\x01') != nullptr;
    m_->m_nTallLines = lines ? 0 : 1;
    ShowMessage(nullptr, -1.0f, -1.0f, 0, 0, text, 0);
    if (m_ == nullptr || GetWork() == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nOuterWidth = w.m_nInnerWidth + kFrameMargin;
    w.m_nOuterHeight = w.m_nInnerHeight + kFrameMargin;
    // Each axis is centred by itself when negative: an outer width of 200 gives x = 240 - 100 =
    // 140.
    w.m_nX = static_cast<int16_t>(x < 0 ? kScreenCentreX - w.m_nOuterWidth / 2 : x);
    w.m_nY = static_cast<int16_t>(y < 0 ? kScreenCentreY - w.m_nOuterHeight / 2 : y);
    g->AddWindow(this, 1, 0);
    CYr6Window::Open(0);
    m_nValue = value;
}
