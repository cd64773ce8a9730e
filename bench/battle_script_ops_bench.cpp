// A battle's action scripts for one logic step at 12 sub-steps: each of the
// 20 actors runs an attack function on its thread 0, over and over: sound
// loads and plays, a motion range and the wait on it, a hit on its four
// targets, a hold and a timed wait. Reports microseconds per logic step and
// its share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/scenario/script_sound.h"
#include "support/battle_script_asm.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kSubSteps = 12;
constexpr int kActors = 20;
constexpr int kTargets = 4;
constexpr uint16_t kOwnCraft = 1000;

const char* const kAttack = "top:\n"
                            "cas_se_play 120\n"
                            "cas_motion_range 255 0 6\n"
                            "cas_motion_wait 255\n"
                            "cas_set_knockback 1\n"
                            "cas_se_play_vol 121 0\n"
                            "cas_hit 252 100\n"
                            "cas_motion_hold 255 0\n"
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

CBattle& MakeBattle()
{
    static SilentSound s_sound;
    ScriptSound::sm_pSound = &s_sound;
    static CBattle* s_battle = [] {
        void* block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(block, 0, sizeof(CBattle));
        auto* battle = new (block) CBattle();
        static BtChrObj s_bodies[CBattle::kActors] = {};
        const BattleScriptCode code = BuildBattleScript({kAttack});
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& actor = battle->m_aChrWork[n];
            s_bodies[n].m_nLastFunc = -1;
            s_bodies[n].m_vPos =
                CVector(static_cast<float>(n % 17), 0.0f, static_cast<float>(n / 17));
            actor.m_pBody = &s_bodies[n];
            actor.m_wNo = static_cast<uint16_t>(n);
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
            BtScriptRecord& record = battle->m_aScript[n];
            std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
            record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
            battle->StartThreadAt(&battle->m_aChrWork[n], n, 0, code.labels.at("f0"), false, false);
        }
        return battle;
    }();
    return *s_battle;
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
    CBattle& battle = MakeBattle();
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.m_fSubStepTime = static_cast<float>(kStepMs / kSubSteps);
        for (int sub = 0; sub < kSubSteps; ++sub) {
            for (int n = 0; n < kActors; ++n) {
                battle.RunChrScripts(&battle.m_aChrWork[n], n);
            }
            AdvanceMotions(battle);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (battle.IsScriptIdle(0, 0)) {
        state.SkipWithError("the attack threads stopped");
        return;
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["share_of_step_%"] = 100.0 * us / (kStepMs * 1000.0);
}
BENCHMARK(BM_BattleScriptOpsLogicStep);

} // namespace
