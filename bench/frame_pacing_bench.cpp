// Frame pacing on the real clock: 300 frames of two 60 Hz ticks each on the
// null device, and how far each frame's length strays from the ideal
// 33.33 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "host/device/null/null_device.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

// Drives a real window object on a null device through a run of nearly empty frames and notes the
// time after each one ends. The differences between neighbouring times are the frame lengths, from
// which the mean length and the mean and largest deviation are reported. The CPU layer has to be
// up before the window is made and is ended after it.
constexpr int kFrames = 300;
constexpr double kIdealMs = 1000.0 / 30.0;

void BM_FramePacingJitter(benchmark::State& state)
{
    if (CPU::Init(80 * 1024 * 1024) != 1) {
        state.SkipWithError("no arena");
        return;
    }
    auto window = std::make_unique<CWindow>();
    auto device = std::make_unique<NullDevice>();
    // Has to come before the move below, which leaves this pointer null.
    device->SetRecording(false);
    window->UseHostDevice(std::move(device));
    window->UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    window->ResetState();
    window->m_presentImmediately = 1;
    // Two ticks of 1000 / 60 ms make the 33.33 ms of kIdealMs.
    window->m_ticksPerFrame = 2;
    if (window->Init(nullptr, 800, 600, 0, 1) != 1) {
        state.SkipWithError("no device");
        CPU::End();
        return;
    }
    window->ShowMainWindow();

    double meanJitter = 0.0;
    double maxJitter = 0.0;
    double meanLength = 0.0;
    for (auto _ : state) {
        std::vector<double> presents;
        presents.reserve(kFrames + 1);
        // Runs 301 frames, since 300 lengths need 301 times; the first frame only supplies the
        // starting point.
        for (int frame = 0; frame <= kFrames; ++frame) {
            window->BeginFrame();
            window->SetGuState(17, 0, 0);
            window->SetGuState(4, 0x204060, 0);
            window->SetGuState(23, 0, 0);
            window->SetGuState(21, 0, 0);
            window->EndFrame();
            presents.push_back(std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
        }
        double sum = 0.0;
        double worst = 0.0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            // The absolute value keeps long and short frames from cancelling: lengths 2 ms over
            // and 2 ms under give a mean jitter of 2 ms, not 0.
            double deviation = std::fabs(presents[frame] - presents[frame - 1] - kIdealMs);
            sum += deviation;
            worst = deviation > worst ? deviation : worst;
        }
        meanJitter = sum / kFrames;
        maxJitter = worst;
        meanLength = (presents[kFrames] - presents[0]) / kFrames;
    }
    state.counters["mean_frame_ms"] = meanLength;
    state.counters["mean_jitter_ms"] = meanJitter;
    state.counters["max_jitter_ms"] = maxJitter;

    window->Release();
    // Destroys the window here, as waiting for the end of the scope would run its destructor after
    // CPU::End.
    window.reset();
    CPU::End();
}
BENCHMARK(BM_FramePacingJitter)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
