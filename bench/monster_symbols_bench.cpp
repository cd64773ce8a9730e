// One field step of the characters on the sample map (loaded through the
// file layer as the field's map of a started global object on the null
// device): 30, 60 and 120 symbols set to chase, in a ring 3 to 15 units
// around the leader, and the party's eight members walking in circles
// about it. A step is CGlobal::UpdateMonsterSymbols, each member's move
// (CGlobal::MoveChrForward) and ground (CGlobal::UpdateChrGround), the
// leader's talk target (CGlobal::FindTalkTarget) and the touch test
// (CGlobal::CheckSymbolTouch, held in its first second so no encounter
// starts and every step measures the same work). After the run it prints
// microseconds per step and the step's share of the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "null_global.h"
#include "ratio_reporter.h"
#include "support/sample_field.h"
#include "support/symbol_scene.h"
#include "system/sintable.h"

namespace {

constexpr int kParty = SymbolScene::kParty;
constexpr double kFrameBudget = 1.0 / 30.0;
constexpr int kCounts[] = {30, 60, 120};
constexpr int kRebindSteps = 600;
constexpr float kMemberSpeed = 0.03f;
constexpr float kMemberTurn = 3.0f; // degrees a step: circles of about 1.9

// The started global object with the sample field loaded as its field's
// map, released before the global object goes.
class SampleField {
public:
    // Null when the start or the load failed.
    CGlobal* Start()
    {
        if (!m_null.Start()) {
            return nullptr;
        }
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetDataRoot("./data/");
        g.m_Window.SetModelDir(".");
        for (const auto& [relative, bytes] : sample_field::Files()) {
            const std::filesystem::path path = "data/" + relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<char> name(sample_field::kMapName,
                               sample_field::kMapName + std::strlen(sample_field::kMapName) + 1);
        m_loaded = true;
        if (g.LoadMap(&g.m_Map, name.data()) != 0 ||
            g.LoadOPS2(&g.m_Map.m_OPS, g.m_Window.MakeDataPath(sample_field::kPlacementName)) !=
                0) {
            return nullptr;
        }
        InitAngleTables();
        return &g;
    }
    ~SampleField()
    {
        if (m_loaded && g_pGlobal != nullptr) {
            g_pGlobal->ReleaseMap(&g_pGlobal->m_Map);
        }
    }

private:
    NullGlobal m_null;
    bool m_loaded = false;
};

class ChaseScene {
public:
    explicit ChaseScene(int symbols)
    {
        MonsterBehaviourSpec behaviour;
        behaviour.wanderRadius = 8;
        for (int i = 0; i < symbols; ++i) {
            const float turn = static_cast<float>(i) * 2.39996f;
            const float r = 3.0f + static_cast<float>(i % 13);
            m_monsters.push_back(SymbolScene::Monster(r * std::sin(turn), r * std::cos(turn),
                                                      static_cast<uint16_t>(i * 37 % 360),
                                                      behaviour));
        }
    }

    // Loads the scene: the party in a small ring walking, every symbol
    // placed and set to chase.
    void Bind(CGlobal& g)
    {
        m_scene.Load(g, m_monsters);
        g.m_SaveData.m_Mode = 0;
        g.m_SaveData.m_Party[0] = 0;
        g.m_Clock.m_fStep = 33.0f;
        for (int i = 0; i < kParty; ++i) {
            ChrWork& chr = m_scene.chr[i];
            ObjectWork& obj = m_scene.obj[i];
            chr.m_wFlags = ChrWork::kFlagPartySide;
            obj.m_wFlags = ObjectWork::kFlagOnObject;
            chr.m_afPos[0] = static_cast<float>(i) * 0.3f;
            obj.m_fSpeed = kMemberSpeed;
            obj.m_fMoveYaw = static_cast<float>(i * 45);
        }
        g.UpdateMonsterSymbols();
        for (int sym = kParty; sym < static_cast<int>(m_scene.obj.size()); ++sym) {
            m_scene.obj[sym].m_wSymbolFlags = SymbolFlags::kChase;
        }
    }

    void Unbind(CGlobal& g) { m_scene.Unbind(g); }

    // One field step of the characters.
    void Step(CGlobal& g)
    {
        g.m_nFieldGraceTime = 0;
        benchmark::DoNotOptimize(g.UpdateMonsterSymbols());
        for (int i = 0; i < kParty; ++i) {
            ObjectWork& obj = m_scene.obj[i];
            obj.m_fMoveYaw = std::fmod(obj.m_fMoveYaw + kMemberTurn, 360.0f);
            m_scene.chr[i].m_fFacing = obj.m_fMoveYaw;
            g.MoveChrForward(&obj, 0);
            g.UpdateChrGround(&m_scene.chr[i], 0, 0);
        }
        benchmark::DoNotOptimize(g.FindTalkTarget());
        benchmark::DoNotOptimize(g.CheckSymbolTouch());
    }

private:
    std::vector<ScnMonsterSpec> m_monsters;
    SymbolScene m_scene;
};

void BM_FieldCharactersStep(benchmark::State& state)
{
    SampleField field;
    CGlobal* g = field.Start();
    if (g == nullptr) {
        state.SkipWithError("the sample field did not load");
        return;
    }
    ChaseScene scene(static_cast<int>(state.range(0)));
    scene.Bind(*g);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % kRebindSteps == 0) {
            state.PauseTiming();
            scene.Bind(*g);
            state.ResumeTiming();
        }
        scene.Step(*g);
    }
    scene.Unbind(*g);
}
BENCHMARK(BM_FieldCharactersStep)->Arg(30)->Arg(60)->Arg(120)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nOne step: UpdateMonsterSymbols, 8 party members' moves and ground, "
                "FindTalkTarget, CheckSymbolTouch\n");
    std::printf("%-12s %14s %14s\n", "symbols", "us per step", "frame share");
    for (const int count : kCounts) {
        const double seconds =
            reporter.Time("BM_FieldCharactersStep/" + std::to_string(count) + "/real_time");
        if (seconds > 0.0) {
            std::printf("%-12d %14.2f %13.3f%%\n", count, seconds * 1e6,
                        seconds / kFrameBudget * 100.0);
        }
    }
    return 0;
}
