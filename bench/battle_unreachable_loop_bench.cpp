// A broken action script that jumps back to a grid search which cannot reach
// its target: the target stands inside a closed ring of blocked cells, and
// the loop (cas_move_to_target or cas_place toward the target, then a jump
// back) runs in one sub-step until the thread's instruction budget is spent
// and the thread ends. Reports the time of one run, to set against the
// 33.3 ms logic step, and the searches it asks for.
#include "bench_script_loop.h"

namespace {

constexpr int kTarget = 12;
// A loop of two instructions until 65536 have run.
constexpr double kSearchesPerRun = 65536.0 / 2.0;

// A ring without a gap around the centre: nothing outside reaches in.
const char* const kClosedRows[kGridCells] = {
    ".................", ".................", ".................", "...###########...",
    "...#.........#...", "...#.........#...", "...#.........#...", "...#.........#...",
    "...#.........#...", "...#.........#...", "...#.........#...", "...#.........#...",
    "...#.........#...", "...###########...", ".................", ".................",
    "................."};

// Actors 0-15 on the field as the grid benchmark lines them up, outside the
// ring, but the target in its middle; actor 0 aims an art of a reach of one
// cell at it and runs `loop`.
void RunLoop(benchmark::State& state, const char* loop)
{
    CBattle& battle = ScriptLoopBattle(kClosedRows, loop);
    BtChrWork& target = battle.m_aChrWork[kTarget];
    target.m_pBody->m_vPos = CVector(8.0f, 0.0f, 8.0f);
    target.m_vDestination = target.m_pBody->m_vPos;
    BtChrWork& self = battle.m_aChrWork[kScriptLoopActor];
    self.m_awTarget[0] = kTarget;
    for (int i = 1; i < 16; ++i) {
        self.m_awTarget[i] = 255;
    }
    self.m_nTargetCount = 1;
    if (RunScriptLoop(state, battle)) {
        state.counters["searches_per_run"] = kSearchesPerRun;
    }
}

void BM_MoveToUnreachableTargetLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_move_to_target 0\ncas_jump top");
}
BENCHMARK(BM_MoveToUnreachableTargetLoop)->Unit(benchmark::kMillisecond);

void BM_PlaceAtUnreachableTargetLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_place 255 0 255 0\ncas_jump top");
}
BENCHMARK(BM_PlaceAtUnreachableTargetLoop)->Unit(benchmark::kMillisecond);

} // namespace
