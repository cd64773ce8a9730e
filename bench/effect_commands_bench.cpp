// The effect play command in a frame of the thread runner: ten threads each
// play a written effect into their own script handle (killing the work the
// handle held), once with a 2,000 ms warp (30 steps of the new work at
// 66 ms) and once without. The effect is a root quad emitting a quad every
// 66 ms that lives 333 ms, so a warped work carries about five parts.
// Prints each frame's milliseconds and its share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame_time.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "null_global.h"
#include "support/eff_writer.h"
#include "support/scenario_asm.h"

namespace {

constexpr int kThreads = 10;
constexpr int kSlot = 3;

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
    child.vecKeys[0][0].min = {-1, 0, -1};
    child.vecKeys[0][0].max = {1, 1, 1};
    child.keyCounts = {1, 0, 0, 0, 1, 0};
    desc.tracks[1] = child;
    return WriteEff(desc);
}

// Function n plays into handle n, then waits for the next frame.
std::vector<std::string> Functions(uint32_t warp)
{
    std::vector<std::string> functions;
    for (int n = 0; n < kThreads; ++n) {
        functions.push_back("top:\nplay_effect " + std::to_string(kSlot) + " " + std::to_string(n) +
                            " 255 0 0 0 0 0 0 0 1000 1000 1000 255 0 0 0 " + std::to_string(warp) +
                            "\nwait_frame\ngoto top");
    }
    return functions;
}

void BM_PlayEffectFrame(benchmark::State& state)
{
    const auto warp = static_cast<uint32_t>(state.range(0));
    NullGlobal global;
    if (!global.Start()) {
        state.SkipWithError("the global object did not start");
        return;
    }
    CGlobal& g = *g_pGlobal;
    g.m_Window.SetDataRoot("./data/");
    std::filesystem::create_directories("data/effect/eff");
    std::ofstream("data/effect/eff/bench.eff", std::ios::binary) << Definition();
    CEffectMngr& fx = g.m_EffectMngr;
    fx.ReleaseAll();
    fx.Init();
    if (fx.LoadFromEffectDir(&fx.m_apSystem[kSlot], "eff/bench.eff", 0, 0, 1) != 1) {
        state.SkipWithError("the effect did not load");
        return;
    }
    std::vector<uint8_t> script = BuildScenarioFile(Functions(warp));
    std::vector<ChrWork> chr(kThreads);
    std::vector<ObjectWork> object(kThreads);
    CScript& s = g.m_Script;
    CSSaveData& save = g.m_SaveData;
    s.m_apScript[0] = script.data();
    s.m_anScriptSize[0] = static_cast<uint32_t>(script.size());
    save.m_Mode |= 0x80 | 0x100; // an event: no trigger test
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = object.data();
    save.m_ChrWorkNum = kThreads;
    save.m_ObjectWorkNum = kThreads;
    s.ClearThread(&save.m_SceneThread);
    for (int i = 0; i < kThreads; ++i) {
        object[i].m_pChrWork = &chr[i];
        object[i].ClearLinks();
        for (ScriptThread& thread : object[i].m_aThread) {
            s.ClearThread(&thread);
        }
        s.EventStart(&object[i].m_aThread[0], 0, i, static_cast<uint16_t>(i), 0);
    }
    g.m_Clock.m_fStep = 33.0f;
    const std::string what = "ten plays, warp " + std::to_string(warp) + " ms";
    TimeAgainstFrame(state, what.c_str(), [&] { s.RunThreads(); });
    state.counters["share_of_step_%"] = 100.0 * state.counters["ms"] / kFrameBudgetMs;
    for (CBattleEffect*& handle : fx.m_apScriptWork) {
        fx.KillEffect(&handle);
    }
    fx.ReleaseAll();
    fx.RunDeferredRelease();
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
    s.m_apScript[0] = nullptr;
    s.m_anScriptSize[0] = 0;
}
BENCHMARK(BM_PlayEffectFrame)->Arg(0)->Arg(2000);

} // namespace
