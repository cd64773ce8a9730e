// One logic step of the party train while the leader walks: the jump
// check, the leader's push and the seven followers' positions, over a ring
// that has wrapped many times. Reports how many such steps fit in the 33.3 ms
// frame.
#include <benchmark/benchmark.h>

#include <array>

#include "game/main/cgameclock.h"
#include "game/main/field/cpartytrain.h"
#include "game/main/savedata/chrwork.h"

namespace {

constexpr double kFrameUs = 33333.0;

void BM_PartyTrainStep(benchmark::State& state)
{
    CGameClock clock{};
    clock.Init();
    std::array<ChrWork, 8> chr{};
    std::array<ObjectWork, 8> obj{};
    for (size_t i = 0; i < obj.size(); ++i) {
        obj[i].m_pChrWork = &chr[i];
    }
    ObjectWork* first = obj.data();
    int32_t count = 8;
    auto* train = new CPartyTrain{};
    train->Attach(&clock, &first, &count);
    train->Reset();
    const uint16_t steps[] = {33, 33, 34};
    int k = 0;
    const auto walk = [&] {
        clock.m_wApplied = steps[k % 3];
        chr[0].m_afPos[0] += 0.1f;
        train->CheckJump();
        train->Push(&obj[0], 0, 1);
        for (int n = 1; n <= 7; ++n) {
            benchmark::DoNotOptimize(train->GetFollowerPos(n).m_afOut[0]);
        }
        ++k;
    };
    for (int i = 0; i < 1000; ++i) {
        walk();
    }
    for (auto _ : state) {
        walk();
    }
    // How many such steps fit in one 33.3 ms frame.
    state.counters["steps_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrameUs / 1e6, benchmark::Counter::kIsRate);
    delete train;
}
BENCHMARK(BM_PartyTrainStep);

} // namespace
