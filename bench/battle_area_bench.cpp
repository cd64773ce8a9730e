// Target areas on a 17 x 17 field with 16 actors and a third of the cells
// blocked: the cursor's cell set for each area shape (rebuilt on every
// cursor move; the walk-then-strike shapes route each cell) and the units
// caught per hit. Reports microseconds per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "bench_battle.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kGridActors = 16;
constexpr int kCaster = 0;
constexpr int kAimedAt = 12;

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

// Every third cell of a row blocked, the pattern shifted by one each row;
// the actors stand on free cells, eight near each long edge.
bool Blocked(int x, int z)
{
    return (x + z) % 3 == 0;
}

CBattle& MakeBattle()
{
    static BtChrObj s_bodies[CBattle::kActors];
    CBattle* battle = &FreshBenchBattle(StartGlobal());
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(battle->m_anGridBounds, bounds, sizeof(bounds));
    for (int z = 0; z < kGridCells; ++z) {
        for (int x = 0; x < kGridCells; ++x) {
            battle->m_abGridFile[4 + kGridCells * z + x] = Blocked(x, z) ? 1 : 0;
        }
    }
    for (int n = 0; n < CBattle::kActors; ++n) {
        s_bodies[n] = BtChrObj{};
        BtChrWork& work = battle->m_aChrWork[n];
        work.m_pBody = &s_bodies[n];
        work.m_wNo = static_cast<uint16_t>(n);
        work.m_wFlags = n < kGridActors ? (n < 8 ? 0x4000 : 0x1000) : BtChrWork::kEmptySlot;
        work.m_wMoveTarget = 255;
        work.m_fRadius = 0.3f;
        work.m_Status.m_nMOV = 5;
        work.m_Status.m_dwHP = 1000;
        work.m_Status.m_dwMaxHP = 1000;
        if (n < kGridActors) {
            const int column = 1 + 2 * (n % 8);
            int z = n < 8 ? 2 : 14;
            while (Blocked(column, z)) {
                ++z;
            }
            s_bodies[n].m_vPos = CVector(static_cast<float>(column), 0.0f, static_cast<float>(z));
        }
        work.m_vDestination = s_bodies[n].m_vPos;
    }
    // The caster's craft (its own action 1000): aims at the enemies, reach
    // 4, area 2 (shape 18 counts its area in thousandths).
    BtChrWork& caster = battle->m_aChrWork[kCaster];
    caster.m_wActKind = 3;
    caster.m_wActId = 1000;
    caster.m_aMagic[0].m_wId = 1;
    caster.m_aMagic[0].m_wWord2 = CBattle::kTargetOtherSide;
    caster.m_aMagic[0].m_awWord[0] = 4;
    caster.m_nTargetCount = 0;
    battle->m_nCurrentActor = kCaster;
    battle->MakeMoveGrid(&caster, true, true, true, 9999);
    return *battle;
}

void SetShape(CBattle& battle, int shape)
{
    BtMagicData& craft = battle.m_aChrWork[kCaster].m_aMagic[0];
    craft.m_byRangeKind = static_cast<uint8_t>(shape);
    craft.m_awWord[1] = shape == 18 ? 2000 : 2;
}

void BM_MakeTargetArea(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    SetShape(battle, static_cast<int>(state.range(0)));
    BtChrWork* caster = &battle.m_aChrWork[kCaster];
    for (auto _ : state) {
        battle.MakeTargetArea(caster, 3);
        benchmark::DoNotOptimize(battle.m_anCellCount[CBattle::kAreaList]);
    }
    state.counters["cells"] = battle.m_anCellCount[CBattle::kAreaList];
    state.counters["us_per_call"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MakeTargetArea)->DenseRange(1, 19)->Unit(benchmark::kMicrosecond);

void BM_CollectAreaTargets(benchmark::State& state)
{
    CBattle& battle = MakeBattle();
    SetShape(battle, static_cast<int>(state.range(0)));
    const int16_t cell[2] = {8, 8};
    for (auto _ : state) {
        battle.CollectAreaTargets(kCaster, kAimedAt, cell);
        benchmark::DoNotOptimize(battle.m_aChrWork[kCaster].m_nTargetCount);
    }
    state.counters["caught"] = battle.m_aChrWork[kCaster].m_nTargetCount;
    state.counters["us_per_call"] = benchmark::Counter(
        1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectAreaTargets)->DenseRange(1, 19)->Unit(benchmark::kMicrosecond);

} // namespace
