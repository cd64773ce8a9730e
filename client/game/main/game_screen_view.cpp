#include "game/main/game_screen_view.h"

#include "game/main/cglobal.h"

// The window's client size comes from the device object, the matrices from
// the camera's last update.
stScreenView GameScreenView()
{
    stScreenView view;
    view.width = CWindow::kVirtualWidth;
    view.height = CWindow::kVirtualHeight;
    view.projection.SetIdentity();
    view.view.SetIdentity();
    if (g_pGlobal != nullptr) {
        view.width = g_pGlobal->m_Window.m_width;
        view.height = g_pGlobal->m_Window.m_height;
        view.projection = g_pGlobal->m_Camera.m_mProjection;
        view.view = g_pGlobal->m_Camera.m_mView;
    }
    return view;
}
