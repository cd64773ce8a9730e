// The game's own frame loop with nothing in it: 1,000 frames of the empty
// scene on the null device, pacing off (the clock jumps over the waits), and
// the game thread's processor time per frame. Every subsystem that joins the
// frame is held against this figure.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>

#include "game/main/cglobal.h"
#include "null_global_start.h"
#include "support/fake_frame_clock.h"
#include "system/cpu.h"

namespace {

constexpr int kFrames = 1000;
constexpr int32_t kArenaSize = 96 * 1024 * 1024;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_EmptyFrames(benchmark::State& state)
{
    if (CPU::Init(kArenaSize) != 1) {
        state.SkipWithError("no arena");
        return;
    }
    FakeFrameClock clock;
    CGlobal* global = NewGlobal();
    if (StartOnNullDevice(*global, clock) != 1) {
        state.SkipWithError("no device");
        DeleteGlobal();
        CPU::End();
        return;
    }
    global->m_Window.ShowMainWindow();
    global->m_Clock.Resume();
    CGlobal::TitleScene(*global, 0);

    double cpuSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        for (int frame = 0; frame < kFrames; ++frame) {
            benchmark::DoNotOptimize(global->Frame());
        }
        cpuSeconds += ThreadCpuSeconds() - start;
        frames += kFrames;
    }
    double perFrameUs = frames > 0 ? cpuSeconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["game_cpu_us_per_frame"] = perFrameUs;
    std::printf("game thread: %.2f us of processor time per empty frame\n", perFrameUs);

    global->m_Window.Release();
    DeleteGlobal();
    CPU::End();
}

} // namespace

BENCHMARK(BM_EmptyFrames)->Unit(benchmark::kMillisecond);
