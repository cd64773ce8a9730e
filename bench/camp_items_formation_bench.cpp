// The camp's item page and formation page on the sample data, headless on
// the OpenGL device. The item list is rebuilt on each of its seven tabs
// from a full inventory of 1,656 entries in a shuffled order (each build
// sorts the inventory first, as a tab change and an item use do): the game
// thread's milliseconds per build. The formation page shows its battle
// layout over the sample field, whose party's attack members are drawn as
// four animated walking sprites: game-thread and render-thread
// milliseconds per frame. Both against the 33.3 ms budget of a 30 Hz step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <new>

#include "field_on_gl.h"
#include "frame_time.h"
#include "game/main/camp/ccampmenu.h"
#include "gl_play_root.h"
#include "list1_frame.h"
#include "support/item_table_writers.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kEntries = CSSaveData::kInventoryEntries;
constexpr int kSettleSteps = 30;
// The types the seven tabs list, and one no tab lists (17).
constexpr uint8_t kTypes[] = {1, 4, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// Item tables of 1,656 items, ids 1-99 and 200-999 in "t_item" and ids
// from 1000 in "t_item2", of every listed type, and their ids in a fixed
// shuffle.
struct FullTables {
    FullTables()
    {
        ItemTableWriter first(10, 0);
        ItemTableWriter second(8, 1000);
        int n = 0;
        for (int id = 1; n < kEntries; ++id) {
            if (id >= 100 && id < 200) {
                continue; // quartz ids
            }
            ItemData item{};
            item.id = static_cast<uint16_t>(id);
            item.type = kTypes[static_cast<size_t>(id) % std::size(kTypes)];
            item.flags = static_cast<uint8_t>(id % 3 == 0 ? 0x00 : 0x06);
            item.stackLimit = 99;
            item.sortKey = static_cast<uint8_t>(id * 7);
            (id < 1000 ? first : second).Set(item);
            ids[n++] = static_cast<uint16_t>(id);
        }
        for (int i = kEntries - 1; i > 0; --i) {
            std::swap(ids[i], ids[(i * 7919 + 13) % (i + 1)]);
        }
        files = {{"text/t_item._dt", first.Bytes()}, {"text/t_item2._dt", second.Bytes()}};
    }
    uint16_t ids[kEntries] = {};
    std::vector<std::pair<std::string, std::string>> files;
};

// A camp block as the camp menu opens it on the sample data: its sheets
// and faces read, the party list built, no page open.
class CampBlock {
public:
    explicit CampBlock(CGlobal& g) : m_g(g)
    {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
        m_camp = new (m_block) CCampMenu();
        g.m_pCampMenu = m_camp;
        CCampMenu& camp = *m_camp;
        camp.m_pGlobal = &g;
        (void)camp.Init(&g.m_Window);
        camp.ClearPartyList();
        camp.BuildPartyList();
        camp.m_nCampTex = g.LoadDataSheet("etc/camp00.itp");
        camp.m_nStatusTex = g.LoadDataSheet("etc/c_status.itp");
        camp.m_nIconTex = g.LoadDataSheet("etc/c_icon2.itp");
        for (int i = 0; i < CCampMenu::kPages; ++i) {
            camp.m_awPageTable[i] = static_cast<uint16_t>(i);
        }
        g.AddWindow(&camp, 1, 1);
        g.SetupHelpWindow();
        g.AddWindow(&g.m_InfoWindow, 0, 0);
        g.m_InfoWindow.Open(0);
        camp.Open(0);
    }
    ~CampBlock()
    {
        m_g.RemoveAllWindows();
        m_camp->DestroyWindows();
        m_g.ReleaseCampTextures();
        m_g.m_pCampMenu = nullptr;
        m_camp->~CCampMenu();
        CPU::Del(m_block);
        SetDebugPrintMute(nullptr, nullptr);
    }
    bool Ready() const { return m_camp->m_nCampTex >= 0 && m_camp->m_nStatusTex >= 0; }
    void Settle()
    {
        for (int i = 0; i < kSettleSteps; ++i) {
            m_g.m_Clock.Step(0);
            m_g.DrawWindowList();
        }
    }
    CCampMenu& Camp() { return *m_camp; }

private:
    CGlobal& m_g;
    void* m_block = nullptr;
    CCampMenu* m_camp = nullptr;
};

void BM_CampItemListEveryTab(benchmark::State& state)
{
    const FullTables tables;
    GlPlayRoot root;
    if (!root.Start(state, tables.files)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    g.m_ItemProc.Init(g.m_Window);
    const auto fill = [&] {
        for (int i = 0; i < kEntries; ++i) {
            g.m_SaveData.m_Inventory[i] = {tables.ids[i], static_cast<uint16_t>(1 + i % 9)};
        }
    };
    fill();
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
            fill();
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
