// The camp's item page and formation page on the sample data, headless on
// the OpenGL device. The item list is rebuilt on each of its seven tabs
// from a full inventory of 1,656 entries in a shuffled order (each build
// sorts the inventory first, as a tab change and an item use do): the game
// thread's milliseconds per build. The formation page shows its battle
// layout over the sample field, whose party's attack members are drawn as
// four animated walking sprites: game-thread and render-thread
// milliseconds per frame. Both against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iterator>

#include "camp_block.h"
#include "field_on_gl.h"
#include "frame_time.h"
#include "game/main/camp/ccampmenu.h"
#include "gl_play_root.h"
#include "list1_frame.h"

namespace {

// The types the seven tabs list, and one no tab lists (17).
constexpr uint8_t kTypes[] = {1, 4, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

void BM_CampItemListEveryTab(benchmark::State& state)
{
    const FullItemTables tables(kTypes, std::size(kTypes));
    GlPlayRoot root;
    if (!root.Start(state, tables.files)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    g.m_ItemProc.Init(g.m_Window);
    tables.Fill(g.m_SaveData);
    {
        CampBlock block(g);
        if (!block.Ready()) {
            state.SkipWithError("the sample camp sheets were not read");
            return;
        }
        CCampItemMenu& list = block.Camp().m_ItemMenu;
        list.Setup(&block.Camp());
        if (list.m_ == nullptr || list.m_->m_nLineCount < 2) {
            state.SkipWithError("the item list was not built");
            return;
        }
        double seconds = 0.0;
        int64_t builds = 0;
        for (auto _ : state) {
            state.PauseTiming();
            tables.Fill(g.m_SaveData);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            for (int tab = 0; tab < CCampItemMenu::kTabs; ++tab) {
                list.m_->m_nTab = static_cast<int16_t>(tab);
                list.BuildList();
            }
            seconds += Since(start);
            builds += CCampItemMenu::kTabs;
            benchmark::DoNotOptimize(list.m_->m_nLineCount);
        }
        const double ms = builds > 0 ? seconds * 1e3 / static_cast<double>(builds) : 0.0;
        state.counters["ms per build"] = ms;
        std::printf("item list build, 1,656 entries: game thread %.3f ms a build (budget %.1f ms "
                    "a frame)\n",
                    ms, kFrameBudgetMs);
        list.Close();
    }
    g.m_ItemProc.Release();
}
BENCHMARK(BM_CampItemListEveryTab)->Unit(benchmark::kMillisecond);

void BM_CampFormationBattleFrame(benchmark::State& state)
{
    FieldOnGl field;
    if (!field.Start(state, nullptr)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CampBlock block(g);
    if (!block.Ready()) {
        state.SkipWithError("the sample camp sheets were not read");
        return;
    }
    CCampMenu& camp = block.Camp();
    camp.OpenFormation();
    camp.m_Formation.ChangeTab(1, 0);
    if (camp.m_Formation.m_ == nullptr) {
        state.SkipWithError("the formation did not open");
        return;
    }
    camp.m_Formation.m_->m_nTab = 1;
    block.Settle();
    TimeList1Frames(
        state, g.m_Window, [] {},
        [&] {
            g.m_Clock.Step();
            g.m_Clock.Advance();
        },
        [&] { g.DrawWindowList(); });
    std::printf("formation battle tab: game thread %.3f ms, render thread %.3f ms a frame (budget "
                "%.1f ms)\n",
                state.counters["game_ms_per_frame"].value,
                state.counters["render_ms_per_frame"].value, kFrameBudgetMs);
    camp.CloseFormation();
}
BENCHMARK(BM_CampFormationBattleFrame)->Unit(benchmark::kMillisecond);

} // namespace
