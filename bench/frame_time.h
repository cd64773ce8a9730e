#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// The frame the game draws at 30 frames a second.
constexpr double kFrameBudgetMs = 33.3;

// Milliseconds per call of `work`, one call an iteration, set as the "ms"
// counter and printed against the frame's budget.
template <class Work> void TimeAgainstFrame(benchmark::State& state, const char* what, Work work)
{
    double seconds = 0.0;
    int64_t count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++count;
    }
    const double ms = count > 0 ? seconds * 1e3 / static_cast<double>(count) : 0.0;
    state.counters["ms"] = ms;
    std::printf("%s: %.3f ms (budget %.1f ms a frame)\n", what, ms, kFrameBudgetMs);
}
