#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "host/device/host_device.h"
#include "support/fake_frame_clock.h"
#include "system/cpu.h"

// The started global object on the OpenGL device, with a capture in slot 0.
class GlGlobal {
    static constexpr int32_t kArenaSize = 96 * 1024 * 1024;

public:
    bool Start()
    {
        if (CPU::Init(kArenaSize) != 1) {
            return false;
        }
        CGlobal* global = NewGlobal();
        global->m_Window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
        global->m_Window.SetClock(&m_clock);
        if (global->Init() != 1) {
            return false;
        }
        CWindow::MainWindow().m_active = 1;
        global->m_Capture.InitSlots();
        m_started = true;
        return true;
    }
    // Started, with one empty frame finished; the benchmark is skipped
    // otherwise.
    bool StartWithFrame(benchmark::State& state)
    {
        if (!Start()) {
            state.SkipWithError("no OpenGL device");
            return false;
        }
        Frame([] {});
        return true;
    }
    ~GlGlobal()
    {
        if (g_pGlobal != nullptr) {
            if (m_started) {
                g_pGlobal->m_Capture.ReleaseFade();
                g_pGlobal->m_Capture.ReleaseTextures(-1);
                g_pGlobal->RunDeferredRequests();
            }
            g_pGlobal->m_Window.Release();
            DeleteGlobal();
        }
        CPU::End();
    }

    // One whole frame: the closure records list 1, which is then replayed
    // and presented.
    template <class Draw> void Frame(Draw draw)
    {
        CWindow& window = g_pGlobal->m_Window;
        window.PumpMessages();
        window.SetGuState(kGuOpenList1, 0, 0);
        draw();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
        g_pGlobal->RunDeferredRequests();
    }

private:
    FakeFrameClock m_clock;
    bool m_started = false;
};
