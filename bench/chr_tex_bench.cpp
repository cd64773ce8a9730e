// One step's character-texture look-ups with a full table: 24 characters of
// 160 frames fill the 3,840 entries, and 30 sprites, each drawing a frame
// already uploaded, fetch their frame: with their hint bytes (the field's
// case) and without them (every call scans the cache from slot 0). Prints
// microseconds per step and the share of the 33.3 ms step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/main/cglobal.h"
#include "null_global.h"
#include "support/itc_writer.h"
#include "support/texture_writer.h"

namespace {

constexpr double kStepUs = 33333.0;
constexpr int kCharacters = 24;
constexpr int kSprites = 30;
constexpr int kFirstId = 0x100;

bool LoadFullTable(CGlobal& g)
{
    g.m_Window.SetDataRoot("./data");
    std::filesystem::create_directories("data/chr");
    ItcSpec spec;
    const std::string image = WriteItp(1000, MakeTexturePicture(16, 16, 2, false));
    for (int n = 0; n < ChrTexTable::kFrames; ++n) {
        spec.frames.push_back({n, image, {0.0f, 0.0f, -1.0f, -1.0f}});
    }
    const std::string bytes = WriteItc(spec);
    for (int c = 0; c < kCharacters; ++c) {
        const std::string path =
            std::string("data/chr/") + CGlobal::GetChrTexName(kFirstId + c) + ".itc";
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (g.LoadChrTex(kFirstId + c, 0, nullptr, 1) != 1) {
            return false;
        }
    }
    return true;
}

// Sprite i draws a frame of a character spread over the table.
int SpriteId(int i)
{
    return kFirstId + i * kCharacters / kSprites;
}

void RunSteps(benchmark::State& state, bool hinted)
{
    NullGlobal null;
    if (!null.Start() || !LoadFullTable(*g_pGlobal)) {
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
