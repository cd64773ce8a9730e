#pragma once

#include <memory>

#include "host/window/host_window.h"

// A square SDL window made for OpenGL, for the tests that make a device of
// their own; nullptr when it cannot be made.
std::unique_ptr<HostWindow> MakeGlTestWindow(const char* title, int size);
