// Roulette frames in the minigame runner over the sample field: ten cells of
// ten chips and the cursor's see-through chip, a highlight over all 38
// number boxes (the cursor's low cell, high and the zero split), the
// spinning wheel and ball stepped every drawn frame, and the pay-out board
// with ten entries. Roulette's own Draw (with its wheel step) is timed on
// its own as well. All are printed per frame against 33.3 ms.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/main/minigame/croulettegame.h"
#include "minigame_frame.h"

namespace {

constexpr int kBenchGame = 5;

// Roulette in its betting state with a full table and a running wheel,
// ending after the run's frames.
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
    }
    int Update()
    {
        const int goOn = m_mark.Mark(*m_pWindow);
        if (m_fBallSpeed < 200.0f) {
            StartSpin(800.0f, 1900.0f);
        }
        return goOn;
    }
    void Draw()
    {
        const double cpu = minigame_frame::ThreadCpuSeconds();
        CRouletteGame::Draw();
        DrawNumberHighlight(5, 7);
        DrawNumberHighlight(25, 1);
        minigame_frame::g_totals.drawSeconds += minigame_frame::ThreadCpuSeconds() - cpu;
    }
    void Step() { CRouletteGame::Step(); }
    int Result() { return CRouletteGame::Result(); }

    minigame_frame::FrameMark m_mark;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedRouletteGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame43", &kTimedOps};

void BM_RouletteFrame(benchmark::State& state)
{
    const minigame_frame::FrameTimes t = minigame_frame::RunFrames(state, kTimedRow);
    state.counters["roulette draw ms"] = t.drawMs;
    std::printf("roulette frame over the sample field: game thread %.3f ms (%.3f ms of its CPU, "
                "of which roulette's Draw and wheel step %.3f ms), render thread %.3f ms "
                "(budget %.1f ms a frame, game thread target 2 ms)\n",
                t.gameMs, t.cpuMs, t.drawMs, t.renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_RouletteFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
