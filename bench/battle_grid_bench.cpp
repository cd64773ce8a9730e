// The battle grid on a 17 x 17 field with 16 actors and a ring of blocked
// cells: the worst reachable-cell search (an action reaching every cell, so
// each of the free cells gets its own route search), a wander-cell choice
// after its threat map, and 20 route walks stepped once per 33.3 ms logic
// step. Reports microseconds per call or step and the share of the step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr double kStepMs = 1000.0 / 30.0;
constexpr int kWalkers = 20;
constexpr int kGridActors = 16;

// A fresh battle for each benchmark, so that none starts from the actors
// another one moved.
CBattle& MakeBattle()
{
    CBattle* battle = &FreshGridBattle(StartGridGlobal(0, 20), kRingRows);
    LineUpGridActors(*battle);
    // Actors 16-19, empty slots yet, inside the ring.
    for (int n = kGridActors; n < CBattle::kActors; ++n) {
        BtChrWork& work = battle->m_aChrWork[n];
        work.m_pBody->m_vPos = CVector(5.0f + 2 * (n - kGridActors), 0.0f, 5.0f);
        work.m_vDestination = work.m_pBody->m_vPos;
    }
    battle->m_fFrameTime = static_cast<float>(kStepMs);
    return *battle;
}

void BM_SearchReachableCells(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    BtChrWork* actor = &battle.m_aChrWork[0];
    const BtChrWork* target = &battle.m_aChrWork[12];
    CVector cell;
    for (auto _ : state) {
        battle.MakeMoveGrid(actor, true, true, true, 9999);
        benchmark::DoNotOptimize(battle.SearchReachableCells(actor, target, &cell, false, true));
    }
    state.counters["us_per_call"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchReachableCells)->Unit(benchmark::kMicrosecond);

void BM_PickWanderCell(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    BtChrWork* actor = &battle.m_aChrWork[9];
    for (auto _ : state) {
        battle.MakeMoveGrid(actor, true, true, true, 9999);
        battle.BuildThreatMap(actor);
        battle.PickWanderCell(actor);
        benchmark::DoNotOptimize(actor->m_vDestination);
    }
    state.counters["us_per_call"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickWanderCell)->Unit(benchmark::kMicrosecond);

// Walkers cross the field between the two rows of actors; one that arrives
// turns back (the new search is part of the step it happens in).
void BM_RouteWalks(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    for (int n = 0; n < kWalkers; ++n) {
        BtChrWork& work = battle.m_aChrWork[n];
        work.m_wFlags = static_cast<uint16_t>((work.m_wFlags & ~BtChrWork::kEmptySlot) | 0x1000);
        work.m_wFlags &= static_cast<uint16_t>(~0x4000);
        // Walkers pass through each other: none waits in a jam of others.
        work.m_wFlags2 |= 0x0020;
        const CVector& pos = work.m_pBody->m_vPos;
        battle.StartRouteMove(&work, CVector(pos.x, 0.0f, 16.0f - pos.z));
    }
    int64_t restarts = 0;
    for (auto _ : state) {
        for (int n = 0; n < kWalkers; ++n) {
            BtChrWork& work = battle.m_aChrWork[n];
            if (battle.StepRouteMove(&work) != 0) {
                ++restarts;
                const CVector& pos = work.m_pBody->m_vPos;
                battle.StartRouteMove(&work, CVector(pos.x, 0.0f, 16.0f - pos.z));
            }
        }
    }
    state.counters["restarts_per_step"] =
        benchmark::Counter(static_cast<double>(restarts), benchmark::Counter::kAvgIterations);
    state.counters["us_per_step"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_share_pct"] = benchmark::Counter(
        kStepMs * 1e-5, // seconds per percent of the step
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteWalks)->Unit(benchmark::kMicrosecond);

} // namespace
