// Roulette frames in the minigame runner over the sample field, headless on
// the OpenGL device at 960 x 544: ten cells of ten chips and the cursor's
// see-through chip, a highlight over all 38 number boxes (the cursor's
// low cell, high and the zero split), the spinning wheel and ball stepped
// every drawn frame, and the pay-out board with ten entries. The frame
// clock counts microseconds, so frames are not paced; the game thread's
// milliseconds are the frame's wall time less the wait for the render
// thread's replay of list 0. Roulette's own Draw (with its wheel step) is
// timed on its own as well. All are printed per frame against 33.3 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "game/main/cglobal.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/minigame_table.h"
#include "gl_play_root.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int kBenchGame = 5;
constexpr int kFramesPerRun = 90;

// A frame clock in microseconds: the pacing's ticks pass at once and the
// render times it measures come out in microseconds.
class MicrosecondClock final : public CFrameClock {
public:
    uint32_t Now() override
    {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void Sleep(uint32_t microseconds) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
};

// What the timed frames add up.
struct FrameTotals {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double replaySeconds = 0.0;
    double drawSeconds = 0.0;
    int frames = 0;
};
FrameTotals g_totals;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Roulette in its betting state with a full table and a running wheel,
// ending after kFramesPerRun updates; each update after the first closes the
// timing of the frame before it.
class TimedRouletteGame : public CRouletteGame {
public:
    void Init(intptr_t param)
    {
        CRouletteGame::Init(param);
        m_pGlobal->m_SaveData.m_Medals = 5000;
        for (int col = 0; col < 10; ++col) {
            m_aBet[col % 6][col * 2] = kMaxChips;
        }
        m_nCursorCol = 0;
        m_nCursorRow = 7;
        SetBettingMode(true);
        m_nState = 3;
        for (int i = 0; i < kMaxCells; ++i) {
            m_aWin[i] = {1 + i % 15, Multiplier(1 + i % 15), 1 + i};
        }
        m_nWinCount = kMaxCells;
        m_nWinTotal = 500;
        m_nPayShown = kMaxCells;
        m_nPayPhase = 2;
        m_fPayAlpha = 1.0f;
        SetBallVisible(true);
        SetWheelCentre(320, 240);
        StartSpin(800.0f, 1900.0f);
        m_nFrames = 0;
    }
    int Update()
    {
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        if (m_nFrames > 0) {
            g_totals.wallSeconds += std::chrono::duration<double>(now - m_last).count();
            g_totals.cpuSeconds += cpu - m_fLastCpu;
            g_totals.replaySeconds += m_pWindow->m_lastRenderTimes[0] * 1e-6;
            ++g_totals.frames;
        }
        m_last = now;
        m_fLastCpu = cpu;
        if (m_fBallSpeed < 200.0f) {
            StartSpin(800.0f, 1900.0f);
        }
        return ++m_nFrames < kFramesPerRun ? 1 : 0;
    }
    void Draw()
    {
        const double cpu = ThreadCpuSeconds();
        CRouletteGame::Draw();
        DrawNumberHighlight(5, 7);
        DrawNumberHighlight(25, 1);
        g_totals.drawSeconds += ThreadCpuSeconds() - cpu;
    }
    void Step() { CRouletteGame::Step(); }
    int Result() { return CRouletteGame::Result(); }

    std::chrono::steady_clock::time_point m_last;
    double m_fLastCpu;
    int m_nFrames;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedRouletteGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame43", &kTimedOps};

class FieldWithRunner {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_root.Start(state)) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        g.m_nTexLoading = -1;
        g.LoadResidentSheets();
        g.m_EffectMngr.Init();
        g.InitGameData();
        g.ResetForNewGame();
        g.m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        g.m_SaveData.m_EntryNo = 0;
        g.RequestScene(2);
        for (int i = 0; i < 60; ++i) {
            g.Frame();
        }
        if (g.m_pGameData == nullptr || g.m_SaveData.m_ChrWorkNum <= 0) {
            state.SkipWithError("the sample field was not entered");
            return false;
        }
        m_running = true;
        g.m_Window.SetClock(&m_clock);
        BindMiniGame(&kTimedRow);
        return true;
    }
    ~FieldWithRunner()
    {
        UnbindMiniGame(kBenchGame);
        if (g_pGlobal != nullptr && m_running) {
            CGlobal::GameScene(*g_pGlobal, 1);
            g_pGlobal->RemoveAllWindows();
            g_pGlobal->m_EffectMngr.ReleaseAll();
        }
        if (m_files) {
            ClearFileCache();
            FileBuffersRelease();
        }
    }

private:
    bool m_running = false;
    bool m_files = false;
    MicrosecondClock m_clock;
    GlPlayRoot m_root; // released before the file layer's buffers
};

void BM_RouletteFrame(benchmark::State& state)
{
    FieldWithRunner field;
    if (!field.Start(state)) {
        return;
    }
    g_totals = {};
    for (auto _ : state) {
        g_pGlobal->RunMiniGame(kBenchGame, 0);
    }
    const double frames = g_totals.frames > 0 ? g_totals.frames : 1;
    const double renderMs = g_totals.replaySeconds / frames * 1e3;
    const double gameMs = g_totals.wallSeconds / frames * 1e3 - renderMs;
    const double cpuMs = g_totals.cpuSeconds / frames * 1e3;
    const double drawMs = g_totals.drawSeconds / frames * 1e3;
    state.counters["game ms"] = gameMs;
    state.counters["roulette draw ms"] = drawMs;
    state.counters["render ms"] = renderMs;
    std::printf("roulette frame over the sample field: game thread %.3f ms (%.3f ms of its CPU, "
                "of which roulette's Draw and wheel step %.3f ms), render thread %.3f ms "
                "(budget %.1f ms a frame, game thread target 2 ms)\n",
                gameMs, cpuMs, drawMs, renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_RouletteFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
