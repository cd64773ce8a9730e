// One frame of the town map at zoom 2 on the sample data root: the town
// picture in its four strips, 65 place labels in view (the sample's two
// two-byte town names, each outlined: four outline passes and the text), the
// player's marker and the header. The
// game thread steps the clock and records the window list into the 2D list;
// the render thread replays it on the OpenGL device (headless). Reports
// game-thread and render-thread milliseconds per frame against the 33.3 ms
// budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/main/fieldmap/cworldmap.h"
#include "gl_play_root.h"
#include "list1_frame.h"
#include "support/world_table_writer.h"
#include "system/debug_print.h"

namespace {

constexpr int kLabels = stWorldLabels::kMaxLabels;
constexpr int kColumns = 13;
constexpr uint32_t kHere = 0x21530000;
// The outlined label styles.
constexpr uint16_t kOutlined[4] = {0, 1, 3, 4};

// 65 labels in a 13 x 5 grid inside the view of zoom 2 around the
// picture's centre (texels 136-376 x 114-250), the last one the marker's.
std::string LabelTable()
{
    std::vector<WorldLabelRow> rows;
    for (int i = 0; i < kLabels; ++i) {
        WorldLabelRow row;
        row.x = static_cast<uint16_t>(150 + 17 * (i % kColumns));
        row.y = static_cast<uint16_t>(125 + 25 * (i / kColumns));
        row.town = static_cast<uint16_t>(1 + i % 2);
        row.type = kOutlined[i % 4];
        if (i == kLabels - 1) {
            row.scenes = {kHere};
        }
        rows.push_back(row);
    }
    return WriteWorldTable(rows);
}

void BM_TownMapZoom2Frame(benchmark::State& state)
{
    GlPlayRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    // The font and the item tables with the town names, as the game's
    // start-up loads them.
    if (g.m_Font.Load(&g.m_Window, "./data/system/pspfont.dat", &g.m_nTexSFont) != 1) {
        state.SkipWithError("no font");
        return;
    }
    g.m_ItemProc.Init(g.m_Window);
    std::string table = LabelTable();
    g.m_pTWorld = table.data();
    g.m_nTWorldBytes = static_cast<int32_t>(table.size());
    g.m_SaveData.m_MapNo = static_cast<int32_t>(kHere);
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    CWorldMap map;
    map.Init(&g.m_Window);
    map.CollectLabels();
    map.Open(0, 0, 8.0f, 0);
    map.m_fLabelAlpha = 255.0f;
    // Zoomed in: the ease at its end, the view on the picture's centre.
    map.m_nZoomDir = 1;
    map.m_fZoomPhase = 1.0f;
    map.SetCentre(CWorldMap::kPictureCentreX, CWorldMap::kPictureCentreY);
    for (int i = 0; i < 30; ++i) {
        g.m_Clock.Step(0);
        map.UpdateZoom(0);
    }
    if (map.m_Labels.count != kLabels || map.m_fZoom != 2.0f || map.m_nPictureTex < 0 ||
        g.m_ItemProc.GetTownName(1) == nullptr) {
        state.SkipWithError("the town map did not open with its labels and names at zoom 2");
    } else {
        TimeList1Frames(
            state, g.m_Window, [] {}, [&] { g.m_Clock.Step(0); }, [&] { g.DrawWindowList(); });
    }
    g.RemoveAllWindows();
    map.Destroy();
    SetDebugPrintMute(nullptr, nullptr);
    g.m_pTWorld = nullptr;
    g.m_nTWorldBytes = 0;
    g.m_ItemProc.Release();
    g.m_Font.Release();
}
BENCHMARK(BM_TownMapZoom2Frame)->Unit(benchmark::kMillisecond);

} // namespace
