// A 40-item list menu of 10 visible lines on the null device: each frame
// its input pass (a wheel turn moves the cursor down a line, scrolling the
// page) and its draw (frame, separators, highlight, texts, scroll bar and
// hand cursor) into the 2D list, replayed and presented. Microseconds per
// frame and the share of the 33 ms budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "host/device/host_device.h"
#include "host/window/host_window.h"
#include "platform/cinput.h"
#include "support/fake_frame_clock.h"
#include "support/font_file_writer.h"
#include "support/temp_root.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr double kBudgetUs = 33000.0;
constexpr int kItems = 40;
constexpr int kVisible = 10;

// The started global object on the null device in a temp root, with the
// font and the window sheets as start-up makes them.
class NullGlobal {
public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        m_temp.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
        CGlobal* global = NewGlobal();
        global->m_Window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Null));
        global->m_Window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
        global->m_Window.SetClock(&m_clock);
        if (global->Init() != 1) {
            return false;
        }
        CWindow::MainWindow().m_active = 1;
        global->m_StringPool.CreateCommonStringsBuffer();
        CTexMgr& texMgr = global->m_TexMgr;
        global->m_nTexWhite =
            static_cast<int16_t>(texMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        global->m_nTexSFont =
            static_cast<int16_t>(texMgr.CreateTexture("sfont", 256, 512, nullptr, nullptr, 0));
        global->m_nTexIcon =
            static_cast<int16_t>(texMgr.CreateTexture("icon", 256, 256, nullptr, nullptr, 0));
        if (global->m_Font.Load(&global->m_Window, "./data/system/pspfont.dat",
                                &global->m_nTexSFont) != 1) {
            return false;
        }
        global->m_Font.m_nSize = 16;
        m_started = true;
        return true;
    }
    ~NullGlobal()
    {
        if (g_pGlobal != nullptr) {
            if (m_started) {
                g_pGlobal->RemoveAllWindows();
                g_pGlobal->m_Font.Release();
            }
            g_pGlobal->m_Window.Release();
            DeleteGlobal();
        }
        CPU::End();
        m_temp.Leave();
    }

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    bool m_started = false;
};

void BM_ScrolledMenuFrame(benchmark::State& state)
{
    NullGlobal null;
    if (!null.Start()) {
        state.SkipWithError("the global object did not start");
        return;
    }
    CGlobal& g = *g_pGlobal;
    static uint32_t values[kItems];
    CYr6Menu menu;
    if (!menu.Setup(kItems, 32, kVisible, nullptr, values, nullptr)) {
        state.SkipWithError("no line buffer");
        return;
    }
    for (int i = 0; i < kItems; ++i) {
        char text[32];
        std::snprintf(text, sizeof(text), "Menu item number %d", i);
        menu.AddItem(text, 0x10000000u, 1);
    }
    menu.AutoSize(-1, -1, 0, 0, 1, 0);
    menu.m_->m_nIconTex = g.m_nTexIcon;
    menu.m_->m_nFrameTex = g.m_nTexSFont;
    for (int i = 0; i < 5; ++i) {
        g.m_Clock.Step();
    }
    CWindow& window = g.m_Window;
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g.m_Pad.Apply(kPadWheelBack, 0, 0);
        menu.Control();
        window.PumpMessages();
        window.SetGuState(kGuOpenList1, 0, 0);
        menu.Redraw();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double us = frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["us_per_frame"] = us;
    std::printf("40-item menu frame: %.1f us, %.2f%% of the 33 ms budget (top line %d)\n", us,
                100.0 * us / kBudgetUs, menu.m_->m_nTopLine);
}

} // namespace

BENCHMARK(BM_ScrolledMenuFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
