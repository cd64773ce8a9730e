// The trigger test of one logic step on a scene with 64 event triggers and
// 32 exits, all boxes the leader stands beside: inside every radius, outside
// every box, so each record runs the whole test and none starts anything.
// Reports microseconds per step and the share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bare_global.h"
#include "game/scenario/cscript.h"
#include "game/scenario/stentry.h"
#include "support/scn_file_builder.h"

namespace {

constexpr int kTriggers = 64;
constexpr int kExits = 32;
constexpr double kStepUs = 1e6 / 30.0;

struct Scene {
    CGlobal* global = nullptr;
    std::vector<uint8_t> script;
    std::vector<STEntry> exits = std::vector<STEntry>(kExits);
    std::vector<ChrWork> chr = std::vector<ChrWork>(8);
    std::vector<ObjectWork> object = std::vector<ObjectWork>(8);
};

// A 2 x 4 box exit at the origin, 3 tall.
STEntry BoxExit()
{
    STEntry e{};
    e.m_fRadius2 = 5.0f;
    e.m_fHeight = 3.0f;
    e.m_nTargetFile = 0x21530010;
    const CMatrix boxToWorld = MakeScaleMatrix(2.0f, 4.0f, 3.0f);
    e.m_mWorldToBox = MatrixInverse(boxToWorld);
    return e;
}

Scene& MakeScene()
{
    static Scene s_scene;
    if (s_scene.global != nullptr) {
        return s_scene;
    }
    s_scene.global = &BareGlobal();
    ScnFileBuilder builder;
    builder.Function({0x00});
    for (int i = 0; i < kTriggers; ++i) {
        builder.triggers.push_back(BoxTrigger({0, 0, 0}, 2.0f, 4.0f, 0.0f));
    }
    s_scene.script = builder.Build();
    CGlobal& g = *s_scene.global;
    CScript& script = g.m_Script;
    script.BindGlobal();
    script.ClearJumpTable(&script.m_ExitJump, &script);
    script.m_apScript[0] = s_scene.script.data();
    script.m_anScriptSize[0] = static_cast<uint32_t>(s_scene.script.size());
    for (STEntry& e : s_scene.exits) {
        e = BoxExit();
    }
    script.m_pEntryTable = s_scene.exits.data();
    script.m_wEntryNum = kExits;
    g.m_Clock.m_fStep = 33.0f;
    CSSaveData& save = g.m_SaveData;
    save.m_ChrWork = s_scene.chr.data();
    save.m_ObjectWork = s_scene.object.data();
    save.m_ChrWorkNum = 8;
    save.m_ObjectWorkNum = 8;
    save.m_btLastTrigger = CScript::kNone;
    save.m_btLastExit = CScript::kNone;
    s_scene.chr[0].m_afPos[0] = 1.5f; // beside every box, inside every radius
    return s_scene;
}

void BM_CheckTriggers(benchmark::State& state)
{
    Scene& scene = MakeScene();
    CScript& script = scene.global->m_Script;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        script.CheckTriggers();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (scene.global->m_SaveData.m_SceneThread.m_bActive != 0) {
        state.SkipWithError("a trigger started: the leader was meant to stand outside them all");
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["records"] = kTriggers + kExits;
    state.counters["share_of_step_%"] = 100.0 * us / kStepUs;
}
BENCHMARK(BM_CheckTriggers);

} // namespace
