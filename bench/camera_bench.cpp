// The field camera's work in one logic step: the move channels
// (UpdateMoves) and the eye, view and projections (Update) while the camera
// follows the walking leader with a shake running, and the same step during
// an event with every channel moving. No camera region is set, so the region
// clamp is not part of it. After the run it prints microseconds per step and
// the share of the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "game/main/cglobal.h"
#include "ratio_reporter.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kArenaSize = 96 * 1024 * 1024;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr uint32_t kLongMove = 1000000; // ms: the moves outlast the run

class CameraFixture {
public:
    CameraFixture()
    {
        if (CPU::Init(kArenaSize) != 1 || NewGlobal() == nullptr) {
            return;
        }
        CGlobal& g = *g_pGlobal;
        m_chr.assign(4, ChrWork{});
        g.m_SaveData.m_ChrWork = m_chr.data();
        g.m_SaveData.m_ChrWorkNum = static_cast<int32_t>(m_chr.size());
        g.m_Camera.Init(&g.m_SaveData.m_Camera);
        g.m_Camera.SetNearClip(10.0f);
        g.m_Camera.SetFarClip(400.0f);
        g.m_Camera.SetFollowChr(0);
        g.m_Clock.m_bPaused = 0;
        g.m_Clock.m_fStep = 33.0f;
        m_ready = true;
    }
    ~CameraFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_SaveData.m_ChrWork = nullptr;
            g_pGlobal->m_SaveData.m_ChrWorkNum = 0;
            DeleteGlobal();
        }
        CPU::End();
    }
    bool Ready() const { return m_ready; }

    // One step: the clock and the leader move on, then the camera's work.
    void Step()
    {
        CGlobal& g = *g_pGlobal;
        g.m_Clock.m_dwTime += 33;
        m_chr[0].m_afPos[0] += 0.1f;
        m_chr[0].m_afPos[1] += 0.05f;
        g.m_Camera.UpdateMoves();
        g.m_Camera.Update(0, 0);
    }

private:
    std::vector<ChrWork> m_chr;
    bool m_ready = false;
};

void BM_FieldStep(benchmark::State& state)
{
    CameraFixture f;
    if (!f.Ready()) {
        state.SkipWithError("no global object");
        return;
    }
    CCamera& camera = g_pGlobal->m_Camera;
    camera.StartShake(0.3f, 0.3f, 100.0f, kLongMove, CCamera::kShakeChannel);
    for (auto _ : state) {
        f.Step();
        benchmark::DoNotOptimize(camera.m_mViewProj);
    }
}
BENCHMARK(BM_FieldStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EventStep(benchmark::State& state)
{
    CameraFixture f;
    if (!f.Ready()) {
        state.SkipWithError("no global object");
        return;
    }
    g_pGlobal->m_SaveData.SetMode(CCamera::kModeEvent);
    CCamera& camera = g_pGlobal->m_Camera;
    camera.MoveLookChr(1, kLongMove, 0);
    camera.MoveYaw(170.0f, kLongMove, 1);
    camera.MoveDistance(40.0f, kLongMove, 2, 0, 0);
    camera.MovePitch(60.0f, kLongMove, 3);
    camera.MoveFov(0.5f, kLongMove, 4);
    camera.MoveEyeOffset(CVector(0.5f, -1.0f, 0.2f), kLongMove, 5);
    camera.MoveRoll(10.0f, kLongMove, 6);
    camera.StartShake(0.3f, 0.3f, 100.0f, kLongMove, CCamera::kShakeChannel);
    for (auto _ : state) {
        f.Step();
        benchmark::DoNotOptimize(camera.m_mViewProj);
    }
}
BENCHMARK(BM_EventStep)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nOne step of camera work (UpdateMoves and Update):\n");
    const std::pair<const char*, const char*> rows[] = {
        {"field: following the leader, shake", "BM_FieldStep/real_time"},
        {"event: eight channels moving", "BM_EventStep/real_time"}};
    for (const auto& [label, name] : rows) {
        const double seconds = reporter.Time(name);
        if (seconds > 0.0) {
            std::printf("%-40s %8.2f us  %7.4f%% of 33.3 ms\n", label, seconds * 1e6,
                        seconds / kFrameBudget * 100.0);
        }
    }
    return 0;
}
