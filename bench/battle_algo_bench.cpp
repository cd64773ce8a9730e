// The algos of 20 actors with their action scripts, one logic step at a
// time: five idle, five walking routes across the field, five flinching
// from a hit landed every step (with its knock-back) and five casting, each
// sent back into its algo when it ends; the scripts run 12 sub-steps per
// step, as while the effect skip plays. Reports microseconds per logic step
// and the share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/battle_script_asm.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSubSteps = 12;
constexpr int kActors = 20;
constexpr int32_t kReactionStep = 27;
constexpr uint16_t kRoles[4] = {0, 2, 3, 6};

// Functions 0-9 of every actor: 1 stands, 2 walks, 3 flinches, 4 falls,
// 6 casts (signalling 1 after 200 ms), the others end at once.
const std::vector<std::string> kFunctions = {
    "cas_end",
    "stand:\ncas_wait_set 1000\ncas_wait\ncas_jump stand",
    "walk:\ncas_wait_set 1000\ncas_wait\ncas_jump walk",
    "cas_wait_set 100\ncas_wait\ncas_end",
    "cas_wait_set 100\ncas_wait\ncas_end",
    "cas_end",
    "cas_wait_set 200\ncas_wait\ncas_signal 1\ncast:\ncas_wait_set 1000\ncas_wait\n"
    "cas_jump cast",
    "cas_end",
    "cas_end",
    "cas_end",
};

CGlobal* StartGlobal()
{
    static CGlobal* s_global = [] {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        CGlobal* global = CPU::Init(64 * 1024 * 1024) == 1 ? NewGlobal() : nullptr;
        if (global == nullptr) {
            std::abort();
        }
        return global;
    }();
    return s_global;
}

uint16_t RoleOf(int n)
{
    return kRoles[n % 4];
}

// Sends an actor back into its role: a walker that has come back to idle
// walks back, a caster that is ready casts again. Flinchers wait for the
// next hit.
void Restart(CBattle& battle, BtChrWork& work)
{
    const uint16_t role = RoleOf(work.m_wNo);
    if (role == 2 && work.m_wAlgo == 0 && work.m_wAlgoStep != 0) {
        const CVector& pos = work.m_pBody->m_vPos;
        work.m_vDestination = CVector(pos.x, 0.0f, 16.0f - pos.z);
        battle.SetAlgo(role, &work);
    } else if (role == 6 && work.m_byReady != 0) {
        work.m_byReady = 0;
        battle.SetAlgo(role, &work);
    }
}

CBattle& MakeBattle()
{
    static BtChrObj s_bodies[CBattle::kActors];
    CBattle& battle = FreshBenchBattle(StartGlobal());
    battle.m_nCurrentActor = -1;
    battle.m_nStep = kReactionStep;
    battle.m_wCounterActor = 255;
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(battle.m_anGridBounds, bounds, sizeof(bounds));
    const BattleScriptCode code = BuildBattleScript(kFunctions);
    for (int n = 0; n < CBattle::kActors; ++n) {
        s_bodies[n] = BtChrObj{};
        s_bodies[n].m_nLastFunc = -1;
        BtChrWork& work = battle.m_aChrWork[n];
        work.m_pBody = &s_bodies[n];
        work.m_wNo = static_cast<uint16_t>(n);
        work.m_wFlags = n < kActors ? (n < 8 ? 0x4000 : 0x1000) : BtChrWork::kEmptySlot;
        work.m_wMoveTarget = 255;
        work.m_fRadius = 0.3f;
        work.m_Status.m_nMOV = 30;
        work.m_Status.m_dwHP = 1000;
        work.m_Status.m_dwMaxHP = 1000;
        work.m_wWalkSpeed = 2;
        work.m_dwMoveDuration = CBattle::kNoKnockBack;
        work.m_byCastFunc = 6;
        work.m_wActKind = 2;
        s_bodies[n].m_vPos =
            CVector(static_cast<float>(n % 10) + 3.0f, 0.0f, n < 10 ? 2.0f : 14.0f);
        if (n < kActors) {
            BtScriptRecord& record = battle.m_aScript[n];
            std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
            record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
            const CVector& pos = s_bodies[n].m_vPos;
            work.m_vDestination = CVector(pos.x, 0.0f, 16.0f - pos.z);
            battle.SetAlgo(RoleOf(n), &work);
        }
    }
    return battle;
}

void LogicStep(CBattle& battle, int hit)
{
    battle.m_fFrameTime = static_cast<float>(kStepMs);
    // The flinching actors take turns being hit by actor 0.
    BtChrWork& target = battle.m_aChrWork[2 + 4 * (hit % (kActors / 4))];
    battle.HitReaction(&target, &battle.m_aChrWork[0], 0, 1, 0, 1, 50);
    for (int n = 0; n < kActors; ++n) {
        battle.RunAlgo(&battle.m_aChrWork[n]);
    }
    battle.m_fSubStepTime = static_cast<float>(kStepMs / kSubSteps);
    for (int sub = 0; sub < kSubSteps; ++sub) {
        for (int n = 0; n < kActors; ++n) {
            battle.RunChrScripts(&battle.m_aChrWork[n], n);
        }
    }
    for (int n = 0; n < kActors; ++n) {
        Restart(battle, battle.m_aChrWork[n]);
    }
}

void BM_BattleAlgoLogicStep(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    int hit = 0;
    for (auto _ : state) {
        LogicStep(battle, hit++);
    }
    int busy = 0;
    for (int n = 0; n < kActors; ++n) {
        busy += battle.m_aChrWork[n].m_wAlgo != 0 ? 1 : 0;
    }
    state.counters["busy_actors"] = busy;
    state.counters["us_per_step"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_share_pct"] = benchmark::Counter(
        kStepMs * 1e-5, // seconds per percent of the step
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleAlgoLogicStep)->Unit(benchmark::kMicrosecond);

} // namespace
