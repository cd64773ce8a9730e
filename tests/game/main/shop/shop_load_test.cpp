/*
 * Loads two shops with the same unsorted stock through CShopMenu, without opening a window, and
 * compares the resulting item order: kind 5 is sorted by id, kind 1 stays as written. Both rows
 * carry the same first number, so LoadShop picks them by position in the table.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/main/shop/cshopmenu.h"
#include "support/item_rules_fixture.h"
#include "support/shop_table_writer.h"

namespace {

class ShopLoad : public ItemRulesTest {};

TEST_F(ShopLoad, AWorkshopListComesOutInItemOrderOtherKindsInTableOrder)
{
    const std::vector<uint16_t> unsorted = {105, 40, 7, 30, 20};
    m_folder.WriteFile("data/text/t_shop._dt", WriteShopTable({MakeShop(0, 5, unsorted, "Workshop"),
                                                               MakeShop(0, 1, unsorted, "Goods")}));
    auto shop = std::make_unique<CShopMenu>();
    shop->m_pGlobal = m_g;
    ASSERT_EQ(shop->Init(), 1);
    ASSERT_EQ(shop->LoadShop(0), 1);
    EXPECT_EQ(std::vector<int32_t>(shop->m_anItem, shop->m_anItem + 5),
              (std::vector<int32_t>{7, 20, 30, 40, 105}));
    ASSERT_EQ(shop->LoadShop(1), 1);
    EXPECT_EQ(std::vector<int32_t>(shop->m_anItem, shop->m_anItem + 5),
              std::vector<int32_t>(unsorted.begin(), unsorted.end()));
    EXPECT_EQ(shop->GetShopRecord(1)[CShopMenu::kRecordKind], 1);
    // The table has two rows, so index 7 lies past its end and still gives a readable record.
    EXPECT_EQ(shop->GetShopRecord(7)[CShopMenu::kRecordKind], 0) << "a blank record";
    shop->FreeShopTable();
    EXPECT_EQ(shop->m_pShopTable, nullptr);
}

} // namespace
