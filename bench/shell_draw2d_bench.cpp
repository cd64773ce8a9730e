// A busy frame of the shell's 2D helpers on the null device: 20 large-text
// lines, both battle banners, 40 stretch bars, 40 shortcut labels and a
// full-screen picture, recorded into the 2D list, replayed and presented.
// Beside it, the same number of quads through one plain DrawQuad2D loop as
// the floor. Game-thread microseconds and command bytes per frame against
// the 33.3 ms budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "null_global.h"

namespace {

constexpr double kBudgetUs = 33333.0;
constexpr const char* kLine = "CHAPTER 7 THE SKY";

// The sheets the helpers draw from, and a battle whose advantage banner
// and chain banner both show.
struct stBusyScene {
    int32_t picture = -1;
    int32_t bar = -1;
    alignas(CBattle) unsigned char battle[sizeof(CBattle)] = {};

    bool Make(CGlobal& g)
    {
        CTexMgr& texMgr = g.m_TexMgr;
        g.m_nTexFont = static_cast<int16_t>(texMgr.CreateTexture("c_font", 256, 256, nullptr,
                                                                 nullptr, 0));
        picture = texMgr.CreateTexture("picture", 512, 256, nullptr, nullptr, 0);
        bar = texMgr.CreateTexture("bar", 256, 256, nullptr, nullptr, 0);
        auto* b = new (battle) CBattle();
        b->m_nAdvantageKind = 4;
        g.m_pBattle = b;
        g.m_Clock.m_dwTime = 10000;
        g.m_nChainBattle = 2;
        g.m_dwChainBannerStart = g.m_Clock.m_dwTime - 100;
        g.m_dwAdvantageBannerStart = g.m_Clock.m_dwTime - 100;
        return g.m_nTexFont >= 0 && picture >= 0 && bar >= 0;
    }
    void Draw(CGlobal& g) const
    {
        for (int i = 0; i < 20; ++i) {
            g.DrawLargeText(8, 8 + 12 * i, 0.5f, kLine, "0111111101111011", 0xFFFFFFFF);
        }
        g.DrawChainBanner();
        g.DrawAdvantageBanner();
        for (int i = 0; i < 40; ++i) {
            g.DrawStretchBar(bar, 10, 6 * i, 200, 16, 0.0f, 32.0f, 0xFFFFFFFF);
            g.DrawShortcutLabel(300, 6 * i, i % 16, 0xFFFFFFFF);
        }
        g.DrawFullScreenPicture(picture, 0, 0, 0xFFFFFFFF);
    }
    // The quads of Draw, one DrawQuad2D each.
    void DrawFloor(CGlobal& g, int quads) const
    {
        for (int i = 0; i < quads; ++i) {
            g.DrawQuad2D(bar, 10, i % 272, 40, i % 272 + 16, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f,
                         0.0f, 0xFFFFFFFF, 0);
        }
    }
};

// Runs `draw` as the 2D list of one frame; answers its recorded bytes.
template <class Draw> int64_t Frame(CGlobal& g, Draw&& draw)
{
    CWindow& window = g.m_Window;
    window.PumpMessages();
    window.SetGuState(kGuOpenList1, 0, 0);
    draw();
    const CDrawCue& cue = window.Cue();
    const int32_t row = cue.OpenRow();
    const int64_t bytes = int64_t{cue.Count(row)} * static_cast<int64_t>(sizeof(stCueCommand)) +
                          cue.DataBytes(row);
    window.SetGuState(kGuSubmitList1, 0, 0);
    window.SetGuState(kGuWaitList1, 0, 0);
    window.Present();
    return bytes;
}

template <class Draw> void Measure(benchmark::State& state, const char* name, Draw&& draw)
{
    CGlobal& g = *g_pGlobal;
    double seconds = 0.0;
    int64_t frames = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bytes = Frame(g, draw);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double us = frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["us_per_frame"] = us;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
    std::printf("%s: %.1f us, %.2f%% of the 33.3 ms budget, %lld command bytes\n", name, us,
                100.0 * us / kBudgetUs, static_cast<long long>(bytes));
}

// The letters, band and sprite quads the busy frame draws: 20 x 16
// letters, two bands with 14 + 20 letters, 80 bars and labels, a picture.
constexpr int kBusyQuads = 20 * 16 + 2 + 14 + 19 + 80 + 3;

void BM_BusyShellFrame(benchmark::State& state)
{
    NullGlobal null;
    stBusyScene scene;
    if (!null.Start() || !scene.Make(*g_pGlobal)) {
        state.SkipWithError("the global object did not start");
        return;
    }
    Measure(state, "busy shell 2D frame", [&] { scene.Draw(*g_pGlobal); });
    g_pGlobal->m_pBattle = nullptr;
}

void BM_PlainQuadFloor(benchmark::State& state)
{
    NullGlobal null;
    stBusyScene scene;
    if (!null.Start() || !scene.Make(*g_pGlobal)) {
        state.SkipWithError("the global object did not start");
        return;
    }
    Measure(state, "plain DrawQuad2D floor", [&] { scene.DrawFloor(*g_pGlobal, kBusyQuads); });
    g_pGlobal->m_pBattle = nullptr;
}

} // namespace

BENCHMARK(BM_BusyShellFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainQuadFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();
