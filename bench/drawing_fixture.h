#pragma once

#include <memory>

#include "gl_device_window.h"

// A game window on the OpenGL device, headless, for the benchmarks that draw
// through the render queue: 960 x 544, frames without pacing.

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 544;

class DrawingFixture {
public:
    DrawingFixture() : m_window(StartGlDeviceWindow(96 * 1024 * 1024, m_texMgr, m_clock)) {}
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
