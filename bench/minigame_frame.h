#pragma once

// Frames of one minigame in the runner over the sample field, headless on
// the OpenGL device at 960 x 544: the field scene of a new game stays
// entered (its map, characters, effects and portraits step every frame, the
// window list is drawn and stepped) while the runner steps and draws the
// game. The window's frame clock counts microseconds here, so frames are not
// paced to 30 a second and the wait for the render thread's replay of list 0
// is measured in microseconds; the game thread's milliseconds are the
// frame's wall time less that wait.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "game/main/minigame/minigame_table.h"
#include "gl_play_files.h"
#include "support/sample_scene.h"

namespace minigame_frame {

constexpr int kFramesPerRun = 90;

// A frame clock in microseconds: the pacing's ticks pass at once and the
// render times it measures come out in microseconds.
class MicrosecondClock final : public CFrameClock {
public:
    uint32_t Now() override
    {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void Sleep(uint32_t microseconds) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
};

inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the timed frames add up; `drawSeconds` is what a game times of its
// own drawing.
struct FrameTotals {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double replaySeconds = 0.0;
    double drawSeconds = 0.0;
    int frames = 0;
};
inline FrameTotals g_totals;

// The timing a game's Update calls first: each call after the first closes
// the frame before it. Answers 1 while the run goes on, 0 after
// kFramesPerRun updates.
class FrameMark {
public:
    int Mark(const CWindow& window)
    {
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        if (m_frames > 0) {
            g_totals.wallSeconds += std::chrono::duration<double>(now - m_last).count();
            g_totals.cpuSeconds += cpu - m_lastCpu;
            g_totals.replaySeconds += window.m_lastRenderTimes[0] * 1e-6;
            ++g_totals.frames;
        }
        m_last = now;
        m_lastCpu = cpu;
        return ++m_frames < kFramesPerRun ? 1 : 0;
    }
    // True until the first update's mark: a game sets up its scene then.
    bool First() const { return m_frames == 0; }

private:
    std::chrono::steady_clock::time_point m_last;
    double m_lastCpu = 0.0;
    int m_frames = 0;
};

// The sample field entered for a new game, with `row` bound in the runner
// until the end of the run.
class FieldWithRunner {
public:
    explicit FieldWithRunner(const stMiniGameRow& row) : m_row(row) {}
    bool Start(benchmark::State& state)
    {
        if (!m_files.Start(state)) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        g.LoadResidentSheets();
        g.m_ItemProc.Init(g.m_Window);
        m_items = true;
        g.m_EffectMngr.Init();
        g.InitGameData();
        g.ResetForNewGame();
        g.m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        g.m_SaveData.m_EntryNo = 0;
        g.RequestScene(2);
        for (int i = 0; i < 60; ++i) {
            g.Frame();
        }
        if (g.m_pGameData == nullptr || g.m_SaveData.m_ChrWorkNum <= 0) {
            state.SkipWithError("the sample field was not entered");
            return false;
        }
        m_running = true;
        g.m_Window.SetClock(&m_clock);
        BindMiniGame(&m_row);
        return true;
    }
    ~FieldWithRunner()
    {
        UnbindMiniGame(m_row.game);
        if (g_pGlobal != nullptr && m_running) {
            CGlobal::GameScene(*g_pGlobal, 1);
            g_pGlobal->RemoveAllWindows();
            g_pGlobal->m_EffectMngr.ReleaseAll();
        }
        if (g_pGlobal != nullptr && m_items) {
            g_pGlobal->m_ItemProc.Release();
        }
    }
    FieldWithRunner(const FieldWithRunner&) = delete;
    FieldWithRunner& operator=(const FieldWithRunner&) = delete;

private:
    const stMiniGameRow& m_row;
    bool m_running = false;
    bool m_items = false;
    MicrosecondClock m_clock;
    GlPlayFiles m_files;
};

// Per-frame milliseconds of a run.
struct FrameTimes {
    double gameMs;
    double cpuMs;
    double renderMs;
    double drawMs;
};

// Runs the game bound to `row` once per iteration over the sample field and
// answers its per-frame times, set as the "game ms", "game cpu ms" and
// "render ms" counters (zero when the field could not be entered).
inline FrameTimes RunFrames(benchmark::State& state, const stMiniGameRow& row)
{
    FieldWithRunner field(row);
    if (!field.Start(state)) {
        return {};
    }
    g_totals = {};
    for (auto _ : state) {
        g_pGlobal->RunMiniGame(row.game, 0);
    }
    const double frames = g_totals.frames > 0 ? g_totals.frames : 1;
    FrameTimes times{};
    times.renderMs = g_totals.replaySeconds / frames * 1e3;
    times.gameMs = g_totals.wallSeconds / frames * 1e3 - times.renderMs;
    times.cpuMs = g_totals.cpuSeconds / frames * 1e3;
    times.drawMs = g_totals.drawSeconds / frames * 1e3;
    state.counters["game ms"] = times.gameMs;
    state.counters["game cpu ms"] = times.cpuMs;
    state.counters["render ms"] = times.renderMs;
    return times;
}

} // namespace minigame_frame
