#pragma once

#include <stdlib.h>

#include <memory>

#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

// A game window on the OpenGL device, headless, for the benchmarks that draw
// through the render queue: 960 x 544, frames without pacing.

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 544;

// Frames without the 60 Hz pacing: the benchmark measures the drawing.
class CUnpacedClock : public CFrameClock {
public:
    uint32_t Now() override { return m_now += 33; }
    void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }

private:
    uint32_t m_now = 0;
};

class DrawingFixture {
public:
    DrawingFixture()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (CPU::Init(96 * 1024 * 1024) != 1) {
            return;
        }
        m_window = std::make_unique<CWindow>();
        m_window->ResetState();
        m_window->SetClock(&m_clock);
        m_window->UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
        if (m_window->CreateDevice(&m_texMgr, kWindowWidth, kWindowHeight, 0, 0) != 1) {
            m_window.reset();
            return;
        }
        CWindow::MainWindow().m_active = 1;
    }
    ~DrawingFixture()
    {
        if (m_window != nullptr) {
            m_window->Release();
        }
        CPU::End();
    }
    CWindow* Window() { return m_window.get(); }
    CTexMgr& TexMgr() { return m_texMgr; }

    // One game frame; `list1` records the 2D list.
    template <class F> int32_t Frame(F&& list1)
    {
        m_window->PumpMessages();
        m_window->SetGuState(17, 0, 0);
        m_window->SetGuState(4, 0x203040, 0);
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(18, 0, 0);
        list1();
        const int32_t bytes =
            m_window->Cue().Count(1) * static_cast<int32_t>(sizeof(stCueCommand)) +
            m_window->Cue().DataBytes(1);
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(21, 0, 0);
        m_window->SetGuState(22, 0, 0);
        m_window->Present();
        return bytes;
    }


private:
    CUnpacedClock m_clock;
    CTexMgr m_texMgr;
    std::unique_ptr<CWindow> m_window;
};
