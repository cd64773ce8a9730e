// Battle frames in the turn loop: 4 party members and 8 enemies on the AT
// bar, each actor's script record running a looping function on all four
// threads, and 30 live effect works at the actors. A frame is the frame
// loop's live phase: the turn loop, then the battle's frame update (every
// actor's algo and two script sub-steps, the effect manager's step, the
// AT bonuses); in effect skip the frame time is 48 times longer and the
// scripts and effects run it in 12 parts. Prints the game-thread
// milliseconds per battle frame against the 33.3 ms budget and the turns
// taken. The command case gives the party to the player: the party acts
// first, each of its turns is picked through the command ring (Attack) by
// scripted presses, the target cursor moves on every frame of the target
// step (its area rebuilt) for kCursorFrames before Decide, the ring and the
// popups are stepped as the frame loop steps them, and 20 damage numbers
// are kept live while the player chooses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_battle.h"
#include "frame_time.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/effect/ceffectmngr.h"
#include "null_global.h"
#include "support/battle_script_asm.h"
#include "support/eff_writer.h"
#include "system/debug_print.h"

namespace {

constexpr float kFrameMs = 33.3f;
constexpr float kSkipFactor = 48.0f;
constexpr uint32_t kBattleLive = 0x800; // the actors run in the frame update
constexpr int kWorks = 30;
constexpr int kActorsUsed[] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint16_t kPlayerCommanded = 255;
constexpr int kCursorFrames = 8;
constexpr int kLiveNumbers = 20;
constexpr int32_t kDamageNumber = 0;
// Buttons of the input latch.
constexpr int kBtnRight = 1;
constexpr int kBtnDecide = 5;
enum : int32_t { kStepCommand = 12, kStepTarget = 14 };

// Function 1 loops on every thread; the others end at once.
const std::vector<std::string> kFunctions = {
    "cas_end", "loop:\ncas_wait_set 100\ncas_wait\ncas_jump loop",
    "cas_end", "cas_end",
    "cas_end", "cas_wait_set 300\ncas_wait\ncas_end",
    "cas_end",
};

std::string Definition()
{
    EffFileDesc desc;
    EffTrackDesc root;
    root.life = 0.0f;
    EffEmitterDesc emit;
    emit.target = 1;
    emit.limit = 255;
    emit.interval = 66.0f;
    root.emitters = {emit};
    desc.tracks[0] = root;
    EffTrackDesc child;
    child.life = 333.0f;
    desc.tracks[1] = child;
    return WriteEff(desc);
}

class TurnsFixture {
public:
    // `commanded`: the party is the player's and acts first.
    bool Start(bool commanded)
    {
        if (!m_global.Start()) {
            return false;
        }
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        m_global.Temp().WriteFile("data/effect/eff/bench.eff", Definition());
        CEffectMngr& fx = g.m_EffectMngr;
        fx.ReleaseAll();
        fx.Init();
        if (fx.LoadFromEffectDir(&m_def, "eff/bench.eff", 0, 0, 1) != 1 || m_def == nullptr) {
            return false;
        }
        m_battle = &FreshBenchBattle(&g);
        CBattle& b = *m_battle;
        b.m_pEffectMngr = &fx;
        const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
        std::memcpy(b.m_anGridBounds, bounds, sizeof(bounds));
        const BattleScriptCode code = BuildBattleScript(kFunctions);
        for (int n = 0; n < CBattle::kActors; ++n) {
            m_bodies[n] = BtChrObj{};
            m_bodies[n].m_nLastFunc = -1;
            BtChrWork& work = b.m_aChrWork[n];
            work.m_pBody = &m_bodies[n];
            work.m_wNo = static_cast<uint16_t>(n);
            work.m_wFlags = BtChrWork::kEmptySlot;
            work.m_wMoveTarget = 255;
        }
        int placed = 0;
        for (const int n : kActorsUsed) {
            BtChrWork& work = b.m_aChrWork[n];
            work.m_wFlags = n < 8 ? 0x4000 : 0x1000;
            work.m_fRadius = 0.3f;
            work.m_Status.m_dwHP = work.m_Status.m_dwMaxHP = 1000;
            work.m_Status.m_nSPD = work.m_FileStatus.m_nSPD = 100;
            work.m_Status.m_nMOV = 3;
            // Without the player the party comes last, and the enemies'
            // turns are what the frames carry; with it the party acts first.
            work.m_nAT = n < 8 ? (commanded ? 1 + placed : 9000 + placed) : 10 + 7 * placed;
            if (n < 8 && commanded) {
                work.m_wAiMode = kPlayerCommanded;
                work.m_Status.m_nMOV = 16;
                BtMagicData& attack = work.m_aMagic[0];
                attack.m_wId = 1;
                attack.m_wWord2 = CBattle::kTargetOtherSide;
                attack.m_byRangeKind = 0;
                attack.m_awWord[0] = 16; // reach
                attack.m_awWord[1] = 1;  // size
                work.m_AttackAi.m_ab[6] = 1000 & 0xFF;
                work.m_AttackAi.m_ab[7] = 1000 >> 8;
            }
            m_bodies[n].m_vPos =
                CVector(static_cast<float>(2 + placed), 0.0f, n < 8 ? 3.0f : 13.0f);
            BtScriptRecord& record = b.m_aScript[n];
            std::memcpy(record.m_abyData, code.bytes.data(), code.bytes.size());
            record.m_dwLength = static_cast<uint32_t>(code.bytes.size());
            uint16_t start = 0;
            record.FunctionStart(1, &start);
            for (int t = 0; t < kScriptThreads; ++t) {
                b.StartThreadAt(&work, n, t, start, false, false);
            }
            ++placed;
        }
        for (int i = 0; i < kWorks; ++i) {
            BtChrWork* at = &b.m_aChrWork[kActorsUsed[i % 12]];
            if (fx.PutEffect0(&m_works[i], at, at, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, m_def, nullptr, 0, 0, 1, 0.0f, 0) == nullptr) {
                return false;
            }
        }
        g.m_pBattle = &b;
        b.m_AtBonus.Reset(1, 0);
        b.m_ActTurn.Reset(1);
        b.m_ActTurn.Initialize();
        b.m_nTopPhase = 4;
        b.m_dwFlags |= kBattleLive;
        b.m_fSpeed = 1.0f;
        b.m_nStep = 18;
        b.m_nCurrentActor = -1;
        b.m_nTurnCount = 1;
        b.m_wCounterActor = 255;
        b.m_pCamera = &g.m_Camera;
        b.m_pSaveData = &g.m_SaveData;
        b.m_MainMenu.Setup();
        b.m_fCursorSpeed = 1.0f;
        return true;
    }
    ~TurnsFixture()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_pBattle = nullptr;
            CEffectMngr& fx = g_pGlobal->m_EffectMngr;
            for (CBattleEffect*& work : m_works) {
                fx.KillEffect(&work);
            }
            fx.KillAllWorks();
            fx.ReleaseEffect(&m_def, 1, 0);
            fx.ReleaseAll();
            fx.RunDeferredRelease();
        }
    }
    // One battle frame; `skip` runs it in effect skip.
    void Frame(bool skip)
    {
        CBattle& b = *m_battle;
        g_pGlobal->m_Clock.m_fStep = kFrameMs;
        b.m_fSkipFactor = skip ? kSkipFactor : 1.0f;
        b.UpdateTimes();
        b.TurnLoop();
        // The HUD step's AT-bonus update: the turn start waits on it.
        b.m_AtBonus.Update(kFrameMs);
        b.FrameUpdate();
    }
    // One battle frame with the player at the keyboard: the latch gets the
    // scripted presses, then the frame runs as the frame loop runs it with
    // the ring's input, the ring's and the popups' updates and 20 live damage
    // numbers.
    void CommandFrame()
    {
        CBattle& b = *m_battle;
        CPadState& pad = g_pGlobal->m_Pad;
        std::memset(pad.m_abTrig, 0, sizeof(pad.m_abTrig));
        ++m_frame;
        if (b.m_nStep == kStepCommand) {
            pad.m_abTrig[kBtnDecide] = (m_frame & 1) != 0 ? 1 : 0;
            m_cursorFrames = 0;
        } else if (b.m_nStep == kStepTarget) {
            if (++m_cursorFrames >= kCursorFrames) {
                pad.m_abTrig[kBtnDecide] = 1;
                ++m_commands;
            } else {
                pad.m_abTrig[kBtnRight] = 1;
            }
        }
        // The numbers are kept live while the player chooses; an action's
        // end waits for the running ones, so after Decide they run out and
        // the turns go on.
        if (b.m_nStep >= kStepCommand && b.m_nStep <= kStepTarget) {
            int live = 0;
            for (const CBtPopup& popup : b.m_aPopup) {
                live += popup.IsRunning() ? 1 : 0;
            }
            for (int i = live; i < kLiveNumbers; ++i) {
                b.AddPopup(&b.m_aChrWork[kActorsUsed[4 + i % 8]], kDamageNumber, 100 + i);
            }
        }
        g_pGlobal->m_Clock.m_fStep = kFrameMs;
        b.m_fSkipFactor = 1.0f;
        b.m_MainMenu.Control(0);
        b.UpdateTimes();
        b.TurnLoop();
        b.UpdatePopups(kFrameMs);
        b.m_MainMenu.Update(kFrameMs);
        b.m_AtBonus.Update(kFrameMs);
        b.FrameUpdate();
    }
    int Turns() const { return m_battle->m_nTurnCount; }
    int Commands() const { return m_commands; }

private:
    NullGlobal m_global;
    CBattle* m_battle = nullptr;
    BtChrObj m_bodies[CBattle::kActors] = {};
    EffData* m_def = nullptr;
    CBattleEffect* m_works[kWorks] = {};
    int m_frame = 0;
    int m_cursorFrames = 0;
    int m_commands = 0;
};

void RunFrames(benchmark::State& state, bool skip)
{
    TurnsFixture fixture;
    if (!fixture.Start(false)) {
        state.SkipWithError("the battle did not start");
        return;
    }
    TimeAgainstFrame(state, skip ? "battle frame in effect skip" : "battle frame",
                     [&] { fixture.Frame(skip); });
    state.counters["share_of_frame_%"] = 100.0 * state.counters["ms"] / kFrameBudgetMs;
    state.counters["turns"] = fixture.Turns();
}

void BM_BattleTurnFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_BattleTurnFrame);

void BM_BattleTurnFrameEffectSkip(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_BattleTurnFrameEffectSkip);

void BM_BattleCommandFrame(benchmark::State& state)
{
    TurnsFixture fixture;
    if (!fixture.Start(true)) {
        state.SkipWithError("the battle did not start");
        return;
    }
    TimeAgainstFrame(state, "battle frame at the command ring", [&] { fixture.CommandFrame(); });
    state.counters["share_of_frame_%"] = 100.0 * state.counters["ms"] / kFrameBudgetMs;
    state.counters["turns"] = fixture.Turns();
    state.counters["commands"] = fixture.Commands();
}
BENCHMARK(BM_BattleCommandFrame);

} // namespace
