// A battle's action scripts staging their actions, for one logic step of 2
// and of 12 sub-steps: each of the 20 actors runs four threads that loop
// over timed camera moves, camera waits, screen fades and the blur. The
// game clock and the camera's moves advance with every sub-step, as in the
// battle. Reports microseconds per logic step and its share of the 33.3 ms
// step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "null_global.h"
#include "support/battle_script_asm.h"
#include "system/debug_print.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kActors = 20;

// Entry t becomes function "f" + t and runs on thread t of every actor, so the list needs at least
// kScriptThreads entries. Each ends with a jump to its top, so no thread finishes by itself.
const std::vector<std::string> kThreads = {
    "top:\ncas_cam_yaw_add 5 100\ncas_cam_wait 1\ncas_cam_rotate 10 20 0 60\n"
    "cas_cam_wait 255\ncas_jump top",
    "top:\ncas_cam_distance 30000 80\ncas_cam_fov 300 40\ncas_cam_wait 2\n"
    "cas_cam_distance 25000 80\ncas_cam_wait 2\ncas_jump top",
    "top:\ncas_fade_out 0 50 0x000000\ncas_wait_set 50\ncas_wait\ncas_fade_in 0 50 0\n"
    "cas_wait_set 50\ncas_wait\ncas_jump top",
    "top:\ncas_cam_target 255 0 1000 0 70\ncas_cam_shake 100 100 100 40\n"
    "cas_blur_on 40 0x80FFFFFF 0 0 0\ncas_cam_wait 0\ncas_blur_off 40\ncas_wait_set 30\n"
    "cas_wait\ncas_jump top",
};

// Starts the global object on the first call and hands back the same pointer afterwards. A failed
// start is remembered too: later calls return null without trying again.
CGlobal* StartGlobal()
{
    static NullGlobal s_global;
    static CGlobal* s_started = [] {
        if (!s_global.Start()) {
            return static_cast<CGlobal*>(nullptr);
        }
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        g_pGlobal->m_Camera.Init(&g_pGlobal->m_SaveData.m_Camera);
        g_pGlobal->m_SaveData.SetMode(CCamera::kModeEvent);
        return g_pGlobal;
    }();
    return s_started;
}

CBattle* MakeBattle()
{
    CGlobal* global = StartGlobal();
    if (global == nullptr) {
        return nullptr;
    }
    CBattle& battle = FreshBenchBattle(global);
    // The actors keep raw pointers to these bodies, so they must outlive this call. Being static,
    // they still hold the last run's state when the benchmark is entered again, hence the reset in
    // the loop.
    static BtChrObj s_bodies[CBattle::kActors];
    const BattleScriptCode code = BuildBattleScript(kThreads);
    if (!code.error.empty()) {
        return nullptr;
    }
    for (int n = 0; n < kActors; ++n) {
        BtChrWork& actor = battle.m_aChrWork[n];
        s_bodies[n] = BtChrObj{};
        s_bodies[n].m_nLastFunc = -1;
        // Rows of five, three units apart: actor 7 stands at x = 2 + 3 * 2 = 8, z = 2 + 3 * 1 = 5.
        // The division for z must stay an integer one.
        s_bodies[n].m_vPos = CVector(2.0f + 3.0f * (n % 5), 0.0f, 2.0f + 3.0f * (n / 5));
        actor.m_pBody = &s_bodies[n];
        actor.m_wNo = static_cast<uint16_t>(n);
        BtScriptRecord& record = battle.m_aScript[n];
        std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
        record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
        for (int t = 0; t < kScriptThreads; ++t) {
            battle.StartThreadAt(&actor, n, t, code.labels.at("f" + std::to_string(t)), false,
                                 false);
        }
    }
    return &battle;
}

void BM_BattleShowOpsLogicStep(benchmark::State& state)
{
    CBattle* made = MakeBattle();
    if (made == nullptr) {
        state.SkipWithError("the global object did not come up");
        return;
    }
    CBattle& battle = *made;
    CGlobal& g = *battle.m_pGlobal;
    const int subSteps = static_cast<int>(state.range(0));
    const double subMs = kStepMs / subSteps;
    double seconds = 0.0;
    // The running time is kept as a double because the game clock takes whole numbers. With 12
    // sub-steps of 2.78 ms the clock moves on by 2, 5, 8, 11; adding truncated steps would give 24
    // ms per logic step, not 33.3.
    double clock = g.m_Clock.m_dwTime;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.m_fSubStepTime = static_cast<float>(subMs);
        for (int sub = 0; sub < subSteps; ++sub) {
            clock += subMs;
            g.m_Clock.m_dwTime = static_cast<uint32_t>(clock);
            // Runs after the clock is set and before the scripts, so their camera waits meet moves
            // already stepped for this sub-step. Its cost is part of the measured time.
            g.m_Camera.UpdateMoves();
            for (int n = 0; n < kActors; ++n) {
                battle.RunChrScripts(&battle.m_aChrWork[n], n);
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (battle.IsScriptIdle(0, -1)) {
        state.SkipWithError("the staging threads stopped");
        return;
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["share_of_step_%"] = 100.0 * us / (kStepMs * 1000.0);
}
// The argument is the sub-step count: 40 or 240 RunChrScripts calls for the same 33.3 ms.
BENCHMARK(BM_BattleShowOpsLogicStep)->Arg(2)->Arg(12);

} // namespace
