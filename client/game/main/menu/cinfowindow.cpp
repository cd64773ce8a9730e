#include "game/main/menu/cinfowindow.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kTextMode = 4;

} // namespace

void CInfoWindow::SetText(const char* text)
{
    std::snprintf(m_szText, sizeof(m_szText), "%s", text != nullptr ? text : "");
}

void CInfoWindow::Draw()
{
    CYr6Window::Draw();
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    if (m_->m_bHelpMode != kTextMode) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "CInfoWindow::Draw: help modes other than text are not shown "
                                   "yet\n");
        return;
    }
    const int x = m_->m_nX + 16;
    const int y = m_->m_nY + 8;
    m_pGlobal->DrawTextShadow(x, y, m_szText, x, y, x + m_->m_nInnerWidth, y + m_->m_nInnerHeight,
                              m_->m_dwColour | 0xFF000000u, 0.0f, 1.0f, 1, 1.0f);
}
