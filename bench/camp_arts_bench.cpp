// The camp's arts page on the sample data, headless on the OpenGL device,
// with arts tables of 80 attacks that earth points grant and every slot of
// the leader open, the sample earth quartz in the centre slot: the arts list
// with its preview held (the preview rebuilds the leader's arts list every
// draw and packs the 80 names into columns), and the corvane slot menu with
// the element point window and the quartz list previewing a quartz (the
// point window sums its 6 x 7 totals every draw). Times the game thread per
// frame (stepping and recording the windows) and the render thread's
// replay against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "camp_block.h"
#include "frame_time.h"
#include "game/main/camp/ccampmenu.h"
#include "game/main/field/field_pad_roles.h"
#include "game_data_root.h"
#include "list1_frame.h"
#include "support/item_table_writers.h"
#include "support/sample_quartz.h"

namespace {

constexpr int kArts = CSSaveData::kArtsPerCharacter;
constexpr uint32_t kArtsListButton = 0x1;

// "t_magic" with kArts attacks of 20-letter names and "t_magqrt" granting
// each at one earth point, over the sample's own.
std::vector<std::pair<std::string, std::string>> FullArtsTables()
{
    MagicTableWriter magic;
    magic.Add(MagicData{}, "None", "");
    MagqrtWriter grants;
    for (int id = 1; id <= kArts; ++id) {
        MagicData art{};
        art.epCost = static_cast<uint16_t>(id);
        art.flags = 1;
        art.sortKey = static_cast<int16_t>((id * 37) % kArts);
        magic.Add(art, "Art " + std::string(16, static_cast<char>('A' + id % 26)), "");
        grants.Add(static_cast<uint16_t>(id), {1, 0, 0, 0, 0, 0, 0});
    }
    return {{"text/t_magic._dt", magic.Bytes()}, {"text/t_magqrt._dt", grants.Bytes()}};
}

// The sample data root with the full arts tables, the game data started as
// the run starts it and a new game's party (characters 0-3), the leader's
// slots all open with the earth quartz in the centre and the water quartz
// held.
class ArtsRoot {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_game.Start(state, FullArtsTables())) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        CItemProc& rules = g.m_ItemProc;
        for (stQuartzSlot& slot : g.m_SaveData.m_Quartz[0]) {
            slot.m_wLevel = 1;
        }
        if (rules.AddItem(sample_quartz::kEarthQuartz, 1) <= 0 ||
            rules.AddItem(sample_quartz::kWaterQuartz, 1) <= 0 ||
            rules.SetQuartz(0, sample_quartz::kEarthQuartz, 0) != 1) {
            state.SkipWithError("the sample quartz could not be set");
            return false;
        }
        rules.RecalcAllStatus();
        rules.BuildChrArtsList(0, nullptr);
        if (rules.CountChrArts(0) != kArts) {
            state.SkipWithError("the leader does not know every art");
            return false;
        }
        return true;
    }

private:
    GameDataRoot m_game;
};

// Times the camp's frames once its page has settled.
void TimeCampFrames(benchmark::State& state, CGlobal& g, CampBlock& block, const char* what)
{
    block.Settle();
    TimeList1Frames(
        state, g.m_Window, [] {}, [&] { g.m_Clock.Step(0); }, [&] { g.DrawWindowList(); });
    std::printf("%s: game thread %.3f ms, render thread %.3f ms a frame (budget %.1f ms)\n", what,
                state.counters["game_ms_per_frame"].value,
                state.counters["render_ms_per_frame"].value, kFrameBudgetMs);
}

void BM_CampArtsPreviewFrame(benchmark::State& state)
{
    ArtsRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CampBlock block(g);
    if (!block.Ready()) {
        state.SkipWithError("the camp sheets did not load");
        return;
    }
    CCampMenu& camp = block.Camp();
    camp.OpenArtsPage();
    camp.SetSubPage(CCampMenu::kSubArtsList, 0, 0);
    // The arts-list button held for the whole run: the preview draws.
    g.m_Pad.m_abHeld[field_pad::ButtonOf(kArtsListButton)] = 1;
    if (camp.m_MagicMenu.m_ == nullptr || camp.m_PreviewWnd.m_ == nullptr) {
        state.SkipWithError("the arts list did not open");
        return;
    }
    TimeCampFrames(state, g, block, "arts list with the preview held, 80 arts");
    state.counters["preview_shown"] = camp.m_bPreviewIdle == 0 ? 1 : 0;
}
BENCHMARK(BM_CampArtsPreviewFrame)->Unit(benchmark::kMillisecond);

void BM_CampSlotsPointWindowFrame(benchmark::State& state)
{
    ArtsRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CampBlock block(g);
    if (!block.Ready()) {
        state.SkipWithError("the camp sheets did not load");
        return;
    }
    CCampMenu& camp = block.Camp();
    camp.OpenArtsPage();
    camp.SetSubPage(CCampMenu::kSubCorvane, 0, 0);
    camp.SetSubPage(CCampMenu::kSubQuartzList, 1, 0);
    CCampQuartzMenu& list = camp.m_QuartzMenu;
    if (camp.m_CorvaneMenu.m_ == nullptr || camp.m_PointWindow.m_ == nullptr ||
        list.m_ == nullptr || list.m_->m_nLineCount < 2) {
        state.SkipWithError("the slot menu, the point window or the quartz list did not open");
        return;
    }
    // The water quartz under the cursor: the point window previews it.
    list.m_->m_nCursor = 1;
    TimeCampFrames(state, g, block, "slot menu with the point window previewing a quartz");
}
BENCHMARK(BM_CampSlotsPointWindowFrame)->Unit(benchmark::kMillisecond);

} // namespace
