/*
 * Runs the medal shop, where Dalen buy medals at 5 each and medals buy gifts, through scripted
 * steps. Exchange adds the final cancel at the top menu to the steps of a test, and the step hook
 * notes the purchase entry's maximum. The tests then compare money, medals, items, prompts and
 * reports with the sums worked out by hand.
 */
#include <gtest/gtest.h>

#include "shop_flow_fixture.h"

namespace {

using At = ShopFlowTest::At;
using Step = ShopFlowTest::Step;

class ShopMedal : public ShopFlowTest {
protected:
    void SetUp() override
    {
        ShopFlowTest::SetUp();
        // The hook runs before the key takes effect, so m_maxima gets one value for each step
        // spent in the medal entry, including the one that cancels it.
        m_onStep = [this](CGlobal& g, At at) {
            if (at == At::MedalNum && g.m_pShopMenu != nullptr) {
                m_maxima.push_back(g.m_pShopMenu->m_MedalNum.m_nMax);
            }
        };
    }
    // The medal exchange through `steps`, then cancel at its top menu.
    bool Exchange(const std::vector<Step>& steps)
    {
        // The added cancel expects the top menu, so the steps passed in must have closed the
        // windows they opened.
        return RunSteps({MakeShop(6, 6, {kPotion}, "Medals")}, 0,
                        steps + std::vector<Step>{{At::Top, kCancel}});
    }
    static std::vector<Step> Up(At at, int n)
    {
        return std::vector<Step>(static_cast<size_t>(n), Step{at, kUp});
    }

    std::vector<int32_t> m_maxima; // the purchase entry's maximum at each step in it
};

TEST_F(ShopMedal, AFullMedalCountRefusesThePurchaseAtOnce)
{
    m_g->m_SaveData.m_Medals = 999999;
    m_g->m_SaveData.m_Money = 5000;
    // The report follows the decision at the top menu directly: at the cap of 999,999 no number
    // entry comes between them.
    ASSERT_TRUE(Exchange({{At::Top, kDecide}, {At::Report, kDecide}}));
    EXPECT_EQ(Reports(), std::vector<std::string>{"#5C%cYou can not hold any more Medals."});
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 5000);
}

TEST_F(ShopMedal, ThePurchaseMaximumFollowsMoneyAndRoomAndTooLittleMoneyIsRefused)
{
    CSSaveData& save = m_g->m_SaveData;
    struct Case {
        int32_t money;
        int32_t medals;
        int32_t maximum;
    };
    // A count below 0 (as an unchecked save could hold) leaves room for
    // what the money buys.
    const Case cases[] = {
        {4, 0, 1}, {1000000, 0, 9999}, {99999999, 999990, 9}, {50, INT32_MIN, 10}};
    // The maximum is the smallest of money / 5, the room below 999,999 and 9999, but at least 1.
    // So 4 Dalen give 0, raised to 1; 1,000,000 give 200,000, cut to 9999; and 999,990 medals
    // leave room for 9.
    for (const Case& c : cases) {
        save.m_Money = c.money;
        save.m_Medals = c.medals;
        // Exchange runs once per case and the hook appends, so the values of the case before have
        // to go.
        m_maxima.clear();
        ASSERT_TRUE(Exchange({{At::Top, kDecide}, {At::MedalNum, kCancel}})) << c.money;
        EXPECT_EQ(m_maxima, std::vector<int32_t>{c.maximum}) << c.money;
    }
    // With 4 Dalen one medal is offered and refused.
    save.m_Money = 4;
    save.m_Medals = 0;
    // After the refusal the number entry takes input again, which is why the script has to cancel
    // it.
    ASSERT_TRUE(Exchange({{At::Top, kDecide},
                          {At::MedalNum, kDecide},
                          {At::Report, kDecide},
                          {At::MedalNum, kCancel}}));
    EXPECT_EQ(Reports(), std::vector<std::string>{"#5C%cNot enough Dalen."});
    EXPECT_EQ(Refusals(), 1);
    EXPECT_EQ(save.m_Money, 4);
    EXPECT_EQ(save.m_Medals, 0);
}

TEST_F(ShopMedal, BuyingUpToTheMedalCapEndsThePurchase)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_Money = 1000;
    save.m_Medals = 999990;
    // 1 up to 9, decide, Yes: the purchase ends by itself at 999,999.
    ASSERT_TRUE(Exchange(std::vector<Step>{{At::Top, kDecide}} + Up(At::MedalNum, 8) +
                         std::vector<Step>{{At::MedalNum, kDecide}} + Yes() +
                         std::vector<Step>{{At::Report, kDecide}}));
    EXPECT_EQ(save.m_Medals, 999999);
    EXPECT_EQ(save.m_Money, 1000 - 45);
    EXPECT_EQ(m_questions, std::vector<std::string>{
                               "Trade #3C45 Dalen#5C for #3C9 Medals#5C. Is it all right?"});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Traded #3C45 Dalen#5C for #3C9 Medals#5C."});
}

TEST_F(ShopMedal, GiftsCostPriceTimesQuantityInMedals)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_Medals = 30;
    SetInventory({{kPotion, 1}});
    // Three potions (36 medals) are too dear; two (24) are received.
    const std::vector<Step> steps =
        std::vector<Step>{{At::Top, kDown}, {At::Top, kDecide}, {At::Goods, kDecide}} +
        Up(At::Quantity, 2) +
        std::vector<Step>{{At::Quantity, kDecide}, {At::Report, kDecide}, {At::Goods, kDecide}} +
        Up(At::Quantity, 1) + std::vector<Step>{{At::Quantity, kDecide}} + Yes() +
        std::vector<Step>{{At::Report, kDecide}, {At::Goods, kCancel}};
    // A potion costs 12 medals. After the refusal the goods list is back and the entry starts at 1
    // again, so one Up makes 2. That leaves 30 - 24 = 6 medals and 1 + 2 = 3 potions.
    ASSERT_TRUE(Exchange(steps));
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"#5C%cNot enough Medals.",
                                        "%cReceived #1CPotion#5C x 2 in exchange for 24 medals."}));
    EXPECT_EQ(save.m_Medals, 6);
    EXPECT_EQ(Held(kPotion), 3);
    EXPECT_NE(std::find(m_helps.begin(), m_helps.end(), "Trade 2 for 24 Medals."), m_helps.end());
}

} // namespace
