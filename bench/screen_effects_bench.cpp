// The screen transitions on the OpenGL device, headless: a frame of the
// falling shards (153 piece draws) and a frame of the vortex (1,560
// vertices), each recorded and replayed, in milliseconds per frame against
// the 33.3 ms budget; and a capture beside the device's bare read-back of the
// same target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/main/cglobal.h"
#include "frame_time.h"
#include "gl_global.h"

namespace {

void BM_ShatterInFrame(benchmark::State& state)
{
    GlGlobal gl;
    if (!gl.StartWithFrame(state)) {
        return;
    }
    CScreenCapture& capture = g_pGlobal->m_Capture;
    capture.StartShatter(0.15f);
    capture.StartEncounterIn(1.5f);
    // Alpha held where every piece is drawn and none has fallen yet.
    capture.SetLevel(254.0f);
    TimeAgainstFrame(state, "shatter in-phase frame", [&] {
        gl.Frame([&] {
            for (int32_t i = 0; i < 153; ++i) {
                capture.m_pShardMatrices[i].m[3][1] =
                    std::min(capture.m_pShardMatrices[i].m[3][1], 1.0f);
            }
            capture.Draw(1);
        });
    });
}

void BM_VortexFrame(benchmark::State& state)
{
    GlGlobal gl;
    if (!gl.StartWithFrame(state)) {
        return;
    }
    CScreenCapture& capture = g_pGlobal->m_Capture;
    capture.StartVortex();
    capture.SetLevel(128.0f);
    TimeAgainstFrame(state, "vortex frame", [&] { gl.Frame([&] { capture.Draw(0); }); });
}

void BM_Capture(benchmark::State& state)
{
    GlGlobal gl;
    if (!gl.StartWithFrame(state)) {
        return;
    }
    std::printf("at %d x %d: ", g_pGlobal->m_Window.m_width, g_pGlobal->m_Window.m_height);
    // The deferred pass frees the slot's last texture and block as a frame's
    // end would.
    TimeAgainstFrame(state, "capture into a slot (with the deferred release)", [] {
        g_pGlobal->m_Capture.Capture(1, 1, 0, 0, 512, 0);
        g_pGlobal->RunDeferredRequests();
    });
}

void BM_BareReadBack(benchmark::State& state)
{
    GlGlobal gl;
    if (!gl.StartWithFrame(state)) {
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    const int32_t side = window.GetOffscreenSize();
    std::vector<uint16_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side));
    std::printf("at %d x %d: ", window.m_width, window.m_height);
    TimeAgainstFrame(state, "bare read-back",
         [&] { window.CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0); });
}

} // namespace

BENCHMARK(BM_ShatterInFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_VortexFrame)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BareReadBack)->Unit(benchmark::kMillisecond)->Iterations(30);
