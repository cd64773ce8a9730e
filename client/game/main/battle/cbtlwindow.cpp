#include "game/main/battle/cbtlwindow.h"

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kPartyView = 1;
constexpr int32_t kPartyColumns = 36;
constexpr int32_t kPartyLines = 5;
constexpr int32_t kEnemyColumns = 80;
constexpr int32_t kEnemyLines = 19;

} // namespace

void CBtlWindow::SetWindowByChars(int32_t x, int32_t y, int32_t viewer, int32_t shown)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (g == nullptr || !EnsureWork()) {
        return;
    }
    SetFontSize(0, 0);
    const bool party = m_->m_bHelpMode == kPartyView;
    CYr6Window::SetWindowByChars(x, y, party ? kPartyColumns : kEnemyColumns,
                                 party ? kPartyLines : kEnemyLines);
    m_nViewer = viewer;
    m_nShown = shown;
    g->AddWindow(this, 0, 0);
    Open(0);
}

void CBtlWindow::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBtlWindow::Draw: the information window's contents are not "
                               "built yet; only its frame is drawn\n");
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
    }
    DrawWindowFrame();
}
