#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "gl_global.h"
#include "support/play_data_writer.h"
#include "support/temp_root.h"
#include "system/cconfig.h"

// Seconds since `start`.
inline double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `frame` once an iteration, adding the game thread's and the render
// thread's seconds and the recorded commands; sets the "game ms", "render
// ms" and "commands" counters per frame and prints them for `what` against
// the 33.3 ms frame.
template <class Frame>
void TimeRecordAndReplay(benchmark::State& state, const std::string& what, Frame frame)
{
    double record = 0.0;
    double replay = 0.0;
    double commands = 0.0;
    for (auto _ : state) {
        frame(&record, &replay, &commands);
    }
    const auto frames = static_cast<double>(state.iterations());
    const double recordMs = record / frames * 1e3;
    const double replayMs = replay / frames * 1e3;
    state.counters["game ms"] = recordMs;
    state.counters["render ms"] = replayMs;
    state.counters["commands"] = commands / frames;
    std::printf("%s: game thread %.3f ms, render thread %.3f ms, %.0f commands (budget %.1f ms a "
                "frame)\n",
                what.c_str(), recordMs, replayMs, commands / frames, kFrameBudgetMs);
}

// The started global on the OpenGL device, headless at 960 x 544, in a temp
// root holding the play command's sample data root and `extra` files (paths
// under the data root): the data root and model folder set, the white
// sheet loaded, the window shown and the clock running, as the game's run
// leaves them. Skips the benchmark with the reason when a step fails.
class GlPlayRoot {
public:
    bool Start(benchmark::State& state,
               const std::vector<std::pair<std::string, std::string>>& extra = {})
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!m_temp.Enter()) {
            state.SkipWithError("no temp folder");
            return false;
        }
        m_entered = true;
        m_temp.WriteFile("config.ini", "[Video]\nWindowWidth=960\nWindowHeight=544\n");
        SetConfigFolder(m_temp.m_root);
        if (!WritePlayData(m_temp.m_dataDir)) {
            state.SkipWithError("no sample data root");
            return false;
        }
        for (const auto& [name, bytes] : extra) {
            m_temp.WriteFile("data/" + name, bytes);
        }
        if (!m_gl.StartWithFrame(state)) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        g.m_Window.SetModelDir(".");
        g.m_nTexWhite = g.LoadDataSheet("system/white.itp");
        g.m_Window.ShowMainWindow();
        g.m_Clock.Resume();
        g.m_SaveData.m_SystemLoaded = 1;
        return true;
    }
    ~GlPlayRoot()
    {
        SetConfigFolder("");
        if (m_entered) {
            m_temp.Leave();
        }
    }

    TempRoot m_temp;

private:
    bool m_entered = false;
    GlGlobal m_gl; // released before the folder is left
};
