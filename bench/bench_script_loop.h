#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "support/battle_script_asm.h"

// The benchmarks of a broken action script's loop: the logic step they are
// set against, and the actor whose function 0 runs the loop.
inline constexpr double kScriptLoopStepMs = 1000.0 / 30.0;
inline constexpr int kScriptLoopActor = 0;

// A grid battle over `rows` (FreshGridBattle), its actors lined up
// (LineUpGridActors) and none having run a function, whose actor
// kScriptLoopActor runs `loop` as its function 0 in a sub-step of half a
// logic step.
inline CBattle& ScriptLoopBattle(const char* const* rows, const char* loop)
{
    CBattle& battle = FreshGridBattle(StartGridGlobal(0, 1), rows);
    LineUpGridActors(battle);
    for (BtChrWork& work : battle.m_aChrWork) {
        work.m_pBody->m_nLastFunc = -1;
    }
    const BattleScriptCode code = BuildBattleScript({loop});
    BtScriptRecord& record = battle.m_aScript[kScriptLoopActor];
    std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
    record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
    battle.m_fFrameTime = static_cast<float>(kScriptLoopStepMs / 2);
    battle.m_fSubStepTime = battle.m_fFrameTime;
    return battle;
}

// Times the loop's function from the actor's body as it stands now, each
// run from that same body. False, with the benchmark skipped, when the loop
// ran without spending its instruction budget.
inline bool RunScriptLoop(benchmark::State& state, CBattle& battle)
{
    BtChrWork* self = &battle.m_aChrWork[kScriptLoopActor];
    const BtChrObj before = *self->m_pBody;
    for (auto _ : state) {
        *self->m_pBody = before;
        battle.StartScriptFunc(self, kScriptLoopActor, 0, 0, 0);
    }
    if (!battle.IsScriptIdle(kScriptLoopActor, -1)) {
        state.SkipWithError("the loop did not spend its budget");
        return false;
    }
    return true;
}
