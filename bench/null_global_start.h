#pragma once

#include <memory>

#include "game/main/cglobal.h"
#include "host/device/null/null_device.h"
#include "host/window/host_window.h"

// Starts the allocated global object on a null device that records nothing
// and a null host window, paced by `clock`; answers what Init answered.
inline int StartOnNullDevice(CGlobal& g, CFrameClock& clock)
{
    auto device = std::make_unique<NullDevice>();
    device->SetRecording(false);
    g.m_Window.UseHostDevice(std::move(device));
    g.m_Window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    g.m_Window.SetClock(&clock);
    return g.Init();
}
