#include <gtest/gtest.h>

#include "shop_flow_fixture.h"

namespace {

using At = ShopFlowTest::At;
using Step = ShopFlowTest::Step;

class ShopSell : public ShopFlowTest {
protected:
    // A goods shop entered at Sell; `steps` run in the sell list; then the
    // list and the top menu are cancelled.
    bool Sell(const std::vector<Step>& steps)
    {
        const std::vector<Step> enter = {{At::Top, kDown}, {At::Top, kDecide}};
        const std::vector<Step> leave = {{At::Sell, kCancel}, {At::Top, kCancel}};
        return RunSteps({MakeShop(1, 1, {kPotion}, "Goods")}, 0, enter + steps + leave);
    }
    static std::vector<Step> Line(int row)
    {
        std::vector<Step> steps(static_cast<size_t>(row), Step{At::Sell, kDown});
        steps.push_back({At::Sell, kDecide});
        return steps;
    }
    static std::vector<Step> Quantity(int n)
    {
        std::vector<Step> steps(static_cast<size_t>(n - 1), Step{At::Quantity, kUp});
        steps.push_back({At::Quantity, kDecide});
        return steps;
    }
};

TEST_F(ShopSell, ThreeAtPrice10PayAQuarterOfTheirTotalAsTheHelpLineSays)
{
    SetInventory({{kTonic, 5}});
    m_g->m_SaveData.m_Money = 100;
    ASSERT_TRUE(Sell(Line(0) + Quantity(3) + Yes() + std::vector<Step>{{At::Report, kDecide}}));
    EXPECT_EQ(m_g->m_SaveData.m_Money, 107) << "(10 x 3) / 4, not (10 / 4) x 3";
    EXPECT_EQ(Held(kTonic), 2);
    EXPECT_NE(std::find(m_helps.begin(), m_helps.end(), "Convert 3 for 7 Dalen."), m_helps.end());
    EXPECT_EQ(m_questions, std::vector<std::string>{"%cSell #1CTonic#5C x 3 for #3C7 Dalen#5C?"});
    EXPECT_EQ(Reports(), std::vector<std::string>{"%cSold #1CTonic#5C x 3 for #3C7 Dalen#5C."});
}

TEST_F(ShopSell, AnUnsellableLineIsRefusedAndNoSellsNothing)
{
    SetInventory({{kRelic, 1}, {kTonic, 1}});
    m_g->m_SaveData.m_Money = 0;
    // The list is in item order: Tonic, Relic. Decide the relic (refused),
    // then the tonic, one, and answer No.
    const std::vector<Step> steps = {
        {At::Sell, kDown}, {At::Sell, kDecide}, {At::Sell, kUp}, {At::Sell, kDecide}};
    ASSERT_TRUE(Sell(steps + Quantity(1) + No()));
    EXPECT_EQ(m_questions, std::vector<std::string>{"%cSell #1CTonic#5C x 1 for #3C2 Dalen#5C?"})
        << "deciding the relic asks nothing";
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(m_g->m_SaveData.m_Money, 0);
    EXPECT_EQ(Held(kRelic), 1);
    EXPECT_EQ(Held(kTonic), 1);
}

TEST_F(ShopSell, ALineTheInventoryNoLongerHoldsIsNotPaidFor)
{
    // Two entries of one id: selling the second line's three finds the
    // first entry's one, so nothing is removed and nothing is paid.
    SetInventory({{kTonic, 1}, {kTonic, 3}});
    m_g->m_SaveData.m_Money = 0;
    ASSERT_TRUE(Sell(Line(1) + Quantity(3) + Yes()));
    EXPECT_EQ(m_g->m_SaveData.m_Money, 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Inventory[0].m_wCount, 1);
    EXPECT_EQ(m_g->m_SaveData.m_Inventory[1].m_wCount, 3);
}

TEST_F(ShopSell, TheListFollowsTheInventoryAndStopsAt256Lines)
{
    std::vector<std::pair<uint16_t, uint16_t>> many(300, {kTonic, 1});
    SetInventory(many);
    m_g->m_SaveData.m_Equip[0][0] = kSword;
    CShopMenu& shop = LooseShop({MakeShop(1, 1, {kPotion}, "Goods")}, 0);
    shop.SetState(CShopMenu::kStateSell);
    shop.OpenSellList();
    ASSERT_NE(shop.m_SellList.m_, nullptr);
    EXPECT_EQ(shop.m_SellList.m_->m_nLineCount, 256);
    EXPECT_EQ(shop.m_SellList.ValueAt(0), 0x10000000u | 1u << 16 | kTonic);

    // Equipped items are not listed. Selling the whole stack of the last
    // line: the rebuilt list is shorter and the cursor comes back onto its
    // last line.
    SetInventory({{kRelic, 1}, {kPotion, 2}, {kTonic, 4}});
    shop.BuildSellList();
    CWindowWork& w = *shop.m_SellList.m_;
    ASSERT_EQ(w.m_nLineCount, 3);
    EXPECT_EQ(shop.m_SellList.ValueAt(2), 1u << 16 | kRelic) << "item order, no sellable bit";
    EXPECT_EQ(shop.m_SellList.m_abEnable[2], 0) << "the relic is listed, not sellable";
    EXPECT_EQ(shop.m_SellList.m_abEnable[0], 1);
    w.m_nCursor = 2;
    m_g->m_ItemProc.RemoveItem(kRelic, 1);
    shop.BuildSellList();
    shop.OnSellCursor(shop.m_SellList.GetCursorIndex());
    EXPECT_EQ(w.m_nLineCount, 2);
    EXPECT_EQ(shop.m_SellList.GetCursorIndex(), 1);

    // An empty tab: the help line asks what to sell.
    SetInventory({});
    shop.BuildSellList();
    shop.OnSellCursor(shop.m_SellList.GetCursorIndex());
    EXPECT_EQ(w.m_nLineCount, 0);
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "What will you sell?");
    m_g->RemoveWindow(&shop.m_SellList);
}

} // namespace
