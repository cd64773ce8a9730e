// One step's character-texture look-ups with a full table: 24 characters of
// 160 frames fill the 3,840 entries, and 30 sprites, each drawing a frame
// already uploaded, fetch their frame: with their hint bytes (the field's
// case) and without them (every call scans the cache from slot 0). Prints
// microseconds per step and the share of the 33.3 ms step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "full_chr_table.h"
#include "game/main/cglobal.h"
#include "null_global.h"

namespace {

constexpr double kStepUs = 33333.0;
constexpr int kSprites = 30;

int SpriteId(int i)
{
    return full_chr_table::SpriteId(i, kSprites);
}

void RunSteps(benchmark::State& state, bool hinted)
{
    NullGlobal null;
    if (!null.Start() || !full_chr_table::Load(*g_pGlobal)) {
        state.SkipWithError("the global object or the table did not start");
        return;
    }
    CGlobal& g = *g_pGlobal;
    uint8_t hints[kSprites] = {};
    for (int i = 0; i < kSprites; ++i) {
        if (g.GetChrTex(SpriteId(i), 0, i % 8, i / 8, &hints[i]) < 0) {
            state.SkipWithError("a frame did not upload");
            return;
        }
    }
    double seconds = 0.0;
    int64_t steps = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSprites; ++i) {
            benchmark::DoNotOptimize(
                g.GetChrTex(SpriteId(i), 0, i % 8, i / 8, hinted ? &hints[i] : nullptr));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++steps;
    }
    g.ReleaseChrTex(0);
    const double us = steps > 0 ? seconds * 1e6 / static_cast<double>(steps) : 0.0;
    state.counters["us_per_step"] = us;
    std::printf("%s: %.3f us per step of %d look-ups, %.4f%% of the 33.3 ms step\n",
                hinted ? "with hints" : "without hints", us, kSprites, 100.0 * us / kStepUs);
}

void BM_ChrTexHitsWithHints(benchmark::State& state)
{
    RunSteps(state, true);
}

void BM_ChrTexHitsWithoutHints(benchmark::State& state)
{
    RunSteps(state, false);
}

} // namespace

BENCHMARK(BM_ChrTexHitsWithHints)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ChrTexHitsWithoutHints)->Unit(benchmark::kMicrosecond)->UseRealTime();
