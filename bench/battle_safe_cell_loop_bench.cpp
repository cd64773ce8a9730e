// The worst loop of a broken action script: the move to a safe cell, then a
// jump back, where the actor already stands on the safest cell it can reach
// (so each pass goes on at once) and its action has no record (so each
// reach it measures is a failed look-up). The loop runs in one sub-step
// until the thread's instruction budget is spent and the thread ends.
// Reports the time of one run, to set against the 33.3 ms logic step.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "support/battle_script_asm.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSelf = 0;
// An art beyond the two records of the benchmarks' magic table.
constexpr uint16_t kArtKind = 2;
constexpr uint16_t kAbsentArt = 40;

const char* const kOpenRows[kGridCells] = {
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    ".................", ".................", ".................", ".................",
    "................."};

// Actor 0 in a corner, aiming at a cell off the field that no cell keeps
// within reach: every pick leaves it where it stands.
CBattle& MakeBattle(const char* loop, uint16_t art)
{
    CBattle& battle = FreshGridBattle(StartGridGlobal(0, 1), kOpenRows);
    LineUpGridActors(battle);
    for (BtChrWork& work : battle.m_aChrWork) {
        work.m_pBody->m_nLastFunc = -1;
    }
    BtChrWork& self = battle.m_aChrWork[kSelf];
    self.m_pBody->m_vPos = CVector(0.0f, 0.0f, 0.0f);
    self.m_vDestination = self.m_pBody->m_vPos;
    self.m_wActKind = kArtKind;
    self.m_wActId = art;
    // A target cell off the field: no cell keeps it within reach.
    self.m_anTargetCell[0] = 40;
    self.m_anTargetCell[1] = 40;
    const BattleScriptCode code = BuildBattleScript({loop});
    BtScriptRecord& record = battle.m_aScript[kSelf];
    std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
    record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
    battle.m_fFrameTime = static_cast<float>(kStepMs / 2);
    battle.m_fSubStepTime = battle.m_fFrameTime;
    return battle;
}

void RunLoop(benchmark::State& state, const char* loop, uint16_t art)
{
    CBattle& battle = MakeBattle(loop, art);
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
    state.counters["frame_ms"] = kStepMs;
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
