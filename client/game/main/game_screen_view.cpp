#include "game/main/game_screen_view.h"

#include <atomic>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The window's client size comes from the device object; the camera is not
// built yet, so the matrices are those of a camera that has not moved.
stScreenView GameScreenView()
{
    static std::atomic<bool> s_reported{false};
    if (!s_reported.exchange(true)) {
        DebugPrint("GetScreenView: no camera yet, using identity matrices\n");
    }
    stScreenView view;
    view.width = CWindow::kVirtualWidth;
    view.height = CWindow::kVirtualHeight;
    if (g_pGlobal != nullptr) {
        view.width = g_pGlobal->m_Window.m_width;
        view.height = g_pGlobal->m_Window.m_height;
    }
    view.projection.SetIdentity();
    view.view.SetIdentity();
    return view;
}
