#pragma once

#include <stdlib.h>

#include <cstdint>
#include <memory>

#include "graphics/ctexmgr.h"
#include "platform/cframeclock.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

// Frames without the 60 Hz pacing: the benchmark measures the drawing.
class CUnpacedClock : public CFrameClock {
public:
    uint32_t Now() override { return m_now += 33; }
    void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }

private:
    uint32_t m_now = 0;
};

// Starts the core on an arena of `arenaBytes` and a device object with
// `texMgr` on the OpenGL device (headless, 960 x 544), paced by `clock`;
// null when either does not start.
inline std::unique_ptr<CWindow> StartGlDeviceWindow(int32_t arenaBytes, CTexMgr& texMgr,
                                                    CFrameClock& clock)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (CPU::Init(arenaBytes) != 1) {
        return nullptr;
    }
    auto window = std::make_unique<CWindow>();
    window->ResetState();
    window->SetClock(&clock);
    window->UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
    if (window->CreateDevice(&texMgr, 960, 544, 0, 0) != 1) {
        return nullptr;
    }
    CWindow::MainWindow().m_active = 1;
    return window;
}
