/*
 * Plays visits to the shop from scripted key presses and checks what the save data and the
 * recorded messages hold afterwards. Each step pairs a screen with a key, and the helpers return
 * short step lists that the tests join with + in the order in which the screens come up. Save data
 * is set before a visit and read after it, so several visits in one test go on from the amounts
 * the last one left. The final test calls the price and pack arithmetic directly, with no visit.
 */
#include <gtest/gtest.h>

#include "shop_flow_fixture.h"

namespace {

using At = ShopFlowTest::At;
using Step = ShopFlowTest::Step;

// The fragment builders are static and only make lists, so a test can join and repeat them freely.
// Buy and Counter run the joined list at once, and the tests assert their result first, because
// the checks after it mean nothing if the script did not run.
class ShopBuy : public ShopFlowTest {
protected:
    // A goods shop with `items`, entered at Buy; `steps` run in the goods
    // list; then the list and the top menu are cancelled.
    bool Buy(std::vector<uint16_t> items, const std::vector<Step>& steps)
    {
        const std::vector<Step> enter = {{At::Top, kDecide}};
        const std::vector<Step> leave = {{At::Goods, kCancel}, {At::Top, kCancel}};
        return RunSteps({MakeShop(1, 1, std::move(items), "Goods")}, 0, enter + steps + leave);
    }
    // A trade (kind 7) or make (kind 8) counter; it ends when its list is
    // cancelled.
    bool Counter(uint8_t kind, std::vector<uint16_t> items, const std::vector<Step>& steps)
    {
        // These counters have no top menu: the first step already stands in the goods list, and a
        // single cancel ends the shop, where Buy needs two.
        return RunSteps({MakeShop(2, kind, std::move(items), "Counter")}, 0,
                        steps + std::vector<Step>{{At::Goods, kCancel}});
    }
    // Decide line `row` of the goods list.
    static std::vector<Step> Line(int row)
    {
        std::vector<Step> steps(static_cast<size_t>(row), Step{At::Goods, kDown});
        steps.push_back({At::Goods, kDecide});
        return steps;
    }
    // A quantity of n (from 1 by up presses), decided.
    static std::vector<Step> Quantity(int n)
    {
        // n must be at least 1, because n - 1 is converted to an unsigned size. For n = 1 no Up is
        // pressed and the list is the decide alone.
        std::vector<Step> steps(static_cast<size_t>(n - 1), Step{At::Quantity, kUp});
        steps.push_back({At::Quantity, kDecide});
        return steps;
    }
    static std::vector<Step> Dismiss() { return {{At::Report, kDecide}}; }
};

TEST_F(ShopBuy, GoodsAtTheirStackLimitCountingEquippedOnesAreRefusedBeforeAnyQuestion)
{
    SetInventory({{kPotion, 5}, {kSword, 1}});
    m_g->m_SaveData.m_Equip[0][0] = kSword;
    m_g->m_SaveData.m_Money = 1000;
    // Each decided line leads straight to its report. With no Quantity or Yes step between them, a
    // refusal that came only after a question would not fit the script.
    ASSERT_TRUE(Buy({kPotion, kSword}, Line(0) + Dismiss() + Line(1) + Dismiss()));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"%cYou can not hold any more #1CPotion#5C.",
                                                   "%cYou can not hold any more #1CSword#5C."}));
    EXPECT_EQ(Refusals(), 2);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 1000);
    EXPECT_EQ(Held(kPotion), 5);
}

TEST_F(ShopBuy, AFullInventoryRefusesEveryCounterBeforeAnythingIsTaken)
{
    CSSaveData& save = m_g->m_SaveData;
    // Every entry used: the potions and tonics the counters would take,
    // then relics.
    SetInventory(std::vector<std::pair<uint16_t, uint16_t>>(CSSaveData::kInventoryEntries,
                                                            {kRelic, 1}));
    save.m_Inventory[0] = {kPotion, 5};
    save.m_Inventory[1] = {kTonic, 3};
    save.m_Money = 1000;
    save.m_Medals = 500;
    save.m_Vyrite[0] = 100;
    save.m_Equip[1][0] = kSword; // Joshua's sword must stay where it is
    std::vector<std::string> reports;
    // Reports() covers the latest run only, so each run's messages are gathered before the next
    // one starts. The run's result is passed through so that ASSERT_TRUE can still stop the test.
    const auto keep = [&](bool ran) {
        const std::vector<std::string> shown = Reports();
        reports.insert(reports.end(), shown.begin(), shown.end());
        return ran;
    };
    const std::vector<Step> refused = Line(0) + Dismiss();
    ASSERT_TRUE(keep(Buy({kSword, kBead}, refused + Line(1) + Dismiss())));
    ASSERT_TRUE(keep(Counter(7, {kGem}, refused)));
    ASSERT_TRUE(keep(Counter(8, {kGem}, refused)));
    // The medal shop has its gifts on the second entry of the top menu, hence the Down before the
    // decide. Its list returns to that menu, so leaving takes two cancels.
    ASSERT_TRUE(keep(RunSteps({MakeShop(6, 6, {kBead}, "Medals")}, 0,
                              std::vector<Step>{{At::Top, kDown}, {At::Top, kDecide}} + refused +
                                  std::vector<Step>{{At::Goods, kCancel}, {At::Top, kCancel}})));
    const std::vector<std::string> expected = {
        "%cYou can not hold any more #1CSword#5C.", "%cYou can not hold any more #1CBead#5C.",
        "%cYou can not hold any more #1CGem#5C.",   "%cYou can not hold any more #1CGem#5C.",
        "%cYou can not hold any more #1CBead#5C."};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(save.m_Money, 1000);
    EXPECT_EQ(save.m_Medals, 500);
    EXPECT_EQ(save.m_Vyrite[0], 100);
    EXPECT_EQ(save.m_Equip[1][0], kSword);
    EXPECT_EQ(Held(kPotion), 5);
    EXPECT_EQ(Held(kTonic), 3);
}

TEST_F(ShopBuy, AWeaponIsBoughtSinglyAndOfferedToTheFirstMemberWhoCanWearIt)
{
    m_g->m_SaveData.m_Money = 250;
    // The sword: Yes, the report, then the equip question for Joshua (the
    // only one of the party who wears it): Yes. The staff: nobody wears it,
    // so no equip question follows its report.
    ASSERT_TRUE(
        Buy({kSword, kStaff}, Line(0) + Yes() + Dismiss() + Yes() + Line(1) + Yes() + Dismiss()));
    // 250 - 100 for the sword - 50 for the staff leaves 100. The sword that was equipped has left
    // the inventory for Joshua's slot, so none is held, while the staff stays there as an item.
    EXPECT_EQ(m_g->m_SaveData.m_Money, 100);
    EXPECT_EQ(m_g->m_SaveData.m_Equip[1][0], kSword);
    EXPECT_EQ(Held(kSword), 0);
    EXPECT_EQ(Held(kStaff), 1);
    EXPECT_EQ(m_questions, (std::vector<std::string>{"%cBuy #1CSword#5C for #3C100 Dalen #5C?",
                                                     "%cEquip #1CJoshua#5C?",
                                                     "%cBuy #1CStaff#5C for #3C50 Dalen #5C?"}));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"%cBought #1CSword#5C for #3C100 Dalen#5C.",
                                                   "%cBought #1CStaff#5C for #3C50 Dalen#5C."}));
}

TEST_F(ShopBuy, OtherGoodsAskAQuantityUpToTheRoomAndChargeItsTotal)
{
    SetInventory({{kPotion, 1}});
    m_g->m_SaveData.m_Money = 100;
    // Up five times from 1 stops at the room of 4.
    ASSERT_TRUE(Buy({kPotion}, Line(0) + Quantity(6) + Yes() + Dismiss()));
    EXPECT_EQ(Held(kPotion), 5);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 100 - 4 * 12);
    // The help texts of the whole visit are kept, so the one with the final quantity is searched
    // for among them instead of being expected at a fixed place.
    EXPECT_NE(std::find(m_helps.begin(), m_helps.end(), "Buy 4 for 48 Dalen."), m_helps.end());
    EXPECT_EQ(Reports(), std::vector<std::string>{"%cBought #1CPotion#5C x 4 for #3C48 Dalen#5C."});
}

TEST_F(ShopBuy, TooLittleMoneyOrNoChangesNothing)
{
    m_g->m_SaveData.m_Money = 20;
    // Two potions cost 24 of the 20 Dalen, so the report follows the quantity with no question.
    // One costs 12 and does reach the question, where No leaves everything alone. The sword at 100
    // is refused as soon as its line is decided.
    ASSERT_TRUE(Buy({kPotion, kSword}, Line(0) + Quantity(2) + Dismiss() + Line(0) + Quantity(1) +
                                           No() + Line(1) + Dismiss()));
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"#5C%cNot enough Dalen.", "#5C%cNot enough Dalen."}));
    EXPECT_EQ(Refusals(), 2);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 20);
    EXPECT_EQ(Held(kPotion), 0);
    EXPECT_EQ(Held(kSword), 0);
}

TEST_F(ShopBuy, LeavingTheListReturnsToTheTopMenuAndBuyOpensItAgain)
{
    m_g->m_SaveData.m_Money = 100;
    // The top menu comes back with its cursor still on Buy, so a decide alone opens the list
    // again.
    const std::vector<Step> leaveAndReturn = {{At::Goods, kCancel}, {At::Top, kDecide}};
    ASSERT_TRUE(Buy({kPotion}, leaveAndReturn + Line(0) + Quantity(1) + Yes() + Dismiss()));
    EXPECT_EQ(Held(kPotion), 1);
    EXPECT_EQ(m_g->m_SaveData.m_Money, 88);
}

TEST_F(ShopBuy, VyritePacksAreCappedByTheirCounterAndBecomeVyriteOnlyAtTheCounters)
{
    CSSaveData& save = m_g->m_SaveData;
    save.m_Money = 1000;
    save.m_Vyrite[4] = 9950; // (9,999 - 9,950) / 50 = 0 Time packs fit
    // The goods shop: the Time pack is refused, two Earth packs are items.
    ASSERT_TRUE(Buy({kTimePack, kEarthPack},
                    Line(0) + Dismiss() + Line(1) + Quantity(2) + Yes() + Dismiss()));
    EXPECT_EQ(Reports()[0], "%cYou can not hold any more #1CTime Pack#5C.");
    EXPECT_EQ(save.m_Vyrite[4], 9950);
    EXPECT_EQ(save.m_Vyrite[0], 0);
    EXPECT_EQ(Held(kEarthPack), 2);
    // Two Earth packs at 10 Dalen each: 1000 - 20 = 980. The refused Time pack cost nothing.
    EXPECT_EQ(save.m_Money, 980);
    // The trade counter (no record: nothing required) adds 3 x 100 Earth.
    ASSERT_TRUE(Counter(7, {kEarthPack}, Line(0) + Quantity(3) + Yes() + Dismiss()));
    EXPECT_EQ(save.m_Vyrite[0], 300);
    EXPECT_EQ(Held(kEarthPack), 2);
    // Among the medal gifts a pack is an item whatever its counter holds.
    save.m_Vyrite[4] = 9999;
    save.m_Medals = 100;
    ASSERT_TRUE(RunSteps({MakeShop(6, 6, {kTimePack}, "Medals")}, 0,
                         std::vector<Step>{{At::Top, kDown}, {At::Top, kDecide}} + Line(0) +
                             Quantity(1) + Yes() + Dismiss() +
                             std::vector<Step>{{At::Goods, kCancel}, {At::Top, kCancel}}));
    // The gift is held as an item even though its counter already stands at 9,999, and it is paid
    // for in medals: 10 of the 100.
    EXPECT_EQ(Held(kTimePack), 1);
    EXPECT_EQ(save.m_Vyrite[4], 9999);
    EXPECT_EQ(save.m_Medals, 90);
}

TEST_F(ShopBuy, TheTradeCounterTakesTheRequiredItemsAndVyriteTimesTheQuantity)
{
    CSSaveData& save = m_g->m_SaveData;
    SetInventory({{kPotion, 5}});
    save.m_Vyrite[0] = 25;
    save.m_Money = 40;
    // Three Gems need 6 Potions: refused. Two need 4 and 20 Earth. A Bead
    // needs nothing.
    ASSERT_TRUE(Counter(7, {kGem, kBead},
                        Line(0) + Quantity(3) + Dismiss() + Line(0) + Quantity(2) + Yes() +
                            Dismiss() + Line(1) + Quantity(1) + Yes() + Dismiss()));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"#5C%cNot enough required items.",
                                                   "%cExchanged for #1CGem#5C x 2.",
                                                   "%cExchanged for #1CBead#5C x 1."}));
    EXPECT_EQ(Refusals(), 1);
    // Only the accepted trade was charged: 5 - 4 = 1 Potion and 25 - 20 = 5 Earth are left. The
    // refused three took nothing, not even the part that could have been paid.
    EXPECT_EQ(Held(kGem), 2);
    EXPECT_EQ(Held(kBead), 1);
    EXPECT_EQ(Held(kPotion), 1);
    EXPECT_EQ(save.m_Vyrite[0], 5);
    EXPECT_EQ(save.m_Money, 40) << "a trade costs no Dalen";
    EXPECT_EQ(m_g->m_pShopMenu, nullptr) << "the counter ends the shop";
}

TEST_F(ShopBuy, TheMakeCounterShowsAndChargesAFifthOfPriceTimesQuantity)
{
    CSSaveData& save = m_g->m_SaveData;
    SetInventory({{kTonic, 3}});
    save.m_Money = 100;
    // 12 x 3 / 5 = 7, where a fifth of the price per piece would give 6.
    ASSERT_TRUE(Counter(8, {kGem}, Line(0) + Quantity(3) + Yes() + Dismiss()));
    EXPECT_NE(std::find(m_helps.begin(), m_helps.end(), "Convert 3 for 7 Dalen."), m_helps.end());
    EXPECT_EQ(save.m_Money, 93);
    EXPECT_EQ(Held(kGem), 3);
    // Each Gem takes one Tonic, so three use up all that were held, besides the fee.
    EXPECT_EQ(Held(kTonic), 0);
    EXPECT_EQ(m_questions, std::vector<std::string>{"%cMake #1CGem #5Cx 3 #5Cfor #3C7 Dalen#5C?"});
}

TEST_F(ShopBuy, CapacityAndTotalsTable)
{
    struct Case {
        int64_t price;
        int32_t n;
        int64_t counter;
        int64_t sale;
    };
    // Both totals multiply first and divide once, dropping the remainder: 10 x 3 = 30 gives 30 / 5
    // = 6 and 30 / 4 = 7, where a quarter taken per piece would give only 6. The last row's
    // product is about 4 x 10^13, so the sum has to be done in 64 bits.
    const Case cases[] = {
        {12, 3, 7, 9},
        {10, 3, 6, 7},
        {4000000000, 9999, 7999200000000, 9999000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CShopMenu::CounterTotal(c.price, c.n), c.counter) << c.price;
        EXPECT_EQ(CShopMenu::SaleTotal(c.price, c.n), c.sale) << c.price;
    }
    // The kind starts at -1 so that the 4 expected below must have been written by the call. The
    // two ids refused afterwards lie on either side of the accepted one.
    int32_t kind = -1;
    int32_t unit = 0;
    EXPECT_TRUE(CShopMenu::VyritePack(907, &kind, &unit));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(unit, 100);
    EXPECT_FALSE(CShopMenu::VyritePack(910, &kind, &unit));
    EXPECT_FALSE(CShopMenu::VyritePack(899, &kind, &unit));
}

} // namespace
