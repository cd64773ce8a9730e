// A battle's action scripts for one logic step at 12 sub-steps: each of the
// 20 actors runs an attack function on its thread 0, over and over: a timed
// move onto its targets, an effect played from the definition loaded in its
// own effect slot, sound loads and plays, a motion range and the wait on
// it, a hit on its four targets, a hold, the walk home along a route and a
// timed wait. Reports microseconds per logic step, its share of the 33.3 ms
// step and the effect works started per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "null_global.h"
#include "support/battle_script_asm.h"
#include "support/eff_writer.h"
#include "system/debug_print.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSubSteps = 12;
constexpr int kActors = 20;
constexpr int kTargets = 4;
constexpr uint16_t kOwnCraft = 1000;

const char* const kAttack = "top:\n"
                            "cas_move_timed 255 252 0 0 0 100 1\n"
                            "cas_effect_play 255 254 256 0 0 0 0 0 0 0 1000 1000 1000 0\n"
                            "cas_se_play 120\n"
                            "cas_motion_range 255 0 6\n"
                            "cas_motion_wait 255\n"
                            "cas_set_knockback 1\n"
                            "cas_se_play_vol 121 0\n"
                            "cas_hit 252 100\n"
                            "cas_motion_hold 255 0\n"
                            "cas_walk_home 0\n"
                            "cas_wait_set 20\n"
                            "cas_wait\n"
                            "cas_jump top\n";

// Sound calls go nowhere: the benchmark measures the handlers.
class SilentSound final : public ScriptSound {
public:
    void FadeVolume(int, int) override {}
    void PlayBgm(int, int, int, int) override {}
    void StopBGM(int) override {}
    int WaitBGM() override { return 1; }
    int SoundEffectPlay(int, int, int, int, int, int, int) override { return 1; }
    int PlayOnChannel(int n, int, int, int, int) override { return n; }
    void StopSe(int) override {}
    void StopAll() override {}
    void SetPitch(int, int) override {}
    void SetPositional(float, float, float, float, float, int, int) override {}
    int IsLoaded(int) override { return 1; }
    bool IsPlaying(int) override { return false; }
};

// One quad living 100 ms: a work ends a few sub-steps after its play.
std::string Impact()
{
    EffFileDesc desc;
    desc.tracks[0].life = 100.0f;
    return WriteEff(desc);
}

// The started global object with "eff/impact.eff" on its data root.
CGlobal* StartGlobal()
{
    static NullGlobal s_global;
    static CGlobal* s_started = [] {
        if (!s_global.Start()) {
            return static_cast<CGlobal*>(nullptr);
        }
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        g_pGlobal->m_Window.SetDataRoot("./data/");
        std::filesystem::create_directories("data/effect/eff");
        std::ofstream("data/effect/eff/impact.eff", std::ios::binary) << Impact();
        g_pGlobal->m_EffectMngr.ReleaseAll();
        g_pGlobal->m_EffectMngr.Init();
        return g_pGlobal;
    }();
    return s_started;
}

// Null when the global object or the effect did not come up.
CBattle* MakeBattle()
{
    static SilentSound s_sound;
    ScriptSound::sm_pSound = &s_sound;
    CGlobal* global = StartGlobal();
    if (global == nullptr) {
        return nullptr;
    }
    CBattle& battle = FreshBenchBattle(global);
    battle.m_nCurrentActor = -1;
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(battle.m_anGridBounds, bounds, sizeof(bounds));
    static BtChrObj s_bodies[CBattle::kActors];
    const BattleScriptCode code = BuildBattleScript({kAttack});
    CEffectMngr& effects = global->m_EffectMngr;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& actor = battle.m_aChrWork[n];
        s_bodies[n] = BtChrObj{};
        s_bodies[n].m_nLastFunc = -1;
        // Four rows of five, three cells apart, each on its own grid cell.
        const int16_t x = static_cast<int16_t>(2 + 3 * (n % 5));
        const int16_t z = static_cast<int16_t>(2 + 3 * (n / 5));
        s_bodies[n].m_vPos = CVector(x, 0.0f, z);
        actor.m_pBody = &s_bodies[n];
        actor.m_wNo = static_cast<uint16_t>(n);
        actor.m_anCell[0] = x;
        actor.m_anCell[1] = z;
        actor.m_Status.m_nMOV = kGridCells;
        // An own craft without effect slots: the whole hit runs and
        // changes nothing, so every step does the same work.
        actor.m_aMagic[0].m_wId = kOwnCraft;
        actor.m_wActKind = 3;
        actor.m_wActId = kOwnCraft;
        for (int t = 0; t < kTargets; ++t) {
            const uint16_t target = static_cast<uint16_t>((n + 1 + t * 5) % kActors);
            actor.m_awTarget[t] = target;
            actor.m_abHitRolled[target] = 1; // every target is hit
        }
        actor.m_nTargetCount = kTargets;
    }
    for (int n = 0; n < kActors; ++n) {
        BtChrWork& actor = battle.m_aChrWork[n];
        if (effects.LoadFromEffectDir(&actor.m_apEffect[0], "eff/impact.eff", 0, 0, 1) != 1) {
            return nullptr;
        }
        BtScriptRecord& record = battle.m_aScript[n];
        std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
        record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
        battle.StartThreadAt(&actor, n, 0, code.labels.at("f0"), false, false);
    }
    return &battle;
}

// The motion the benchmark's frame controller would play: each body reaches
// the end of its range after a few sub-steps.
void AdvanceMotions(CBattle& battle)
{
    for (int n = 0; n < kActors; ++n) {
        BtChrObj& body = *battle.m_aChrWork[n].m_pBody;
        body.m_fFrame += 2.0f;
    }
}

void BM_BattleScriptOpsLogicStep(benchmark::State& state)
{
    CBattle* made = MakeBattle();
    if (made == nullptr) {
        state.SkipWithError("the global object or the effect did not come up");
        return;
    }
    CBattle& battle = *made;
    CEffectMngr& effects = battle.m_pGlobal->m_EffectMngr;
    double seconds = 0.0;
    int64_t started = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.m_fSubStepTime = static_cast<float>(kStepMs / kSubSteps);
        for (int sub = 0; sub < kSubSteps; ++sub) {
            for (int n = 0; n < kActors; ++n) {
                battle.m_pLastEffect = nullptr;
                battle.RunChrScripts(&battle.m_aChrWork[n], n);
                started += battle.m_pLastEffect != nullptr ? 1 : 0;
            }
            AdvanceMotions(battle);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The effect manager's own step ends the played works; it is not
        // the scripts' time.
        effects.Calc(static_cast<float>(kStepMs), 1);
    }
    if (battle.IsScriptIdle(0, 0)) {
        state.SkipWithError("the attack threads stopped");
        return;
    }
    const double steps = static_cast<double>(state.iterations());
    const double us = seconds * 1e6 / steps;
    state.counters["us_per_step"] = us;
    state.counters["share_of_step_%"] = 100.0 * us / (kStepMs * 1000.0);
    state.counters["effect_works_started"] = static_cast<double>(started);
    state.counters["effect_works_per_step"] = static_cast<double>(started) / steps;
    effects.KillAllWorks();
    for (int n = 0; n < kActors; ++n) {
        effects.ReleaseEffect(&battle.m_aChrWork[n].m_apEffect[0], 0, 1);
    }
}
BENCHMARK(BM_BattleScriptOpsLogicStep);

} // namespace
