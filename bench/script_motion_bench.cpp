// Characters moving under script control for one logic step on the sample
// field (its floor, its wall at x = 20, a door and a platform): half of them
// loop random walks over the open floor, half loop straight moves back and
// forth in the lane before the wall, stepped through both motion-process
// passes and the thread runner; every step follows the map's ground. The
// character test of every step against every other character is the
// quadratic part, so the step is timed at 32, 64 and 128 characters.
// Reports microseconds per step and the share of the 33.3 ms step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "host/system/crt_rand.h"
#include "null_global.h"
#include "support/sample_field.h"
#include "support/scenario_asm.h"

namespace {

constexpr double kStepUs = 1e6 / 30.0;
constexpr float kFakeSteps[3] = {33.0f, 33.0f, 34.0f};

// Random walks over the floor left of x = 0; straight moves of 6 units
// along x in the lane x 8-19 before the wall.
const char* const kRandomWalk = "top:\n"
                                "walk_random 254 -40000 -40000 0 40000 2000\n"
                                "goto top\n";
const char* const kBackAndForth = "top:\n"
                                  "move_by 254 6000 0 0 2000 0\n"
                                  "move_by 254 -6000 0 0 2000 0\n"
                                  "goto top\n";

void BM_ScriptMotionStep(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    NullGlobal field;
    if (!field.Start() || !sample_field::Load(*g_pGlobal)) {
        state.SkipWithError("the sample field did not load");
        return;
    }
    CGlobal& g = *g_pGlobal;
    std::vector<uint8_t> script = BuildScenarioFile({kRandomWalk, kBackAndForth});
    std::vector<ChrWork> chr(count);
    std::vector<ObjectWork> object(count);
    CScript& s = g.m_Script;
    s.m_apScript[0] = script.data();
    s.m_anScriptSize[0] = static_cast<uint32_t>(script.size());
    g.m_SaveData.m_Mode |= 0x80 | 0x100; // an event: no trigger test
    CSSaveData& save = g.m_SaveData;
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = object.data();
    save.m_ChrWorkNum = count;
    save.m_ObjectWorkNum = count;
    s.ClearThread(&save.m_SceneThread);
    CrtSrand(1);
    for (int i = 0; i < count; ++i) {
        const int row = i / 2;
        chr[i].m_nIndex = i;
        chr[i].m_fRadius = 0.5f;
        chr[i].m_afPos[0] = i % 2 == 0 ? -35.0f + 8.0f * static_cast<float>(row % 4) : 8.0f;
        chr[i].m_afPos[1] = -45.0f + 1.5f * static_cast<float>(row);
        object[i].m_pChrWork = &chr[i];
        object[i].ClearLinks();
        for (ScriptThread& thread : object[i].m_aThread) {
            s.ClearThread(&thread);
        }
        s.EventStart(&object[i].m_aThread[0], 0, i % 2, static_cast<uint16_t>(i), 0);
    }
    int step = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        g.m_Clock.m_fStep = kFakeSteps[step++ % 3];
        const auto start = std::chrono::steady_clock::now();
        s.RunProcesses(0);
        s.RunThreads();
        s.RunProcesses(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double us = seconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us_per_step"] = us;
    state.counters["share_of_step_%"] = 100.0 * us / kStepUs;
    save.m_ChrWork = nullptr;
    save.m_ObjectWork = nullptr;
    save.m_ChrWorkNum = 0;
    save.m_ObjectWorkNum = 0;
    s.m_apScript[0] = nullptr;
    s.m_anScriptSize[0] = 0;
    g.ReleaseMap(&g.m_Map);
}
BENCHMARK(BM_ScriptMotionStep)->Arg(32)->Arg(64)->Arg(128);

} // namespace
