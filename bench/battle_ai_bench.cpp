// The battle AI's worst turn: 8 enemies, each with 80 art entries that pass
// their condition but whose targets lie out of the art's reach, so every
// entry builds its candidate list and searches the grid for a cell to act
// from; then the attack entry (out of reach too) and the walk toward the
// nearest of 4 party actors, on a field with a walled ring. One EnemyThink
// per enemy; reports the worst, the 99th percentile and the mean
// milliseconds per decision against the 33.3 ms frame. Beside it the boss's
// rule decision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr double kFrameMs = 1000.0 / 30.0;
constexpr int kEnemies = 8;
constexpr int kParty = 4;

BtAiEntry Entry(uint8_t kind)
{
    BtAiEntry entry{};
    entry.m_ab[0] = kind;
    entry.m_ab[1] = 100;
    entry.m_ab[6] = 1; // action id 1
    return entry;
}

// A fresh battle on the ringed field; record 1 of the magic table is an
// action on the other side, area kind 1, reaching one cell.
CBattle& MakeBattle()
{
    CGlobal* global = StartGridGlobal(0x10, 1);
    CBattle* battle = &FreshGridBattle(global, kRingRows);
    battle->m_pItemProc = &global->m_ItemProc;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = battle->m_aChrWork[n];
        const bool party = n < kParty;
        const bool enemy = n >= 8 && n < 8 + kEnemies;
        work.m_wFlags = party ? 0x4000 : enemy ? 0x1000 : BtChrWork::kEmptySlot;
        work.m_wMoveTarget = 255;
        work.m_fRadius = 0.3f;
        work.m_Status.m_nMOV = 4;
        work.m_Status.m_dwMaxHP = 1000;
        work.m_Status.m_dwHP = 1000;
        // The party inside the ring, the enemies in two rows outside it.
        if (party) {
            work.m_pBody->m_vPos = CVector(6.0f + 2 * n, 0.0f, 8.0f);
        } else if (enemy) {
            const int i = n - 8;
            work.m_pBody->m_vPos = CVector(1.0f + 4 * (i % 4), 0.0f, i < 4 ? 1.0f : 15.0f);
            work.m_AttackAi = Entry(1);
            for (BtAiEntry& art : work.m_aArtsAi) {
                art = Entry(1);
            }
        }
        work.m_vDestination = work.m_pBody->m_vPos;
    }
    return *battle;
}

void BM_EnemyThinkWorstTurn(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    std::vector<double> times;
    for (auto _ : state) {
        for (int n = 8; n < 8 + kEnemies; ++n) {
            BtChrWork* enemy = &battle.m_aChrWork[n];
            enemy->m_wMoveTarget = 255;
            battle.m_nCurrentActor = n;
            const auto start = std::chrono::steady_clock::now();
            battle.EnemyThink(enemy);
            const std::chrono::duration<double, std::milli> ms =
                std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(enemy->m_vDestination);
            times.push_back(ms.count());
        }
    }
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    double total = 0.0;
    for (double t : times) {
        total += t;
    }
    const double worst = times.back();
    state.counters["worst_ms"] = worst;
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["mean_ms"] = total / static_cast<double>(times.size());
    state.counters["worst_frame_pct"] = worst * 100.0 / kFrameMs;
}
BENCHMARK(BM_EnemyThinkWorstTurn)->Unit(benchmark::kMillisecond);

// The boss's rule decision (AI mode 10) with a full AI table on the same
// field: the move grid, the HP stages, the cooldowns and the test calls of
// crafts 4 and 5, then the committed entry. One decision per turn.
void BM_BossThink(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    BtChrWork* boss = &battle.m_aChrWork[8];
    boss->m_dwDataId = 0x30089900;
    boss->m_wAiMode = 10;
    for (BtAiEntry& craft : boss->m_aCraftAi) {
        craft = Entry(1);
    }
    battle.m_nCurrentActor = 8;
    std::vector<double> times;
    for (auto _ : state) {
        std::memset(boss->m_anScriptValue, 0, sizeof(boss->m_anScriptValue));
        battle.InitBossRules(boss);
        boss->m_wMoveTarget = 255;
        const auto start = std::chrono::steady_clock::now();
        battle.EnemyThink(boss);
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(boss->m_wAlgo);
        times.push_back(ms.count());
    }
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    double total = 0.0;
    for (double t : times) {
        total += t;
    }
    state.counters["worst_ms"] = times.back();
    state.counters["mean_ms"] = total / static_cast<double>(times.size());
}
BENCHMARK(BM_BossThink)->Unit(benchmark::kMillisecond);

} // namespace
