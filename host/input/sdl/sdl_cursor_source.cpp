/*
 * Takes a snapshot of SDL's desktop-wide mouse state and shifts the position into the focused
 * window's coordinates. It starts from an all-zero state, so an early return leaves the client
 * size at 0.
 */
#include "host/input/cursor_source.h"

#include <SDL.h>

#include "host/system/host_time.h"

namespace {

class SdlCursorSource final : public HostCursorSource {
public:
    void Read(HostCursorState& state) override
    {
        state = {};
        state.tickMs = HostTickMs();
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            return;
        }
        int screenX = 0;
        int screenY = 0;
        Uint32 buttons = SDL_GetGlobalMouseState(&screenX, &screenY);
        state.left = (buttons & SDL_BUTTON_LMASK) != 0;
        state.middle = (buttons & SDL_BUTTON_MMASK) != 0;
        state.right = (buttons & SDL_BUTTON_RMASK) != 0;

        SDL_Window* window = SDL_GetKeyboardFocus();
        if (window == nullptr) {
            window = SDL_GetMouseFocus();
        }
        // The buttons are already stored here, so they are reported even without a usable window.
        if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) {
            return;
        }
        int originX = 0;
        int originY = 0;
        SDL_GetWindowPosition(window, &originX, &originY);
        SDL_GetWindowSize(window, &state.clientWidth, &state.clientHeight);
        // A cursor at 500 over a window starting at 420 gives 80; left of the window the result is
        // negative.
        state.x = screenX - originX;
        state.y = screenY - originY;
    }
};

} // namespace

HostCursorSource& HostSdlCursorSource()
{
    static SdlCursorSource source;
    return source;
}
