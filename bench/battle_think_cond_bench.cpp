// The AI's entry conditions at their busiest: 8 enemies test all 98 entries
// of their tables, the kinds cycling through every condition (target lists
// rebuilt per entry, the boxed-in test rebuilding the move grid), against 4
// party actors; reports microseconds per AI decision (one enemy's 98
// entries). Then a vortex movement process swirling 8 targets, stepped to
// its end: milliseconds of game thread per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Both measurements start from MakeBattle, which lays out the actors and fills the enemies'
// condition tables through Entry. One benchmark then reads those tables back and tests them; the
// other leaves them alone and drives the battle's movement process from one enemy. Each adds up
// steady-clock spans taken inside its loop and divides by its own count of decisions or frames, so
// its counter stays apart from the library's time per iteration. MakeBattle destroys the battle it
// returned before, so a reference from an earlier call must not be used after a new one.
constexpr int kEnemies = 8;
constexpr int kParty = 4;

BtAiEntry Entry(uint8_t kind, uint32_t p1, int32_t p2)
{
    BtAiEntry entry{};
    entry.m_ab[0] = kind;
    entry.m_ab[1] = 100;
    entry.m_ab[6] = 1;
    // The parameters are 32-bit values inside a byte array, p1 in bytes 8-11 and p2 in 12-15;
    // memcpy writes them without an aliasing or alignment problem.
    std::memcpy(&entry.m_ab[8], &p1, sizeof(p1));
    std::memcpy(&entry.m_ab[12], &p2, sizeof(p2));
    return entry;
}

// A fresh battle on an open field; record 1 of the magic table is an action
// on the other side, area kind 1, reach 20.
CBattle& MakeBattle()
{
    // The arguments count only on the first call in the process, since the global object and its
    // magic table are built once and then shared.
    CGlobal* global = StartGridGlobal(0x10, 20);
    CBattle* battle = &FreshGridBattle(global, nullptr);
    battle->m_pItemProc = &global->m_ItemProc;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = battle->m_aChrWork[n];
        work.m_pBody->m_vScale = CVector(1.0f, 1.0f, 1.0f);
        const bool party = n < kParty;
        const bool enemy = n >= 8 && n < 8 + kEnemies;
        // Slots 0-3 are party and 8-15 enemies; 4-7 and those from 16 up stay empty.
        work.m_wFlags = party ? 0x4000 : enemy ? 0x1000 : BtChrWork::kEmptySlot;
        work.m_fRadius = 0.3f;
        work.m_Status.m_nMOV = 4;
        work.m_Status.m_dwMaxHP = 1000;
        work.m_Status.m_dwHP = 400;
        work.m_Status.m_wMaxEP = 100;
        work.m_Status.m_wEP = 40;
        work.m_Status.m_nMaxCP = 200;
        work.m_wActKind = 2;
        work.m_wActId = 1;
        if (party) {
            work.m_pBody->m_vPos = CVector(6.0f + 2 * n, 0.0f, 8.0f);
        } else if (enemy) {
            const int i = n - 8;
            // Two rows of four: i = 5 stands at x = 5, z = 15. A ninth enemy would land on the
            // fifth one's spot.
            work.m_pBody->m_vPos = CVector(1.0f + 4 * (i % 4), 0.0f, i < 4 ? 1.0f : 15.0f);
            // Kinds run 1 to 33 and start over, so 98 entries hold kinds 1-32 three times and 33
            // twice. As 33 is odd, a kind's p2 changes sign on each pass: kind 1 gets 1 at e = 0
            // and -1 at e = 33.
            for (int e = 0; e < CBattle::kAiEntries; ++e) {
                *battle->GetAiEntry(&work, e) =
                    Entry(static_cast<uint8_t>(1 + e % 33), 50, e % 2 == 0 ? 1 : -1);
            }
        }
        work.m_vDestination = work.m_pBody->m_vPos;
    }
    return *battle;
}

void BM_TestThinkConditionAllEntries(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    double total = 0.0;
    int64_t decisions = 0;
    for (auto _ : state) {
        for (int n = 8; n < 8 + kEnemies; ++n) {
            BtChrWork* enemy = &battle.m_aChrWork[n];
            const auto start = std::chrono::steady_clock::now();
            int32_t passed = 0;
            for (int e = 0; e < CBattle::kAiEntries; ++e) {
                // Testing a copy keeps the table the same for every iteration, whatever the test
                // does to its entry.
                BtAiEntry entry = *battle.GetAiEntry(enemy, e);
                passed += battle.TestThinkCondition(enemy, &entry);
            }
            const std::chrono::duration<double, std::micro> us =
                std::chrono::steady_clock::now() - start;
            // Keeps the compiler from dropping the otherwise unused sum.
            benchmark::DoNotOptimize(passed);
            total += us.count();
            ++decisions;
        }
    }
    if (decisions > 0) {
        state.counters["us_per_decision"] = total / static_cast<double>(decisions);
    }
}
BENCHMARK(BM_TestThinkConditionAllEntries)->Unit(benchmark::kMillisecond);

void BM_VortexProcessFrames(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    BtChrWork* acting = &battle.m_aChrWork[8];
    double total = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        acting->m_anTargetCell[0] = 8;
        acting->m_anTargetCell[1] = 8;
        acting->m_nTargetCount = 8;
        for (int i = 0; i < 8; ++i) {
            // Gives targets 0-3 and 12-15, which leaves out the acting enemy, 8.
            const int t = i < kParty ? i : 8 + i;
            acting->m_awTarget[i] = static_cast<uint16_t>(t);
            battle.m_aChrObj[t].m_wFlags = 0;
        }
        // The loop below runs until the type is 0, so the process has to be armed again in each
        // iteration.
        battle.m_MoveProc.m_nState = 0;
        battle.m_MoveProc.m_nType = 4;
        battle.m_MoveProc.m_anParam[0] = 3000;
        battle.m_MoveProc.m_anParam[1] = 720000;
        battle.m_fFrameTime = 33.3f;
        while (battle.m_MoveProc.m_nType != 0) {
            const auto start = std::chrono::steady_clock::now();
            battle.TickMagicProc(acting);
            const std::chrono::duration<double, std::milli> ms =
                std::chrono::steady_clock::now() - start;
            total += ms.count();
            ++frames;
        }
    }
    if (frames > 0) {
        state.counters["ms_per_frame"] = total / static_cast<double>(frames);
    }
}
BENCHMARK(BM_VortexProcessFrames)->Unit(benchmark::kMillisecond);

} // namespace
