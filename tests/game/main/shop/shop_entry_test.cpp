/*
 * Opens shops by their index in a small table, with key presses given by number, and checks the
 * answer, the log and what remains in memory. A probe window is put on the window list for the
 * length of each run and notes at every step which states and windows exist, since they are gone
 * by the time the shop returns. A test writes its table first, runs the shop, reads the probe and
 * the log, and ends by making sure that the shop, its table and the Vyrite window were all
 * released.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "game/main/shop/cmyvyritewindow.h"
#include "shop_fixture.h"
#include "system/log_capture.h"

namespace {

// Notes, every step, the shop's states (current and previous), whether the shop and its Vyrite
// window exist, and the top menu's cursor while it runs.
struct ShopProbe : CRedraw {
    // The base's work pointer aims at the probe's own member, so the probe must stay in place
    // while it is on the window list.
    ShopProbe() { m_ = &work; }
    void Update() override
    {
        const CGlobal& g = *g_pGlobal;
        // This is noted before the early return, so a Vyrite window would be seen even with no
        // shop object. The flags hold once set and go back only in Reset.
        vyrite = vyrite || CMyVyriteWindow::s_pShopWindow != nullptr;
        const CShopMenu* shop = g.m_pShopMenu;
        if (shop == nullptr) {
            return;
        }
        ++shopSteps;
        states.insert(shop->m_bState);
        states.insert(shop->m_bPrevState);
        topMenu = topMenu || shop->m_TopMenu.m_ != nullptr;
        nameShown = nameShown || shop->m_NameWindow.m_ != nullptr;
        if (shop->m_TopMenu.m_ != nullptr) {
            // The last value stays after the menu has closed, which lets a test read where the
            // cursor stood when the shop ended.
            cursor = shop->m_TopMenu.m_->m_nCursor;
        }
    }
    void Reset()
    {
        states.clear();
        shopSteps = 0;
        cursor = -1;
        vyrite = false;
        topMenu = false;
        nameShown = false;
    }
    CWindowWork work{};
    std::set<int> states;
    int shopSteps = 0;
    int cursor = -1;
    bool vyrite = false;
    bool topMenu = false;
    bool nameShown = false;
};

class ShopEntry : public ShopTest {
protected:
    int Run(int shop, std::map<int, int> keys = {}, int limit = 400)
    {
        // The probe is shared by all runs of a test, so without the reset a second run could pass
        // on what the first one saw. It is on the list only during the run.
        m_probe.Reset();
        m_g->AddWindow(&m_probe, 0, 0);
        const int result = RunShop(shop, std::move(keys), limit);
        m_g->RemoveWindow(&m_probe);
        return result;
    }
    void ExpectNothingLeft() const
    {
        EXPECT_EQ(m_g->m_pShopMenu, nullptr);
        EXPECT_EQ(CMyVyriteWindow::s_pShopWindow, nullptr);
        EXPECT_EQ(LiveBlocks("CShopMenu"), 0);
        EXPECT_EQ(LiveBlocks("t_shop"), 0);
        EXPECT_EQ(LiveBlocks("MyVyrite"), 0);
    }

    ShopProbe m_probe;
};

// Tests pass the place in this list, not the number in the row: Run(3) opens shop 250. Place 5 has
// no shop, which gives the table an offset of 0.
const std::vector<ShopRow> kShops = {
    MakeShop(1, 1, {7, 40}, "Bracer Goods"),
    MakeShop(2, 4, {}, "Nobody"),
    MakeShop(3, 7, {40}, "Trader"),
    MakeShop(250, 2, {40}, "Closed Goods"),
    MakeShop(5, 5, {105}, "Workshop"),
    NoShop(),
    MakeShop(7, 3, {}, "Inn"),
};

TEST_F(ShopEntry, RefusedShopsLogTheirNumberAnswer0AndChangeNothing)
{
    struct Case {
        const char* what;
        std::string bytes;
        int shop;
        const char* logged;
    };
    // The byte at record + 2 is the kind and the one at record + 3 the length of the item list.
    // Changing one byte in a good table keeps everything else valid, so only that check can refuse
    // the shop.
    std::string kindNine = WriteShopTable(kShops);
    kindNine[ShopPlaces(kShops)[0].record + 2] = 9;
    std::string listPast = WriteShopTable(kShops);
    listPast[ShopPlaces(kShops)[0].record + 3] = static_cast<char>(200);
    const Case cases[] = {
        {"offset 0", WriteShopTable(kShops), 5, "shop 5 is not in the table"},
        {"past the offset table", WriteShopTable(kShops), 90, "shop 90 has no word"},
        {"kind 9", kindNine, 0, "shop 0 has kind 9"},
        {"list past the end", listPast, 0, "shop 0's list of 200 items"},
        {"missing file", "", 0, "t_shop._dt is missing"},
    };
    m_g->m_SaveData.m_Money = 1234;
    const stItemEntry first = m_g->m_SaveData.m_Inventory[0];
    for (const Case& c : cases) {
        // The file of the previous case is removed first; the last case writes none and so finds
        // the table missing.
        std::remove((m_temp.m_dataDir + "/text/t_shop._dt").c_str());
        if (!c.bytes.empty()) {
            WriteTableBytes(c.bytes);
        }
        EXPECT_EQ(Run(c.shop), 0) << c.what;
        EXPECT_NE(m_shopLog.find(c.logged), std::string::npos) << c.what << ": " << m_shopLog;
        EXPECT_EQ(m_probe.shopSteps, 0) << c.what << ": no shop screen ran";
        ExpectNothingLeft();
    }
    EXPECT_EQ(m_g->m_SaveData.m_Money, 1234);
    EXPECT_EQ(std::memcmp(&m_g->m_SaveData.m_Inventory[0], &first, sizeof(first)), 0);
}

TEST_F(ShopEntry, Kind4BuildsAndReleasesTheShopShowsNothingAndAnswers1)
{
    WriteTable(kShops);
    EXPECT_EQ(Run(1), 1);
    EXPECT_FALSE(m_probe.nameShown);
    EXPECT_FALSE(m_probe.topMenu);
    // A shop that shows nothing still answers 1, unlike a refused one, and leaves no refusal in
    // the log.
    EXPECT_EQ(m_shopLog.find("not opened"), std::string::npos) << m_shopLog;
    ExpectNothingLeft();
}

TEST_F(ShopEntry, AnInnRunsItsTopMenuUntilCancel)
{
    WriteTable(kShops);
    EXPECT_EQ(Run(6, {{40, kCancel}}), 1) << m_shopLog;
    EXPECT_TRUE(m_probe.topMenu);
    EXPECT_TRUE(m_probe.vyrite);
    ExpectNothingLeft();
}

TEST_F(ShopEntry, QuittingDuringTheStillFramesAnswers0WithoutAShop)
{
    // No table: a shop object that were built would log its missing table.
    int result = -99;
    m_shopLog = Capture([&] {
                    RunInFrame([&](CGlobal& g) {
                        // The quit flag is up only around the call and is lowered again before the
                        // frame goes on. The result starts at -99, so a 0 must have come from
                        // ShopMenu.
                        g.m_Window.m_quit = 1;
                        result = g.ShopMenu(0, -1);
                        g.m_Window.m_quit = 0;
                    });
                }).log;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_shopLog.find("is missing"), std::string::npos) << m_shopLog;
    ExpectNothingLeft();
}

TEST_F(ShopEntry, AGoodsShopRunsItsTopMenuUntilCancelAndFreesTheVyriteWindowEachTime)
{
    WriteTable(kShops);
    EXPECT_EQ(Run(0, {{40, kCancel}}), 1) << m_shopLog;
    EXPECT_TRUE(m_probe.topMenu);
    EXPECT_TRUE(m_probe.vyrite) << "the Vyrite window exists while the shop runs";
    ExpectNothingLeft();
    EXPECT_EQ(Run(0, {{40, kCancel}}), 1) << m_shopLog;
    EXPECT_TRUE(m_probe.vyrite) << "a second shop allocates it anew";
    ExpectNothingLeft();
}

TEST_F(ShopEntry, LeavingTheSellListReturnsToTheTopMenuOnItsOwnEntryAndEndLeaves)
{
    WriteTable(kShops);
    // Down to sell, decide, cancel the sell list: the top menu comes back on
    // entry 1; then down three times to End and decide.
    const int result = Run(0, {{40, kDown},
                               {44, kDecide},
                               {90, kCancel},
                               {140, kDown},
                               {144, kDown},
                               {148, kDown},
                               {152, kDecide}});
    EXPECT_EQ(result, 1) << m_shopLog;
    EXPECT_EQ(m_probe.states, (std::set<int>{CShopMenu::kStateTop, CShopMenu::kStateSell}));
    // The menu came back on entry 1, and three Downs lead to 4, the End entry. Had it come back on
    // entry 0, the cursor would have stopped at 3.
    EXPECT_EQ(m_probe.cursor, 4);
    ExpectNothingLeft();
}

TEST_F(ShopEntry, Shop250RefusesTheMiddleEntriesOfItsTopMenu)
{
    WriteTable(kShops);
    // Decide on sell (refused): nothing runs; cancel leaves.
    EXPECT_EQ(Run(3, {{40, kDown}, {44, kDecide}, {60, kCancel}}), 1) << m_shopLog;
    // The sell state never appears, so the later cancel was taken by the top menu itself.
    EXPECT_EQ(m_probe.states, (std::set<int>{CShopMenu::kStateTop}));
    ExpectNothingLeft();
}

TEST_F(ShopEntry, TheTradeCounterRunsItsGoodsListAtOnceAndEndsTheShop)
{
    WriteTable(kShops);
    EXPECT_EQ(Run(2, {{40, kCancel}}), 1) << m_shopLog;
    EXPECT_TRUE(m_probe.states.count(CShopMenu::kStateTrade) == 1);
    // With no top menu to return to, the one cancel in the list ends the shop, and this counter
    // never creates the Vyrite window.
    EXPECT_FALSE(m_probe.topMenu);
    EXPECT_FALSE(m_probe.vyrite);
    ExpectNothingLeft();
}

} // namespace
