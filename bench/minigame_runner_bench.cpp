// The minigame runner's frames with the practice game over the sample field
// (its picture and texts drawn by the runner), printed per frame against the
// 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/main/minigame/cpracticegame.h"
#include "minigame_frame.h"

namespace {

constexpr int kBenchGame = 5;

// The practice game, ending after the run's frames.
class TimedPracticeGame : public CPracticeGame {
public:
    int Update() { return m_mark.Mark(*m_pWindow); }

    minigame_frame::FrameMark m_mark;
};

constexpr stMiniGameOps kTimedOps = MiniGameOpsOf<TimedPracticeGame>();
constexpr stMiniGameRow kTimedRow = {kBenchGame, "minigame00", &kTimedOps};

void BM_MiniGameRunnerFrame(benchmark::State& state)
{
    const minigame_frame::FrameTimes t = minigame_frame::RunFrames(state, kTimedRow);
    std::printf("minigame runner frame, practice game over the sample field: game thread %.3f ms "
                "(%.3f ms of its CPU), render thread %.3f ms (budget %.1f ms a frame, game "
                "thread target 4 ms)\n",
                t.gameMs, t.cpuMs, t.renderMs, kFrameBudgetMs);
}
BENCHMARK(BM_MiniGameRunnerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
