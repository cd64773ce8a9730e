// A skipped action and its replay: 20 actors each run a looping function on
// all four script threads while the battle runs at 48 times its speed in 12
// sub-steps a logic step, and the acting actor's hits are written down as
// damage cues (128 a skip); then the cues play back one a frame after the
// 30-frame fade-in. Prints milliseconds per logic step while skipping and
// per replay frame against the 33.3 ms budget.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_battle.h"
#include "frame_time.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "null_global.h"
#include "support/battle_script_asm.h"
#include "system/debug_print.h"

namespace {

constexpr float kFrameMs = 33.3f;
constexpr uint32_t kBattleLive = 0x800; // the actors run in the frame update
constexpr int kActorsUsed = 20;
constexpr int kAttacker = 0;
constexpr int kHitsPerStep = 8;

// Function 1 loops on every thread; the others end at once.
const std::vector<std::string> kFunctions = {
    "cas_end",
    "loop:\ncas_wait_set 100\ncas_wait\ncas_jump loop",
};

class SkipFixture {
public:
    bool Start()
    {
        if (!m_global.Start()) {
            return false;
        }
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        CGlobal& g = *g_pGlobal;
        m_battle = &FreshBenchBattle(&g);
        CBattle& b = *m_battle;
        const BattleScriptCode code = BuildBattleScript(kFunctions);
        for (int n = 0; n < CBattle::kActors; ++n) {
            m_bodies[n] = BtChrObj{};
            m_bodies[n].m_nLastFunc = -1;
            BtChrWork& work = b.m_aChrWork[n];
            work.m_pBody = &m_bodies[n];
            work.m_wNo = static_cast<uint16_t>(n);
            work.m_wFlags = n < kActorsUsed ? (n < 8 ? 0x4000 : 0x1000) : BtChrWork::kEmptySlot;
            work.m_wMoveTarget = 255;
            if (n >= kActorsUsed) {
                continue;
            }
            work.m_Status.m_dwHP = work.m_Status.m_dwMaxHP = 1000000;
            m_bodies[n].m_vPos = CVector(static_cast<float>(n % 17), 0.0f, n < 8 ? 3.0f : 13.0f);
            BtScriptRecord& record = b.m_aScript[n];
            std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
            record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
            uint16_t start = 0;
            record.FunctionStart(1, &start);
            for (int t = 0; t < kScriptThreads; ++t) {
                b.StartThreadAt(&work, n, t, start, false, false);
            }
        }
        g.m_pBattle = &b;
        b.m_dwFlags |= kBattleLive;
        b.m_fSpeed = 1.0f;
        b.m_fSkipFactor = 1.0f;
        b.m_nStep = 21;
        b.m_nCurrentActor = kAttacker;
        b.m_wCounterActor = 255;
        b.m_pSaveData = &g.m_SaveData;
        return true;
    }
    ~SkipFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_pBattle = nullptr;
        }
    }
    // One logic step of a running skip: the scripts' 12 sub-steps and a few
    // hits of the attacker on the enemies, written down as cues.
    void SkipStep()
    {
        CBattle& b = *m_battle;
        if (b.m_bEffectSkip == 0 || b.m_nDamageCues >= CBattle::kDamageCues) {
            b.EndEffectSkip();
            b.StartEffectSkip();
        }
        g_pGlobal->m_Clock.m_fStep = kFrameMs;
        b.UpdateTimes();
        b.FrameUpdate();
        for (int i = 0; i < kHitsPerStep; ++i) {
            b.ApplyActionEffects(&b.m_aChrWork[kAttacker], &b.m_aChrWork[8 + i]);
        }
    }
    // One replay frame; a new skip of 128 cues is set up when the last ended.
    void ReplayFrame()
    {
        CBattle& b = *m_battle;
        if (b.m_nCueReplay == 0) {
            b.EndEffectSkip();
            b.StartEffectSkip();
            for (int i = 0; i < CBattle::kDamageCues; ++i) {
                b.ApplyActionEffects(&b.m_aChrWork[kAttacker], &b.m_aChrWork[8 + i % 8]);
            }
            b.EndSkipPlayback();
        }
        b.StepDamageCue();
    }

private:
    NullGlobal m_global;
    CBattle* m_battle = nullptr;
    BtChrObj m_bodies[CBattle::kActors] = {};
};

void BM_SkippedActionStep(benchmark::State& state)
{
    SkipFixture fixture;
    if (!fixture.Start()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    TimeAgainstFrame(state, "logic step while skipping", [&] { fixture.SkipStep(); });
    state.counters["share_of_frame_%"] = 100.0 * state.counters["ms"] / kFrameBudgetMs;
}
BENCHMARK(BM_SkippedActionStep);

void BM_DamageCueReplayFrame(benchmark::State& state)
{
    SkipFixture fixture;
    if (!fixture.Start()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    TimeAgainstFrame(state, "damage cue replay frame", [&] { fixture.ReplayFrame(); });
    state.counters["share_of_frame_%"] = 100.0 * state.counters["ms"] / kFrameBudgetMs;
}
BENCHMARK(BM_DamageCueReplayFrame);

} // namespace
