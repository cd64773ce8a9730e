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
#include "null_global.h"
#include "platform/cinput.h"

namespace {

constexpr double kBudgetUs = 33000.0;
constexpr int kItems = 40;
constexpr int kVisible = 10;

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
