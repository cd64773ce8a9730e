#include "host/window/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/system/debug_output.h"

namespace {

bool EnvIs(const char* name, const char* value)
{
    const char* current = std::getenv(name);
    return current != nullptr && std::strcmp(current, value) == 0;
}

bool EnvSet(const char* name)
{
    const char* current = std::getenv(name);
    return current != nullptr && *current != '\0';
}

std::vector<SDL_MessageBoxButtonData> ButtonsFor(HostMessageBoxButtons buttons, int defaultResult)
{
    std::vector<SDL_MessageBoxButtonData> list;
    auto add = [&](int id, const char* label) {
        Uint32 flags = 0;
        if (id == defaultResult) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (id == kHostIdCancel || id == kHostIdNo) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        list.push_back({flags, id, label});
    };
    switch (buttons) {
    case HostMessageBoxButtons::Ok:
        add(kHostIdOk, "OK");
        break;
    case HostMessageBoxButtons::OkCancel:
        add(kHostIdOk, "OK");
        add(kHostIdCancel, "Cancel");
        break;
    case HostMessageBoxButtons::YesNo:
        add(kHostIdYes, "Yes");
        add(kHostIdNo, "No");
        break;
    case HostMessageBoxButtons::RetryCancel:
        add(kHostIdRetry, "Retry");
        add(kHostIdCancel, "Cancel");
        break;
    }
    return list;
}

}  // namespace

bool HostHasDisplay()
{
    if (EnvIs("SDL_VIDEODRIVER", "offscreen") || EnvIs("SDL_VIDEODRIVER", "dummy")) {
        return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

int HostMessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                   int defaultResult)
{
    if (!HostHasDisplay()) {
        char line[1024];
        std::snprintf(line, sizeof(line), "[%s] %s (answered %d, no display)", title ? title : "",
                      text ? text : "", defaultResult);
        HostDebugOutput(line);
        return defaultResult;
    }
    std::vector<SDL_MessageBoxButtonData> list = ButtonsFor(buttons, defaultResult);
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = title ? title : "";
    data.message = text ? text : "";
    data.numbuttons = static_cast<int>(list.size());
    data.buttons = list.data();
    int chosen = defaultResult;
    if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) {
        return defaultResult;
    }
    return chosen;
}
