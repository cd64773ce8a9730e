// A broken action script that jumps back to a grid search which cannot reach
// its target: the target stands inside a closed ring of blocked cells, and
// the loop (cas_move_to_target or cas_place toward the target, then a jump
// back) runs in one sub-step until the thread's instruction budget is spent
// and the thread ends. Reports the time of one run, to set against the
// 33.3 ms logic step, and the searches it asks for.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "support/battle_script_asm.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSelf = 0;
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
// cell at it and runs `loop` as its function 0.
CBattle& MakeBattle(const char* loop)
{
    CBattle& battle = FreshGridBattle(StartGridGlobal(0, 1), kClosedRows);
    LineUpGridActors(battle);
    for (BtChrWork& work : battle.m_aChrWork) {
        work.m_pBody->m_nLastFunc = -1;
    }
    BtChrWork& target = battle.m_aChrWork[kTarget];
    target.m_pBody->m_vPos = CVector(8.0f, 0.0f, 8.0f);
    target.m_vDestination = target.m_pBody->m_vPos;
    BtChrWork& self = battle.m_aChrWork[kSelf];
    self.m_awTarget[0] = kTarget;
    for (int i = 1; i < 16; ++i) {
        self.m_awTarget[i] = 255;
    }
    self.m_nTargetCount = 1;
    const BattleScriptCode code = BuildBattleScript({loop});
    BtScriptRecord& record = battle.m_aScript[kSelf];
    std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
    record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
    battle.m_fFrameTime = static_cast<float>(kStepMs / 2);
    battle.m_fSubStepTime = battle.m_fFrameTime;
    return battle;
}

void RunLoop(benchmark::State& state, const char* loop)
{
    CBattle& battle = MakeBattle(loop);
    BtChrWork* self = &battle.m_aChrWork[kSelf];
    const BtChrObj before = *self->m_pBody;
    for (auto _ : state) {
        *self->m_pBody = before;
        battle.StartScriptFunc(self, kSelf, 0, 0, 0);
    }
    if (!battle.IsScriptIdle(kSelf, -1)) {
        state.SkipWithError("the loop did not spend its budget");
        return;
    }
    state.counters["searches_per_run"] = kSearchesPerRun;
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
