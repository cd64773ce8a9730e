// The field minimap's cost: field frames on the sample map (30 characters)
// with 20 treasure boxes placed, first without the minimap, then with the
// radar on (the leader wearing the box-revealing quartz, so that every box
// is a dot and the pulse ring runs). The radar's extra game-thread and
// render-thread milliseconds a frame are printed against the 33.3 ms frame
// (target: under 2 ms on the render thread).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "field_on_gl.h"

namespace {

constexpr int kBoxes = 20;
constexpr uint16_t kBoxQuartz = 173;

// 20 closed and opened boxes in a ring around the party's start, in place
// of the placement's objects for the benchmark's run.
class PlacedBoxes {
public:
    PlacedBoxes()
    {
        OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
        m_saved = ops.m_pObject;
        m_savedCount = ops.m_nObject;
        for (int i = 0; i < kBoxes; ++i) {
            stObject& box = m_boxes[i];
            std::snprintf(box.m_szName, sizeof(box.m_szName), "box_%02d", i);
            box.m_vPos =
                CVector(sample_scene::kStartX + static_cast<float>(i % 5) * 4.0f - 8.0f,
                        sample_scene::kStartY + static_cast<float>(i / 5) * 4.0f - 6.0f, 0.0f);
            box.m_vScale = CVector(1.0f, 1.0f, 1.0f);
            box.m_wFrame = static_cast<uint16_t>(i % 2 == 0 ? 0 : 20);
            box.m_mWorld.SetIdentity();
        }
        ops.m_pObject = m_boxes;
        ops.m_nObject = kBoxes;
    }
    ~PlacedBoxes()
    {
        OPSInfo& ops = g_pGlobal->m_Map.m_OPS;
        ops.m_pObject = m_saved;
        ops.m_nObject = m_savedCount;
    }

private:
    stObject m_boxes[kBoxes] = {};
    stObject* m_saved = nullptr;
    uint8_t m_savedCount = 0;
};

double g_offGameMs = 0.0;
double g_offRenderMs = 0.0;

void BM_FieldFrameMinimap(benchmark::State& state)
{
    const bool radar = state.range(0) != 0;
    CCompass compass;
    FieldOnGl field;
    if (!field.Start(state, radar ? &compass : nullptr)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    g.m_SaveData.m_Quartz[g.m_SaveData.m_Party[0]][0].m_wId = kBoxQuartz;
    PlacedBoxes boxes;
    if (radar) {
        compass.UpdateMode(1);
        for (int i = 0; i < 20; ++i) {
            field.Frame();
        }
        if (compass.m_bRadarState != CCompass::kShown) {
            state.SkipWithError("the radar did not come up");
            return;
        }
    }
    TimeRecordAndReplay(state, radar ? "field frame with the radar" : "field frame, no minimap",
                        [&](double* record, double* replay, double* commands) {
                            field.Frame(record, replay, commands);
                        });
    const double gameMs = state.counters["game ms"];
    const double renderMs = state.counters["render ms"];
    if (!radar) {
        g_offGameMs = gameMs;
        g_offRenderMs = renderMs;
        return;
    }
    std::printf("the radar's extra: game thread %.3f ms, render thread %.3f ms a frame "
                "(budget %.1f ms a frame, target under 2 ms on the render thread)\n",
                gameMs - g_offGameMs, renderMs - g_offRenderMs, kFrameBudgetMs);
}
BENCHMARK(BM_FieldFrameMinimap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace
