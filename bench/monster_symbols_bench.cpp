// One field step of the monster symbols with the party's eight members
// about the leader and 30, 60 and 120 symbols set to chase, in a ring 3 to
// 15 units around it: CGlobal::UpdateMonsterSymbols and the touch test
// (CGlobal::CheckSymbolTouch, held in its first second so no encounter
// starts and every step measures the same work). After the run it prints
// microseconds per step and the step's share of the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/monster_scene.h"
#include "support/scn_file_builder.h"
#include "system/sintable.h"

namespace {

constexpr int kParty = 8;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr int kCounts[] = {30, 60, 120};

NullGlobal& Global()
{
    static NullGlobal global;
    static const bool started = global.Start();
    (void)started;
    return global;
}

class SymbolScene {
public:
    explicit SymbolScene(int symbols)
    {
        ScnFileBuilder builder;
        MonsterBehaviourSpec behaviour;
        behaviour.wanderRadius = 8;
        for (int i = 0; i < symbols; ++i) {
            const float turn = static_cast<float>(i) * 2.39996f;
            const float r = 3.0f + static_cast<float>(i % 13);
            ScnMonsterSpec m;
            m.pos = {static_cast<int32_t>(r * std::sin(turn) * 1000.0f), 0,
                     static_cast<int32_t>(r * std::cos(turn) * 1000.0f)};
            m.facing = static_cast<uint16_t>(i * 37 % 360);
            m.battleSet = MonsterBehaviourBytes(behaviour);
            builder.monsters.push_back(m);
        }
        m_file = builder.Build();
        const int count = kParty + symbols;
        m_chr.assign(count, ChrWork{});
        m_obj.assign(count, ObjectWork{});
        for (int i = 0; i < count; ++i) {
            m_chr[i].m_nIndex = i;
            m_chr[i].m_fRadius = 0.5f;
            m_chr[i].m_fTouchRadius = 1.0f;
            m_obj[i].m_pChrWork = &m_chr[i];
        }
        for (int i = 1; i < kParty; ++i) {
            m_chr[i].m_afPos[0] = static_cast<float>(i) * 0.3f;
        }
    }

    // Binds the scene and puts every symbol back at the start of a chase.
    void Bind(CGlobal& g)
    {
        g.m_Script.m_apScript[0] = m_file.data();
        g.m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_file.size());
        g.m_SaveData.m_ChrWork = m_chr.data();
        g.m_SaveData.m_ObjectWork = m_obj.data();
        g.m_SaveData.m_ChrWorkNum = static_cast<int32_t>(m_chr.size());
        g.m_SaveData.m_ObjectWorkNum = static_cast<int32_t>(m_obj.size());
        g.m_SaveData.m_Mode = 0;
        g.m_SaveData.m_Party[0] = 0;
        g.m_Clock.m_fStep = 33.0f;
        const int base = g.m_Script.GetMonsterChrBase();
        for (int sym = base; sym < static_cast<int>(m_obj.size()); ++sym) {
            ObjectWork& obj = m_obj[sym];
            std::memcpy(obj.m_abMonster, g.m_Script.GetMonsterBattleSet(sym - base),
                        sizeof(obj.m_abMonster));
            obj.m_wFlags = ObjectWork::kFlagMonster;
            obj.m_btSymbolState = kSymbolNew;
        }
        g.UpdateMonsterSymbols();
        for (int sym = base; sym < static_cast<int>(m_obj.size()); ++sym) {
            m_obj[sym].m_wSymbolFlags = SymbolFlags::kChase;
        }
    }

    void Unbind(CGlobal& g)
    {
        g.m_Script.m_apScript[0] = nullptr;
        g.m_Script.m_anScriptSize[0] = 0;
        g.m_SaveData.m_ChrWork = nullptr;
        g.m_SaveData.m_ObjectWork = nullptr;
        g.m_SaveData.m_ChrWorkNum = 0;
        g.m_SaveData.m_ObjectWorkNum = 0;
    }

private:
    std::vector<uint8_t> m_file;
    std::vector<ChrWork> m_chr;
    std::vector<ObjectWork> m_obj;
};

void BM_SymbolStep(benchmark::State& state)
{
    Global();
    CGlobal* g = g_pGlobal;
    if (g == nullptr) {
        state.SkipWithError("no global object");
        return;
    }
    InitAngleTables();
    SymbolScene scene(static_cast<int>(state.range(0)));
    scene.Bind(*g);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 600 == 0) {
            state.PauseTiming();
            scene.Bind(*g);
            state.ResumeTiming();
        }
        g->m_nFieldGraceTime = 0;
        benchmark::DoNotOptimize(g->UpdateMonsterSymbols());
        benchmark::DoNotOptimize(g->CheckSymbolTouch());
    }
    scene.Unbind(*g);
}
BENCHMARK(BM_SymbolStep)->Arg(30)->Arg(60)->Arg(120)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nOne step: UpdateMonsterSymbols and CheckSymbolTouch, 8 party members\n");
    std::printf("%-12s %14s %14s\n", "symbols", "us per step", "frame share");
    for (const int count : kCounts) {
        const double seconds =
            reporter.Time("BM_SymbolStep/" + std::to_string(count) + "/real_time");
        if (seconds > 0.0) {
            std::printf("%-12d %14.2f %13.3f%%\n", count, seconds * 1e6,
                        seconds / kFrameBudget * 100.0);
        }
    }
    return 0;
}
