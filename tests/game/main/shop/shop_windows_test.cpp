/*
 * Checks the windows of the shop menu: the top menu's entries, the help line, the name plate, the
 * title tab and the name window's fade. Most tests take a menu from LooseShop with one row of
 * kShops loaded, call a single setup or update step directly, and compare the fields it leaves
 * behind. The help handlers are static and reach the open menu through the global object, so they
 * are run against a shop that was set up first.
 */
#include <gtest/gtest.h>

#include <string>

#include "shop_fixture.h"

namespace {

class ShopWindows : public ShopTest {};

// Tests pick these by index. Rows 0 and 1 share id 250, which limits the menu, while row 2 has an
// ordinary id and gets every entry.
const std::vector<ShopRow> kShops = {
    MakeShop(250, 1, {}, "Closed"),
    MakeShop(250, 3, {}, "Closed Inn"),
    MakeShop(7, 5, {}, "Workshop"),
};

TEST_F(ShopWindows, Shop250EnablesOnlyTheFirstAndLastOfFiveAndTheFirstOfThree)
{
    CShopMenu& shop = LooseShop(kShops, 0);
    shop.m_TopMenu.SetupGoods(shop, 0);
    // Points into the live flags, so the later checks see what each following setup wrote. The
    // last one shows that entries 1 to 3, switched off for shop 250, are switched on again for
    // shop 7.
    const uint8_t* enable = m_g->m_aMenuEnable[1];
    EXPECT_EQ(std::vector<int>(enable, enable + 5), (std::vector<int>{1, 0, 0, 0, 1}));
    EXPECT_EQ(shop.m_TopMenu.m_adwValue[2], 0xF0000000u);
    ASSERT_EQ(shop.LoadShop(1), 1);
    shop.m_TopMenu.SetupInn(shop, 0);
    EXPECT_EQ(std::vector<int>(enable, enable + 3), (std::vector<int>{1, 0, 0}));
    ASSERT_EQ(shop.LoadShop(2), 1);
    shop.m_TopMenu.SetupCorvane(shop, 0);
    EXPECT_EQ(std::vector<int>(enable, enable + 5), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(ShopWindows, TopMenuEntriesRiseFrom79To39BelowTheMenuWithTheirLabels)
{
    CShopMenu& shop = LooseShop(kShops, 2);
    shop.m_TopMenu.SetupCorvane(shop, 2);
    const CShopTopMenu& menu = shop.m_TopMenu;
    ASSERT_NE(menu.m_, nullptr);
    EXPECT_EQ(menu.m_->m_nCursor, 2);
    EXPECT_EQ(menu.m_->m_nLineCount, 5);
    const float y = menu.m_->m_nY;
    const uint16_t labels[] = {5, 4, 2, 8, 3};
    // Entries are 24 apart and each slides up by 40. Entry 2 starts at y + 127 and ends at y + 87,
    // with its timer at 320, so each entry's timer is 160 above the one before.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.m_aIcon[i].m_wCell, labels[i]);
        EXPECT_FLOAT_EQ(menu.m_aIcon[i].m_fY, y + 79.0f + 24.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(menu.m_aIcon[i].m_fSlideEndY, y + 39.0f + 24.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(menu.m_aIcon[i].m_fTimer2, 160.0f * static_cast<float>(i));
    }
    EXPECT_EQ(menu.m_aIcon[2].m_fSlideEndX, menu.m_->m_nX + 16.0f) << "the cursor's entry is lit";
    int32_t u = 0;
    int32_t v = 0;
    CShopTopMenu::LabelTexel(5, &u, &v);
    EXPECT_EQ(u, 224);
    EXPECT_EQ(v, 440);
    // A label outside the known ones falls back to a fixed position.
    CShopTopMenu::LabelTexel(99, &u, &v);
    EXPECT_EQ(u, 128);
    EXPECT_EQ(v, 272);
}

TEST_F(ShopWindows, HelpLinesFollowTheHighlightedEntry)
{
    CShopMenu& shop = LooseShop(kShops, 2);
    struct Case {
        stWindowCallback::Handler help;
        int32_t row;
        bool slotsOnly;
        const char* text;
    };
    // Rows 7 and -1 match no entry and get the general question. Row 1 of the Corvane help has two
    // texts, chosen by the 0x80 mode bit.
    const Case cases[] = {
        {&CShopMenu::ShowGoodsHelp, 0, false, "Buy goods."},
        {&CShopMenu::ShowGoodsHelp, 3, false, "Change equipment."},
        {&CShopMenu::ShowGoodsHelp, 7, false, "What will you do?"},
        {&CShopMenu::ShowCorvaneHelp, 1, false, "Open or enchance corvane slots."},
        {&CShopMenu::ShowCorvaneHelp, 1, true, "Open the slot."},
        {&CShopMenu::ShowCorvaneHelp, 2, true, "Exchange Vyrite for Dalen."},
        {&CShopMenu::ShowInnHelp, 0, false, "Rest and Heal."},
        {&CShopMenu::ShowInnHelp, -1, false, "What will you do?"},
        {&CShopMenu::ShowMedalHelp, 1, false, "Trade Medals for gifts."},
    };
    for (const Case& c : cases) {
        // Set or cleared for every case, so that the bit does not carry over from the case before.
        if (c.slotsOnly) {
            m_g->m_SaveData.SetMode2(0x80);
        } else {
            m_g->m_SaveData.ClearMode2(0x80);
        }
        c.help(m_g, 0, c.row, nullptr);
        EXPECT_EQ(m_g->m_InfoWindow.GetText(), std::string(c.text)) << c.row;
    }
    shop.m_TopMenu.SetupGoods(shop, 0);
    // Besides setting the text, the handler moves the highlight: entry 3 now slides out by 16 and
    // entry 0, the cursor at setup, goes back to x.
    CShopMenu::ShowGoodsHelp(m_g, 0, 3, nullptr);
    const float x = shop.m_TopMenu.m_->m_nX;
    EXPECT_FLOAT_EQ(shop.m_TopMenu.m_aIcon[3].m_fSlideEndX, x + 16.0f);
    EXPECT_FLOAT_EQ(shop.m_TopMenu.m_aIcon[0].m_fSlideEndX, x);
}

TEST_F(ShopWindows, TheNamePlateIsAtLeast32WideAndAKindPast8ShowsIcon0)
{
    CShopMenu& shop = LooseShop(kShops, 2);
    const struct {
        const char* name;
        int32_t width;
    } names[] = {{"", 32}, {"Ten chars.", 32}, {"Eleven char", 33}, {"Twenty characters..", 73}};
    // The widths agree with 5 per character less 22, held at 32 or more: 10 characters would give
    // 28 and become 32, 11 give 33, and the last name's 19 give 73.
    for (const auto& n : names) {
        shop.m_NameWindow.Open(&shop, n.name);
        EXPECT_EQ(shop.m_NameWindow.PlateWidth(), n.width) << n.name;
    }
    EXPECT_EQ(CShopNameWindow::KindIcon(1), 87);
    EXPECT_EQ(CShopNameWindow::KindIcon(6), 31);
    EXPECT_EQ(CShopNameWindow::KindIcon(8), 83);
    EXPECT_EQ(CShopNameWindow::KindIcon(9), 0);
    EXPECT_EQ(CShopNameWindow::KindIcon(255), 0);
}

TEST_F(ShopWindows, TheTitleTabFollowsTheServiceAndInState0ThePreviousOne)
{
    CShopMenu& shop = LooseShop(kShops, 2);
    const struct {
        uint8_t state;
        uint8_t previous;
        const CYr6Window* window;
        int32_t u;
        int32_t v;
    } cases[] = {
        {CShopMenu::kStateBuy, 0, &shop.m_GoodsList, 128, 272},
        {CShopMenu::kStateMedalBuy, 0, &shop.m_MedalNum, 128, 320},
        {CShopMenu::kStateTop, CShopMenu::kStateSell, &shop.m_SellList, 128, 296},
        {CShopMenu::kStateTop, CShopMenu::kStateInn, nullptr, 0, 0},
        {CShopMenu::kStateTop, CShopMenu::kStateTop, nullptr, 0, 0},
        {CShopMenu::kStateQuartz, 0, &shop.m_CorvaneMenu, 128, 368},
        {CShopMenu::kStateMake, 0, &shop.m_GoodsList, 128, 464},
    };
    for (const auto& c : cases) {
        shop.m_bState = c.state;
        shop.m_bPrevState = c.previous;
        const CShopNameWindow::TitleTab tab = CShopNameWindow::TitleTabOf(shop);
        EXPECT_EQ(tab.window, c.window) << int{c.state} << "/" << int{c.previous};
        // Without a window there is no tab to draw, so its texture position is left unchecked.
        if (c.window != nullptr) {
            EXPECT_EQ(tab.u, c.u);
            EXPECT_EQ(tab.v, c.v);
        }
    }
}

TEST_F(ShopWindows, TheNameWindowFadesInAndClosesToExactlyTheClosedFlag)
{
    CShopMenu& shop = LooseShop(kShops, 2);
    shop.m_NameWindow.Open(&shop, shop.m_szName);
    CShopNameWindow& w = shop.m_NameWindow;
    ASSERT_NE(w.m_, nullptr);
    // Set after Open, since the window's data is only known to exist from there on.
    w.m_->m_fFadeSpeed = 1.0f;
    // The limit of 20 steps makes a fade that never finishes fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 20 && (w.GetWorkFlags() & kWorkOpen) == 0; ++i) {
        m_g->m_Clock.Step(0);
        w.Update();
    }
    EXPECT_NE(w.GetWorkFlags() & kWorkOpen, 0);
    EXPECT_EQ(w.m_->m_dwColour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(w.m_->m_fFade, 255.0f / 256.0f);
    w.Close();
    // Waits for the whole flag word, not one bit, so a leftover open flag would show. Only the top
    // byte of the colour ends at zero; the rest stays 0xFFFFFF.
    for (int i = 0; i < 20 && w.GetWorkFlags() != kWorkClosed; ++i) {
        m_g->m_Clock.Step(0);
        w.Update();
    }
    EXPECT_EQ(w.GetWorkFlags(), kWorkClosed);
    EXPECT_EQ(w.m_->m_dwColour, 0x00FFFFFFu);
}

} // namespace
