#pragma once

#include <memory>

#include "host/window/host_window.h"

// The window back ends behind HostMakeWindow.
std::unique_ptr<HostWindow> MakeSdlWindow();
std::unique_ptr<HostWindow> MakeNullWindow();
