// The worst loop of a broken action script: the move to a safe cell, then a
// jump back, where the actor already stands on the safest cell it can reach
// (so each pass goes on at once) and its action has no record (so each
// reach it measures is a failed look-up). The loop runs in one sub-step
// until the thread's instruction budget is spent and the thread ends.
// Reports the time of one run, to set against the 33.3 ms logic step.
#include "bench_script_loop.h"

namespace {

// An art beyond the two records of the benchmarks' magic table.
constexpr uint16_t kArtKind = 2;
constexpr uint16_t kAbsentArt = 40;

// Actor 0 in a corner of an open field, aiming at a cell off the field that no cell keeps
// within reach: every pick leaves it where it stands.
void RunLoop(benchmark::State& state, const char* loop, uint16_t art)
{
    CBattle& battle = ScriptLoopBattle(nullptr, loop);
    BtChrWork& self = battle.m_aChrWork[kScriptLoopActor];
    self.m_pBody->m_vPos = CVector(0.0f, 0.0f, 0.0f);
    self.m_vDestination = self.m_pBody->m_vPos;
    self.m_wActKind = kArtKind;
    self.m_wActId = art;
    self.m_anTargetCell[0] = 40;
    self.m_anTargetCell[1] = 40;
    if (RunScriptLoop(state, battle)) {
        state.counters["frame_ms"] = kScriptLoopStepMs;
    }
}

void BM_JumpToSafeWithoutActionRecordLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_jump_to_safe 1000 1000 1\ncas_jump top", kAbsentArt);
}
BENCHMARK(BM_JumpToSafeWithoutActionRecordLoop)->Unit(benchmark::kMillisecond);

void BM_WalkToSafeWithoutActionRecordLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_walk_to_safe 255 1\ncas_jump top", kAbsentArt);
}
BENCHMARK(BM_WalkToSafeWithoutActionRecordLoop)->Unit(benchmark::kMillisecond);

void BM_JumpToSafeWithActionRecordLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_jump_to_safe 1000 1000 1\ncas_jump top", 1);
}
BENCHMARK(BM_JumpToSafeWithActionRecordLoop)->Unit(benchmark::kMillisecond);

} // namespace
