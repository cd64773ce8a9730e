/*
 * Makes a square SDL window for OpenGL; on failure the half-made window is freed on return and the
 * caller gets nullptr.
 */
#include "support/gl_test_window.h"

std::unique_ptr<HostWindow> MakeGlTestWindow(const char* title, int size)
{
    std::unique_ptr<HostWindow> window = HostMakeWindow(HostWindowBackend::Sdl);
    HostWindowDesc desc;
    desc.title = title;
    desc.width = size;
    desc.height = size;
    desc.forOpenGl = true;
    if (window == nullptr || !window->Create(desc)) {
        return nullptr;
    }
    return window;
}
