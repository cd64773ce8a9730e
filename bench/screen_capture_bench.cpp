// The heat-haze and blur screen capture on the OpenGL device, headless, at
// 960 x 544 (targets of 1024) and 1920 x 1088 (targets of 2048; the window
// may come out smaller, as printed): the milliseconds of a capture
// (read-back and the texture made from it), of a frame drawing the blur over
// it (the present included), of the blur draw alone (that frame less the
// same frame without the blur), of a capture with a frame of the blur drawn
// from it (the texture's upload to the device included), and of the
// device's bare read-back of the same target, against the 33.3 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "gl_global.h"
#include "support/temp_root.h"
#include "system/cconfig.h"

namespace {

struct WindowSize {
    int32_t width;
    int32_t height;
};
constexpr WindowSize kSizes[2] = {{960, 544}, {1920, 1088}};

// The global started at the benchmark's window size, from a config in a
// temp folder; the folder and config are restored at the end.
class SizedGl {
public:
    bool Start(benchmark::State& state)
    {
        const WindowSize size = kSizes[state.range(0)];
        if (!m_temp.Enter()) {
            state.SkipWithError("no temp folder");
            return false;
        }
        m_entered = true;
        m_temp.WriteFile("config.ini", "[Video]\nWindowWidth=" + std::to_string(size.width) +
                                           "\nWindowHeight=" + std::to_string(size.height) + "\n");
        SetConfigFolder(m_temp.m_root);
        if (!m_gl.StartWithFrame(state)) {
            return false;
        }
        const CWindow& window = g_pGlobal->m_Window;
        std::printf("at %d x %d (targets of %d): ", window.m_width, window.m_height,
                    window.GetOffscreenSize());
        return true;
    }
    GlGlobal& Gl() { return m_gl; }
    ~SizedGl()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_MotionBlur.Clear();
            g_pGlobal->m_Shimmer.Release();
            g_pGlobal->RunDeferredRequests();
        }
        SetConfigFolder("");
        if (m_entered) {
            m_temp.Leave();
        }
    }

private:
    TempRoot m_temp;
    bool m_entered = false;
    GlGlobal m_gl; // released before the folder is left
};

void BM_ShimmerCapture(benchmark::State& state)
{
    SizedGl gl;
    if (!gl.Start(state)) {
        return;
    }
    CShimmer& shimmer = g_pGlobal->m_Shimmer;
    shimmer.Init();
    // The deferred pass frees the texture the capture replaced, as a
    // frame's end would.
    TimeAgainstFrame(state, "shimmer capture (read-back and the texture made from it)", [&] {
        shimmer.Capture();
        shimmer.Flip();
        g_pGlobal->RunDeferredRequests();
    });
}

// The blur switched on at half level over the shimmer, which holds a first
// capture when `captured`.
CMotionBlur& StartBlur(bool captured)
{
    CShimmer& shimmer = g_pGlobal->m_Shimmer;
    shimmer.Init();
    if (captured) {
        shimmer.Capture();
        shimmer.Flip();
    }
    CMotionBlur& blur = g_pGlobal->m_MotionBlur;
    blur.BlurSwitch(0, 0x80FFFFFF, 0, 0, 0);
    blur.Update(16.0f);
    return blur;
}

void BM_BlurFrame(benchmark::State& state)
{
    SizedGl gl;
    if (!gl.Start(state)) {
        return;
    }
    CMotionBlur& blur = StartBlur(true);
    TimeAgainstFrame(state, "frame of the blur draw", [&] { gl.Gl().Frame([&] { blur.Draw(); }); });
}

// The blur draw alone: frames with the blur and the same frames without it
// take turns, and the difference is the blur's share. The device runs a
// frame's draws by the present, so both frames include it.
void BM_BlurDrawAlone(benchmark::State& state)
{
    SizedGl gl;
    if (!gl.Start(state)) {
        return;
    }
    CMotionBlur& blur = StartBlur(true);
    gl.Gl().Frame([&] { blur.Draw(); }); // the capture's texture reaches the device
    double with = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        gl.Gl().Frame([&] { blur.Draw(); });
        with += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        gl.Gl().Frame([] {});
        without += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto frames = static_cast<double>(state.iterations());
    const double ms = (with - without) / frames * 1e3;
    state.counters["ms"] = ms;
    state.counters["empty frame ms"] = without / frames * 1e3;
    std::printf("blur draw alone: %.3f ms (a frame without it %.3f ms; budget %.1f ms a frame)\n",
                ms, without / frames * 1e3, kFrameBudgetMs);
}

// A capture and a frame with the blur drawn from it, as the running blur
// does them: the capture's texture is new each time, so its upload to the
// device is counted here, not in the capture alone.
void BM_CaptureAndBlurFrame(benchmark::State& state)
{
    SizedGl gl;
    if (!gl.Start(state)) {
        return;
    }
    CMotionBlur& blur = StartBlur(false);
    CShimmer& shimmer = g_pGlobal->m_Shimmer;
    TimeAgainstFrame(state, "capture and a frame of the blur drawn from it", [&] {
        shimmer.Capture();
        shimmer.Flip();
        gl.Gl().Frame([&] { blur.Draw(); });
    });
}

void BM_BareReadBack(benchmark::State& state)
{
    SizedGl gl;
    if (!gl.Start(state)) {
        return;
    }
    CWindow& window = g_pGlobal->m_Window;
    const int32_t side = window.GetOffscreenSize();
    std::vector<uint16_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side));
    TimeAgainstFrame(state, "bare read-back of the same target",
                     [&] { window.CaptureScreen(pixels.data(), 0, 0, 0, 0, 1, 0); });
}

} // namespace

BENCHMARK(BM_ShimmerCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BlurFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BlurDrawAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CaptureAndBlurFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BareReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);
