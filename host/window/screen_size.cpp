#include "host/window/screen_size.h"

#include <SDL.h>

#include "host/window/message_box.h"

namespace {
constexpr HostSize kHeadlessScreen = {1920, 1080};
}

HostSize HostScreenSize()
{
    if (!HostHasDisplay()) {
        return kHeadlessScreen;
    }
    // Settings are read before the window exists: bring the video subsystem
    // up just for the question when nobody else has.
    const bool ownVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return kHeadlessScreen;
    }
    HostSize size = kHeadlessScreen;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        size = {bounds.w, bounds.h};
    }
    if (ownVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return size;
}
