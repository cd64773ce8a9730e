// The field of a new game on the sample map, headless on the OpenGL device
// at 960 x 544, with 30 characters: the party's eight members and 22 NPCs
// roaming the floor. Each frame runs two field logic steps (the game
// scene's calc hook: scripts, player control, characters, map update) and
// records the scene's 3D draw into display list 0 and its 2D draw into
// list 1 on the game thread; the render thread replays each list. The
// game thread's and the render thread's milliseconds and the commands a
// frame are printed against the 33.3 ms frame.
#include <benchmark/benchmark.h>

#include <string>

#include "field_on_gl.h"

namespace {

void BM_FieldFrame(benchmark::State& state)
{
    CCompass compass;
    FieldOnGl field;
    if (!field.Start(state, &compass)) {
        return;
    }
    TimeRecordAndReplay(
        state, "field frame, " + std::to_string(kFieldPartySlots + kFieldWalkers) + " characters",
        [&](double* record, double* replay, double* commands) {
            field.Frame(record, replay, commands);
        });
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace
