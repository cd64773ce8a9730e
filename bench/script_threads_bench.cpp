// A full scene's scripts for one logic step: the scene thread and the four
// threads of 128 characters, each looping over work arithmetic, a condition,
// a flag and a frame wait, stepped through the thread runner and both
// motion-process passes. Reports microseconds and commands per step and the
// share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bare_global.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/scenario_asm.h"

namespace {

constexpr int kCharacters = CScript::kSceneCharacters;
constexpr double kStepUs = 1e6 / 30.0;
// Commands each thread runs per step once looping: goto top, set_work, if,
// the flag, goto next, wait_frame.
constexpr int kCommandsPerThread = 6;

const char* const kLoop = "top:\n"
                          "set_work 1 [w1 3 * 7 + 1000 %]\n"
                          "if [w1 500 <] high\n"
                          "clear_flag 10\n"
                          "goto next\n"
                          "high:\n"
                          "set_flag 10\n"
                          "goto next\n"
                          "next:\n"
                          "wait_frame\n"
                          "goto top\n";

struct Scene {
    CGlobal* global = nullptr;
    std::vector<uint8_t> script;
    std::vector<ChrWork> chr = std::vector<ChrWork>(kCharacters);
    std::vector<ObjectWork> object = std::vector<ObjectWork>(kCharacters);
};

Scene& MakeScene()
{
    static Scene s_scene;
    if (s_scene.global != nullptr) {
        return s_scene;
    }
    s_scene.global = &BareGlobal();
    s_scene.script = BuildScenarioFile({kLoop});
    CGlobal& g = *s_scene.global;
    g.m_Script.m_apScript[0] = s_scene.script.data();
    g.m_Script.m_anScriptSize[0] = static_cast<uint32_t>(s_scene.script.size());
    g.m_Clock.m_fStep = 33.0f;
    g.m_SaveData.m_Mode |= 0x80 | 0x100; // an event: no trigger test
    CSSaveData& save = g.m_SaveData;
    save.m_ChrWork = s_scene.chr.data();
    save.m_ObjectWork = s_scene.object.data();
    save.m_ChrWorkNum = kCharacters;
    save.m_ObjectWorkNum = kCharacters;
    g.m_Script.EventStart(&save.m_SceneThread, 0, 0, CScript::kNoActor, 0);
    for (int i = 0; i < kCharacters; ++i) {
        s_scene.object[i].m_pChrWork = &s_scene.chr[i];
        s_scene.object[i].ClearLinks();
        for (ScriptThread& thread : s_scene.object[i].m_aThread) {
            g.m_Script.EventStart(&thread, 0, 0, static_cast<uint16_t>(i), 0);
        }
    }
    return s_scene;
}

void BM_ScriptSceneStep(benchmark::State& state)
{
    CScript& script = MakeScene().global->m_Script;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        script.RunProcesses(0);
        script.RunThreads();
        script.RunProcesses(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["commands_per_step"] = kCommandsPerThread * (1 + 4 * kCharacters);
    state.counters["share_of_step_%"] = 100.0 * us / kStepUs;
}
BENCHMARK(BM_ScriptSceneStep);

} // namespace
