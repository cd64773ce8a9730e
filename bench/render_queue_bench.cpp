// The render queue under load: a frame of 100,000 mixed state and draw
// commands recorded on the game thread and replayed on the null device by
// the render thread, and the round trip of handing one row over.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "host/device/null/null_device.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaSize = 80 * 1024 * 1024;
// Counts only the commands pushed by the loop in RecordMixedFrame; as a multiple of five it gives
// 20,000 of each kind per frame.
constexpr int kCommands = 100000;

// 32 bytes with no padding; sizeof(Vertex) goes along with each draw as its vertex size.
struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};

// The device object on a null device that records nothing.
class Rig {
public:
    Rig()
    {
        const bool core = CPU::Init(kArenaSize) == 1;
        m_window = std::make_unique<CWindow>();
        auto device = std::make_unique<NullDevice>();
        // Has to come before the move below, which leaves `device` empty.
        device->SetRecording(false);
        m_window->UseHostDevice(std::move(device));
        m_window->UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
        m_window->ResetState();
        // A failed arena setup short-circuits the window's Init, so ok() is true only when both
        // succeeded.
        m_ok = core && m_window->Init(nullptr, 800, 600, 0, 1) == 1;
    }
    ~Rig()
    {
        m_window->Release();
        // Destroyed by hand because the member's own destructor would run only after CPU::End().
        m_window.reset();
        CPU::End();
    }
    bool ok() const { return m_ok; }
    CWindow& window() { return *m_window; }

private:
    std::unique_ptr<CWindow> m_window;
    bool m_ok = false;
};

void RecordMixedFrame(CWindow& window, uint32_t frame)
{
    Vertex quad[4] = {};
    float constants[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    window.SetGuState(17, 0, 0);
    for (int i = 0; i < kCommands; ++i) {
        // Five is odd, so the parity alternates between visits to the same case: case 0 sees i =
        // 0, 5, 10 and flip 0, 1, 0. Each of the three flipped states therefore changes value
        // every time it is set, also from one frame to the next.
        uint32_t flip = static_cast<uint32_t>(i) & 1u;
        switch (i % 5) {
        case 0:
            window.SetRenderState(HostRs::ZEnable, flip);
            break;
        case 1:
            window.SetTextureStageState(0, HostTss::ColorOp,
                                        flip != 0 ? HostTop::Modulate : HostTop::SelectArg2);
            break;
        case 2:
            // The frame number shifts the value, so a register gets different data each frame; i %
            // 90 walks 2, 7, ... 87 and then starts over.
            constants[0] = static_cast<float>(i + frame);
            window.SetVertexShaderConst(i % 90, constants, 1);
            break;
        case 3:
            window.SetSamplerState(0, HostSamp::AddressU,
                                   flip != 0 ? HostAddress::Clamp : HostAddress::Wrap);
            break;
        default:
            quad[0].x = static_cast<float>(i);
            window.Cue().Push(13, HostPrim::TriangleStrip, 2, CueWord(quad), sizeof(Vertex));
            break;
        }
    }
    // The same closing pair that BM_RowHandOver times, so a frame's time includes its replay.
    window.SetGuState(23, 0, 0);
    window.SetGuState(21, 0, 0);
}

void BM_RecordAndReplayFrame(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok()) {
        state.SkipWithError("no device");
        return;
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        RecordMixedFrame(rig.window(), frame++);
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
    state.counters["commands_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCommands,
                           benchmark::Counter::kIsRate);
}
// Wall time, since the replay runs on another thread that this thread's CPU time would not count.
BENCHMARK(BM_RecordAndReplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Submit a one-command row and wait for the render thread to replay it.
void BM_RowHandOver(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok()) {
        state.SkipWithError("no device");
        return;
    }
    CWindow& window = rig.window();
    double total = 0.0;
    for (auto _ : state) {
        window.SetGuState(17, 0, 0);
        window.Cue().Push(15, HostFvf::XyzRhw);
        // Started after the row is recorded, so the counter holds the hand-over alone, while the
        // benchmark's own time also covers recording.
        auto start = std::chrono::steady_clock::now();
        window.SetGuState(23, 0, 0);
        window.SetGuState(21, 0, 0);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    // Mean per iteration: 5,000 us over 1,000 rows gives 5.
    state.counters["hand_over_latency_us"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RowHandOver)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
