/*
 * Picks the window implementation; any value but Sdl gets the null window.
 */
#include "host/window/host_window.h"

#include "host/window/window_backends.h"

std::unique_ptr<HostWindow> HostMakeWindow(HostWindowBackend backend)
{
    return backend == HostWindowBackend::Sdl ? MakeSdlWindow() : MakeNullWindow();
}
