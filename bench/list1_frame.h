#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "gl_global.h"

// Frames whose game part records into display list 1, timed per frame:
// `prepare` runs untimed with the window's messages, `update` steps the
// game, `draw` records the list; the list is then submitted, waited for and
// presented. The game thread's share (update and recording) and the render
// side's (submit to present) are set as counters per frame and against the
// 33.3 ms frame, with the commands `draw` recorded.
template <class Prepare, class Update, class Draw>
void TimeList1Frames(benchmark::State& state, CWindow& window, Prepare prepare, Update update,
                     Draw draw)
{
    constexpr double kBudgetMs = 1000.0 / 30.0;
    double gameSeconds = 0.0;
    double renderSeconds = 0.0;
    int32_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        window.PumpMessages();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        update();
        window.SetGuState(kGuOpenList1, 0, 0);
        const int32_t before = window.Cue().Count(window.Cue().OpenRow());
        draw();
        commands = window.Cue().Count(window.Cue().OpenRow()) - before;
        const auto recorded = std::chrono::steady_clock::now();
        window.SetGuState(kGuSubmitList1, 0, 0);
        window.SetGuState(kGuWaitList1, 0, 0);
        window.Present();
        const auto end = std::chrono::steady_clock::now();
        gameSeconds += std::chrono::duration<double>(recorded - start).count();
        renderSeconds += std::chrono::duration<double>(end - recorded).count();
    }
    const double frames = static_cast<double>(state.iterations());
    const double gameMs = gameSeconds * 1e3 / frames;
    const double renderMs = renderSeconds * 1e3 / frames;
    state.counters["game_ms_per_frame"] = gameMs;
    state.counters["render_ms_per_frame"] = renderMs;
    state.counters["game_share_of_33ms_%"] = 100.0 * gameMs / kBudgetMs;
    state.counters["render_share_of_33ms_%"] = 100.0 * renderMs / kBudgetMs;
    state.counters["commands_per_frame"] = commands;
}
