// A battle's action scripts for one logic step while the effect skip plays:
// 12 sub-steps, each running the four threads of the 20 actor records, of
// the common and system records with the current actor and of the battle's
// own record. Every thread loops over a counter test, counter ops, jumps and
// a wait. Reports microseconds and instructions per logic step and the share
// of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "support/battle_script_asm.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSubSteps = 12;
constexpr int kActorRecords = 20;
// Each sub-step a looping thread runs: cas_jump top, cas_reg_set, cas_if,
// cas_reg_sub, cas_jump, cas_wait_set, cas_wait (which yields).
constexpr int kInstructionsPerSubStep = 7;

const char* const kLoop = "top:\n"
                          "cas_reg_set 5\n"
                          "cas_if 5 1 5 other\n"
                          "cas_reg_sub 1\n"
                          "cas_jump next\n"
                          "other:\n"
                          "cas_reg_sub 2\n"
                          "next:\n"
                          "cas_wait_set 1\n"
                          "cas_wait\n"
                          "cas_jump top\n";

CBattle& MakeBattle()
{
    static CBattle* s_battle = [] {
        void* block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(block, 0, sizeof(CBattle));
        auto* battle = new (block) CBattle();
        static BtChrObj s_bodies[CBattle::kActors];
        const BattleScriptCode code = BuildBattleScript({kLoop});
        for (int r = 0; r < kScriptRecords; ++r) {
            BtScriptRecord& record = battle->m_aScript[r];
            std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
            record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
        }
        for (int n = 0; n < CBattle::kActors; ++n) {
            s_bodies[n].m_nLastFunc = -1;
            battle->m_aChrWork[n].m_pBody = &s_bodies[n];
        }
        battle->m_bEffectSkip = 1;
        for (int r = 0; r < kScriptRecords; ++r) {
            BtChrWork* actor = r == kRecordBattle ? nullptr : &battle->m_aChrWork[r % kActorRecords];
            for (int t = 0; t < kScriptThreads; ++t) {
                battle->StartThreadAt(actor, r, t, code.labels.at("f0"), false, false);
            }
        }
        return battle;
    }();
    return *s_battle;
}

void LogicStep(CBattle& battle)
{
    battle.m_fSubStepTime = static_cast<float>(kStepMs / kSubSteps);
    BtChrWork* current = &battle.m_aChrWork[0];
    for (int sub = 0; sub < kSubSteps; ++sub) {
        for (int n = 0; n < kActorRecords; ++n) {
            battle.RunChrScripts(&battle.m_aChrWork[n], n);
        }
        battle.RunChrScripts(current, kRecordCommon);
        battle.RunChrScripts(current, kRecordSystem2);
        battle.RunChrScripts(nullptr, kRecordBattle);
    }
}

void BM_BattleScriptLogicStep(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LogicStep(battle);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!battle.IsScriptIdle(0, -1) && !battle.IsScriptIdle(kRecordBattle, -1)) {
        const double us = seconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["us_per_step"] = us;
        state.counters["instructions_per_step"] =
            kInstructionsPerSubStep * kSubSteps * kScriptRecords * kScriptThreads;
        state.counters["share_of_step_%"] = 100.0 * us / (kStepMs * 1000.0);
    } else {
        state.SkipWithError("the script threads stopped");
    }
}
BENCHMARK(BM_BattleScriptLogicStep);

} // namespace
