// A broken action script that jumps back to a load which cannot succeed: a
// character texture or an effect that is not on the data root, or the
// restore of the positions saved before the action. The loop runs in one
// sub-step until the thread's instruction budget is spent and the thread
// ends. Reports the time of one run, to set against the 33.3 ms logic step.
#include "bench_script_loop.h"

namespace {

void RunLoop(benchmark::State& state, const char* loop)
{
    CBattle& battle = ScriptLoopBattle(nullptr, loop);
    if (RunScriptLoop(state, battle)) {
        state.counters["frame_ms"] = kScriptLoopStepMs;
    }
}

void BM_LoadAbsentChrTexLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_load_chr_tex 9 0x00054321 255\ncas_jump top");
}
BENCHMARK(BM_LoadAbsentChrTexLoop)->Unit(benchmark::kMillisecond);

void BM_LoadAbsentEffectLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_effect_load 256 \"eff/absent.eff\"\ncas_jump top");
}
BENCHMARK(BM_LoadAbsentEffectLoop)->Unit(benchmark::kMillisecond);

void BM_RestorePosLoop(benchmark::State& state)
{
    RunLoop(state, "top:\ncas_restore_pos 1\ncas_jump top");
}
BENCHMARK(BM_RestorePosLoop)->Unit(benchmark::kMillisecond);

} // namespace
