#include "support/sdl_pointer.h"

#include <SDL.h>

#include "platform/cwindow.h"

bool PointSdlWindowAt(const CWindow& window, int x, int y)
{
    HostWindow* host = window.GetHwnd();
    if (host == nullptr || host->NativeHandle() == nullptr) {
        return false;
    }
    SDL_Window* sdl = static_cast<SDL_Window*>(host->NativeHandle());
    // Without a window system (the offscreen driver) the global pointer is
    // the warped one, so the window sits at the origin to keep the two equal.
    SDL_SetWindowPosition(sdl, 0, 0);
    SDL_WarpMouseInWindow(sdl, x, y);
    SDL_PumpEvents();
    int px = 0;
    int py = 0;
    return host->GetCursorPos(&px, &py) && px == x && py == y;
}
