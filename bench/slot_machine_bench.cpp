// The slot machine's frames in the runner over the sample field, headless
// on the OpenGL device at 960 x 544, held in the payout state with all five
// lines blinking: 3 x 12 x 2 reel sprites, 15 road tiles, the hero and the
// icons, the bonus counters and their digits, the information panel, the
// numbers and the adventure scene's effects. The window's frame clock counts
// microseconds here, so frames are not paced to 30 a second and the wait
// for the render thread's replay of list 0 is measured in microseconds; the
// game thread's milliseconds are the frame's wall time less that wait.
// Both are printed per frame against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "game/main/cglobal.h"
#include "game/main/minigame/cslotgame.h"
#include "game/main/minigame/minigame_table.h"
#include "gl_play_root.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int kBenchGame = 42;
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
    int frames = 0;
};
FrameTotals g_totals;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The slot machine held in its payout state, ending after kFramesPerRun
// updates; each update after the first closes the timing of the frame
// before it.
class TimedSlotGame : public CSlotGame {
public:
    void Init(intptr_t param)
    {
        CSlotGame::Init(param);
        m_menu.Close();
        m_nState = 8;
        m_nBet = 3;
        m_nPayout = 25;
        m_nBonusSpins = 5;
        m_nInfoState = 2;
        m_fInfoAlpha = 1.0f;
        for (int32_t& line : m_anLineResult) {
            line = 4;
        }
        m_anLineResult[0] = 0;
        m_event.SetSpins(5);
        m_event.AddTotal(120);
        m_event.m_nOutcome = 3;
        m_event.SetKind(CSlotEvent::kKindEncounter);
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
        // The story and the blink go on; the payout state stays.
        m_event.Step();
        if (m_event.m_nKind == CSlotEvent::kKindNone) {
            m_event.SetKind(CSlotEvent::kKindEncounter);
        }
        m_nTick = static_cast<int16_t>((m_nTick + 1) % 10);
        m_fPhase += 0.25f;
        return ++m_nFrames < kFramesPerRun ? 1 : 0;
    }

    std::chrono::steady_clock::time_point m_last;
    double m_fLastCpu;
    int m_nFrames;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedSlotGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame42", &kTimedOps};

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

void BM_SlotMachineFrame(benchmark::State& state)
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
    state.counters["game ms"] = gameMs;
    state.counters["game cpu ms"] = cpuMs;
    state.counters["render ms"] = renderMs;
    std::printf("slot machine frame in its payout state over the sample field: game thread "
                "%.3f ms (%.3f ms of its CPU), render thread %.3f ms (budget %.1f ms a frame, "
                "game thread target 2 ms)\n",
                gameMs, cpuMs, renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_SlotMachineFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
