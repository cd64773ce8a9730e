// The camp's equipment page on the sample data, headless on the OpenGL
// device, with a full inventory of 1,656 entries of which more than 256 fit
// the weapon slot: the slot list, the candidate list active (256 lines,
// the first weapon under the cursor) and the status window previewing it,
// which recomputes the member's status up to three times a draw. Times the
// game thread per frame (stepping and recording the windows) and the
// render thread's replay, and the game thread per candidate list build,
// against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iterator>

#include "camp_block.h"
#include "frame_time.h"
#include "game/main/camp/ccampmenu.h"
#include "game_data_root.h"
#include "list1_frame.h"

namespace {

// Weapons (7) for one entry in three, body, accessory and other slots'
// items and consumables for the rest.
constexpr uint8_t kTypes[] = {7, 11, 14, 7, 12, 13, 7, 19, 14};

// The sample data root with the full item tables, the game data started as
// the run starts it and a new game's party (characters 0-3).
class EquipRoot {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_game.Start(state, m_tables.files)) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        m_tables.Fill(g.m_SaveData);
        g.m_ItemProc.RecalcAllStatus();
        return true;
    }

private:
    const FullItemTables m_tables{kTypes, std::size(kTypes)};
    GameDataRoot m_game;
};

// The equipment page of the first member with the weapon candidates open
// and the first weapon under the cursor.
bool OpenCandidates(benchmark::State& state, CCampMenu& camp)
{
    camp.OpenEquipPage();
    camp.m_wSubPage = CCampMenu::kSubEquipItems;
    camp.OpenEquipItemList();
    CCampEquipItemMenu& list = camp.m_EquipItemMenu;
    if (list.m_ == nullptr || list.m_->m_nLineCount < 256) {
        state.SkipWithError("the candidate list does not hold 256 lines");
        return false;
    }
    list.m_->m_nCursor = 1;
    return true;
}

void BM_CampEquipCandidatesFrame(benchmark::State& state)
{
    EquipRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CampBlock block(g);
    if (!block.Ready() || !OpenCandidates(state, block.Camp())) {
        return;
    }
    block.Settle();
    TimeList1Frames(
        state, g.m_Window, [] {}, [&] { g.m_Clock.Step(0); }, [&] { g.DrawWindowList(); });
    std::printf("equipment candidates: game thread %.3f ms, render thread %.3f ms a frame "
                "(budget %.1f ms)\n",
                state.counters["game_ms_per_frame"].value,
                state.counters["render_ms_per_frame"].value, kFrameBudgetMs);
}
BENCHMARK(BM_CampEquipCandidatesFrame)->Unit(benchmark::kMillisecond);

void BM_CampEquipBuildList(benchmark::State& state)
{
    EquipRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CampBlock block(g);
    if (!block.Ready() || !OpenCandidates(state, block.Camp())) {
        return;
    }
    CCampEquipItemMenu& list = block.Camp().m_EquipItemMenu;
    const uint16_t chr = block.Camp().SelectedChrId();
    TimeAgainstFrame(state, "equipment candidate list build, 256 of 1,656 entries",
                     [&] { list.BuildList(chr, 0); });
    state.counters["lines"] = list.m_->m_nLineCount;
}
BENCHMARK(BM_CampEquipBuildList)->Unit(benchmark::kMillisecond);

} // namespace
