// The goods list of a shop at its busiest, on the sample data, headless on
// the OpenGL device, with a full inventory of 1,656 entries and a party of
// six: a weapon under the cursor opens a comparison window for each of the
// six party entries (four on the page, two waiting off it), an ingredient
// the cooking window listing the 32 known recipes of 8 ingredients each
// that use it. Times the game thread per frame (stepping and recording the
// windows) and the render thread's replay against the 33.3 ms budget of a
// 30 Hz step: with the weapon, with the ingredient, and with the cursor
// moving between them every frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camp_block.h"
#include "frame_time.h"
#include "game/main/shop/cshopmenu.h"
#include "game_data_root.h"
#include "list1_frame.h"
#include "support/shop_table_writer.h"
#include "system/debug_print.h"

namespace {

// Weapons (7) and ingredients (20) among equipment and consumables: item
// id n has type kTypes[n % 6].
constexpr uint8_t kTypes[] = {7, 20, 14, 11, 19, 12};
constexpr uint16_t kWeapon = 6;
constexpr uint16_t kIngredient = 7;
constexpr int kRecipes = 32;
constexpr int kPairs = 8;
constexpr int kPartyEntries = 6;
constexpr int32_t kInfoX = -3;
constexpr int32_t kInfoY = 162;

// The sample data root with the full item tables, a goods shop selling
// the weapon and the ingredient, and a cooking table whose 32 recipes all
// use the ingredient with seven other held items; the game data started as
// the run starts it and a new game's party of four plus two more entries.
class ShopRoot {
public:
    bool Start(benchmark::State& state)
    {
        std::vector<std::pair<std::string, std::string>> files = m_tables.files;
        files.emplace_back("text/t_shop._dt",
                           WriteShopTable({MakeShop(1, 1, {kWeapon, kIngredient}, "Goods")}));
        CookTableWriter cook;
        for (int r = 0; r < kRecipes; ++r) {
            std::vector<ItemCount> pairs = {{kIngredient, 1}};
            for (int k = 1; k < kPairs; ++k) {
                pairs.push_back({m_tables.ids[r * kPairs + k], 2});
            }
            const auto id = static_cast<uint16_t>(r + 1);
            cook.Add(CookTableWriter::Recipe(id, m_tables.ids[900 + r], pairs),
                     "recipe " + std::to_string(id));
        }
        files.emplace_back("text/t_cook._dt", cook.Bytes());
        if (!m_game.Start(state, files)) {
            return false;
        }
        CGlobal& g = *g_pGlobal;
        m_tables.Fill(g.m_SaveData);
        for (int i = 0; i < kPartyEntries; ++i) {
            g.m_SaveData.m_Party[i] = static_cast<uint16_t>(i);
        }
        for (uint16_t id = 1; id <= kRecipes; ++id) {
            g.m_SaveData.SetNoteFlag(id);
        }
        g.m_ItemProc.RecalcAllStatus();
        return true;
    }

private:
    const FullItemTables m_tables{kTypes, std::size(kTypes)};
    GameDataRoot m_game;
};

// A goods shop with its list open, as the Buy entry opens it. The log is
// muted while it lives.
class GoodsList {
public:
    explicit GoodsList(CGlobal& g) : m_g(g)
    {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        m_shop = std::make_unique<CShopMenu>();
        CShopMenu& shop = *m_shop;
        m_ready = shop.Setup(g) && shop.LoadShop(0) == 1;
        if (!m_ready) {
            return;
        }
        g.SetupHelpWindow();
        g.AddWindow(&g.m_InfoWindow, 0, 0);
        g.m_InfoWindow.Open(0);
        shop.SetState(CShopMenu::kStateBuy);
        shop.m_SubWindow.OpenForBuy(&shop, kInfoX, kInfoY);
        shop.OpenGoodsList();
        m_ready = shop.m_GoodsList.m_ != nullptr && shop.m_nEntryCount == kPartyEntries;
    }
    ~GoodsList()
    {
        m_g.RemoveAllWindows();
        m_shop->Release();
        SetDebugPrintMute(nullptr, nullptr);
    }
    GoodsList(const GoodsList&) = delete;
    GoodsList& operator=(const GoodsList&) = delete;

    bool Ready() const { return m_ready; }
    // Puts the cursor on line `row`, as the list's cursor callback does.
    void Point(int row)
    {
        m_shop->m_GoodsList.m_->m_nCursor = row;
        m_shop->OnGoodsCursor(row);
    }
    // The comparison windows shown and the cooking window's lines, so that
    // the figures say what the frames held.
    int ShownComparisonWindows() const
    {
        int n = 0;
        for (const CEquipCalcWindow& window : m_shop->m_EquipCalc) {
            n += (window.GetWorkFlags() & kWorkShown) != 0 ? 1 : 0;
        }
        return n;
    }
    int CookingLines() const { return m_shop->m_CookCalc.m_nLines; }
    // The windows stepped until their opening has settled.
    void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            m_g.m_Clock.Step(0);
            m_g.DrawWindowList();
        }
    }

private:
    CGlobal& m_g;
    std::unique_ptr<CShopMenu> m_shop;
    bool m_ready = false;
};

void Report(benchmark::State& state, const char* what)
{
    std::printf("%s: game thread %.3f ms, render thread %.3f ms a frame (budget %.1f ms)\n", what,
                state.counters["game_ms_per_frame"].value,
                state.counters["render_ms_per_frame"].value, kFrameBudgetMs);
}

// Frames of the goods list with the cursor on `rows` in turn, one a frame.
void GoodsFrames(benchmark::State& state, std::vector<int> rows, const char* what)
{
    ShopRoot root;
    if (!root.Start(state)) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    GoodsList list(g);
    if (!list.Ready()) {
        state.SkipWithError("the goods list or the party of six did not open");
        return;
    }
    for (int row : rows) {
        list.Point(row);
        list.Settle();
        if (row == 0) {
            state.counters["comparison_windows"] = list.ShownComparisonWindows();
        } else {
            state.counters["cooking_lines"] = list.CookingLines();
        }
    }
    list.Point(rows[0]);
    size_t next = 0;
    TimeList1Frames(
        state, g.m_Window, [] {},
        [&] {
            if (rows.size() > 1) {
                next = (next + 1) % rows.size();
                list.Point(rows[next]);
            }
            g.m_Clock.Step(0);
        },
        [&] { g.DrawWindowList(); });
    Report(state, what);
}

void BM_ShopGoodsSixComparisonWindows(benchmark::State& state)
{
    GoodsFrames(state, {0}, "goods list, six comparison windows");
}
BENCHMARK(BM_ShopGoodsSixComparisonWindows)->Unit(benchmark::kMillisecond);

void BM_ShopGoodsCookingWindow(benchmark::State& state)
{
    GoodsFrames(state, {1}, "goods list, cooking window of 32 recipes");
}
BENCHMARK(BM_ShopGoodsCookingWindow)->Unit(benchmark::kMillisecond);

void BM_ShopGoodsCursorMovingEveryFrame(benchmark::State& state)
{
    GoodsFrames(state, {0, 1}, "goods list, cursor between the weapon and the ingredient");
}
BENCHMARK(BM_ShopGoodsCursorMovingEveryFrame)->Unit(benchmark::kMillisecond);

} // namespace
