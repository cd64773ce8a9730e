/*
 * Checks the shop's equipment, cooking and trade preview windows by calling the shop object
 * directly, with no shop visit running. The fixture writes small tables to temporary files, loads
 * them, empties the inventory and equipment and gives the shop six party entries. A test then asks
 * for a preview of an item id, as a cursor move would, and reads the rows, lines and positions the
 * windows were given. The previews work on the live save data, so some tests compare its bytes
 * before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cpadstate.h"
#include "shop_fixture.h"
#include "support/item_table_writers.h"
#include "support/null_global_fixture.h"
#include "support/recording_script_sound.h"

namespace {

constexpr uint16_t kSword = 20; // a weapon only character 0 wears, STR + 20
constexpr uint16_t kRing = 30;  // an accessory anyone wears, DEF + 5
constexpr uint16_t kOnion = 50; // a cooking ingredient
constexpr uint16_t kSalt = 51;  // another one
constexpr uint16_t kDish = 60;  // the dishes' item
constexpr uint16_t kGoods = 70; // traded goods
constexpr uint16_t kIngot = 71; // a required item
constexpr int kRecipes = 30;

// Fields that are not passed stay zero, so a test item has no bonuses until its caller sets one on
// the returned copy.
ItemData Item(uint16_t id, uint8_t type, uint8_t equipClass)
{
    ItemData d{};
    d.id = id;
    d.type = type;
    d.equipClass = equipClass;
    d.stackLimit = 99;
    return d;
}

// A shop object outside a run with the equipment, cooking and trade tables
// loaded and six party entries, characters 0-5.
class ShopCalcWindows : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // looked for here before anything is built on it.
        if (HasFatalFailure()) {
            return;
        }
        ItemData sword = Item(kSword, 1, 1);
        sword.str = 20;
        ItemData ring = Item(kRing, 13, 0);
        ring.def = 5;
        ItemTableWriter items(10, 0);
        items.Set(sword).Set(ring).Set(Item(kOnion, 20, 0)).Set(Item(kSalt, 20, 0));
        items.Set(Item(kDish, 19, 0)).Set(Item(kGoods, 14, 0)).Set(Item(kIngot, 14, 0));
        ItemTextWriter texts(10, 0);
        texts.Set(kDish, "Stew", "").Set(kIngot, "Ingot", "");
        // Every recipe uses onions; recipe n has flag n + 1 and recipe 1 is
        // never learnt.
        CookTableWriter cook;
        for (int n = 0; n < kRecipes; ++n) {
            std::vector<ItemCount> ingredients = {{kOnion, 1}};
            // The exceptions give the cooking window one line of each colour when two onions and
            // no salt are held: recipe 0 lacks its salt, recipe 2 wants three onions, and the
            // plain ones can be made.
            if (n == 0) {
                ingredients.push_back({kSalt, 1});
            } else if (n == 2) {
                ingredients[0].count = 3;
            }
            cook.Add(CookTableWriter::Recipe(static_cast<uint16_t>(n + 1), kDish, ingredients), "");
        }
        TradeTableWriter trade;
        TradeEntry entry{};
        entry.head = 1;
        entry.goods = kGoods;
        entry.material[0] = {kIngot, 2};
        entry.material[1] = {992, 30};
        trade.Add(1, entry);
        // The index picks both the file name and the slot the table is loaded into, so each number
        // has to match the bytes written beside it.
        const std::pair<int, std::string> tables[] = {
            {0, items.Bytes()}, {2, texts.Bytes()}, {9, cook.Bytes()}, {10, trade.Bytes()}};
        for (const auto& [index, bytes] : tables) {
            const std::string path =
                std::string("data/text/") + CItemProc::kTableNames[index] + "._dt";
            m_temp.WriteFile(path, bytes);
            ASSERT_TRUE(m_g->m_ItemProc.LoadTable(index, ("./" + path).c_str()));
        }
        CSSaveData& save = m_g->m_SaveData;
        std::fill(std::begin(save.m_Inventory), std::end(save.m_Inventory), stItemEntry{});
        for (int c = 0; c < 6; ++c) {
            std::fill(std::begin(save.m_Equip[c]), std::end(save.m_Equip[c]), uint16_t{0});
        }
        m_shop = &LooseShop({MakeShop(1, 1, {kSword}, "Goods")}, 0);
        // Four windows fit on a page, so six entries are what makes the shop page. Entry i holds
        // character i, which lets the tests use one index for both.
        m_shop->m_nEntryCount = 6;
        for (uint16_t i = 0; i < 6; ++i) {
            m_shop->m_aEntry[i].m_wChrId = i;
        }
    }
    // Members 0-5 with their values worked out from what they wear, and HP
    // and EP above the maxima, which a recount would cut.
    void Recount()
    {
        CSSaveData& save = m_g->m_SaveData;
        for (int c = 0; c < 6; ++c) {
            // The maxima have to be worked out before HP and EP are set from them, or the excess
            // would be measured from old values.
            m_g->m_ItemProc.CalcChrStatus(c);
            PartyParameter& p = save.m_PartyParam[c];
            p.m_dwHP = p.m_dwMaxHP + 100;
            p.m_wEP = static_cast<uint16_t>(p.m_wMaxEP + 10);
        }
    }
    // Copies the whole structure, so a comparison also catches a change in a field the test does
    // not name. Take the copy after Recount, which writes to the save data itself.
    std::vector<uint8_t> SaveBytes() const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&m_g->m_SaveData);
        return std::vector<uint8_t>(bytes, bytes + sizeof(CSSaveData));
    }
    std::vector<int> WindowXs() const
    {
        std::vector<int> xs;
        for (const CEquipCalcWindow& w : m_shop->m_EquipCalc) {
            // -1 stands for a window that has not been opened.
            xs.push_back(w.m_ != nullptr ? w.m_->m_nX : -1);
        }
        return xs;
    }

    CShopMenu* m_shop = nullptr;
};

TEST_F(ShopCalcWindows, EquipmentPreviewForWearersLeavesTheSaveDataAsItWas)
{
    Recount();
    const PartyParameter& p0 = m_g->m_SaveData.m_PartyParam[0];
    // p0 refers to the live record, so the values are copied out before the preview runs.
    const int32_t str0 = p0.m_nSTR;
    const int32_t maxHP0 = static_cast<int32_t>(p0.m_dwMaxHP);
    const std::vector<uint8_t> before = SaveBytes();
    m_shop->ShowEquipCalc(kSword);
    EXPECT_EQ(SaveBytes(), before) << "slots, HP and EP are all put back";
    const CEquipCalcWindow& wearer = m_shop->m_EquipCalc[0];
    EXPECT_EQ(wearer.m_nValid, 1);
    EXPECT_EQ(wearer.m_anBefore[0], str0);
    EXPECT_EQ(wearer.m_anAfter[0], str0 + 20);
    // Row 0 is STR and row 9 maximum HP. The sword changes only STR, so the maximum stays the
    // same, and the row does not show the higher current HP that Recount set.
    EXPECT_EQ(wearer.m_anAfter[9], maxHP0);
    const CEquipCalcWindow& other = m_shop->m_EquipCalc[1];
    EXPECT_EQ(other.m_nValid, 0);
    // A member who cannot wear the item is marked as not valid, yet still gets the present values.
    EXPECT_EQ(other.m_anBefore[0], m_g->m_SaveData.m_PartyParam[1].m_nSTR);
}

TEST_F(ShopCalcWindows, RowsHoldMaximumHPOver32767)
{
    PartyParameter p{};
    // 40000 does not fit in a signed 16-bit row, where it would read as 40000 - 65536 = -25536.
    // The negative STR checks that the rows keep their sign as well.
    p.m_dwMaxHP = 40000;
    p.m_nSTR = -5;
    CEquipCalcWindow& window = m_shop->m_EquipCalc[0];
    window.SetBefore(p);
    p.m_dwMaxHP = 40001;
    window.SetAfter(p);
    EXPECT_EQ(window.m_anBefore[9], 40000);
    EXPECT_GT(window.m_anAfter[9], window.m_anBefore[9]);
    EXPECT_EQ(window.m_anBefore[0], -5);
}

TEST_F(ShopCalcWindows, AnAccessoryGoesToTheSecondSlotWhenTheFirstIsTaken)
{
    m_g->m_SaveData.m_Equip[1][3] = kRing;
    Recount();
    const std::vector<uint8_t> before = SaveBytes();
    m_shop->ShowEquipCalc(kRing);
    EXPECT_EQ(SaveBytes(), before);
    // Each worn ring adds 5: member 1 would gain nothing if the preview
    // replaced the ring it wears.
    for (int i : {0, 1}) {
        // Row 3 is DEF. Member 0 goes from no ring to one and member 1 from one to two, so both
        // gain 5.
        const CEquipCalcWindow& w = m_shop->m_EquipCalc[i];
        EXPECT_EQ(w.m_anAfter[3] - w.m_anBefore[3], 5) << "member " << i;
    }
}

TEST_F(ShopCalcWindows, SixEntriesPageFourAtATime)
{
    RecordingScriptSound sound;
    m_shop->ShowEquipCalc(kSword);
    EXPECT_EQ(m_shop->m_bCalcPaging, 1);
    // The first four windows stand on the page at x 316 and the other two wait at 516. A flip
    // swaps the two places, and y counts from the top of each page: window 3 is at 11 + 162 = 173,
    // window 5, second on its page, at 11 + 54 = 65.
    EXPECT_EQ(WindowXs(), (std::vector<int>{316, 316, 316, 316, 516, 516}));
    EXPECT_EQ(m_shop->m_EquipCalc[3].m_->m_nY, 11 + 54 * 3);
    CPadState pad;
    EXPECT_TRUE(m_shop->FlipCalcPage(pad)) << "nothing pressed";
    EXPECT_EQ(m_shop->m_bCalcFlipped, 0);
    // The press is never cleared from this pad, so each later call counts as a new flip until
    // paging ends.
    pad.m_abTrig[4] = CPadState::kPressed; // pad bit 0x1
    EXPECT_TRUE(m_shop->FlipCalcPage(pad));
    EXPECT_EQ(m_shop->m_bCalcFlipped, 1);
    EXPECT_EQ(WindowXs(), (std::vector<int>{516, 516, 516, 516, 316, 316}));
    EXPECT_EQ(m_shop->m_EquipCalc[5].m_->m_nY, 11 + 54);
    m_shop->FlipCalcPage(pad);
    EXPECT_EQ(WindowXs(), (std::vector<int>{316, 316, 316, 316, 516, 516}));
    // Two flips give two sounds; the call with nothing pressed is silent.
    EXPECT_EQ(sound.m_calls, (std::vector<std::string>(2, "SoundEffectPlay 18 1 0 100 0 35 0")));

    // A second cursor move keeps the windows where they are.
    m_shop->ShowEquipCalc(kRing);
    EXPECT_EQ(WindowXs(), (std::vector<int>{316, 316, 316, 316, 516, 516}));
    // The cooking window takes over: the equipment windows close and
    // paging ends.
    m_shop->ShowCookCalc(kOnion);
    EXPECT_EQ(m_shop->m_bCalcPaging, 0);
    EXPECT_NE(m_shop->m_EquipCalc[0].GetWorkFlags() & kWorkClosing, 0);
    m_shop->FlipCalcPage(pad);
    EXPECT_EQ(m_shop->m_bCalcFlipped, 0);
}

TEST_F(ShopCalcWindows, FourEntriesDoNotPage)
{
    m_shop->m_nEntryCount = 4;
    m_shop->ShowEquipCalc(kSword);
    EXPECT_EQ(m_shop->m_bCalcPaging, 0);
    // The fifth window is never opened, as four entries fill exactly one page.
    EXPECT_EQ(m_shop->m_EquipCalc[4].m_, nullptr);
    CPadState pad;
    pad.m_abTrig[4] = CPadState::kPressed;
    m_shop->FlipCalcPage(pad);
    EXPECT_EQ(m_shop->m_bCalcFlipped, 0);
}

TEST_F(ShopCalcWindows, AGuestEntryIsNeitherPreviewedNorDrawn)
{
    m_shop->m_aEntry[5].m_wChrId = 12;
    // Boxes left from the setup are dropped, so that one found later can only come from the
    // preview. The ring can be worn by anyone, which leaves the character id as the only reason to
    // pass over this entry.
    NullGlobalTest::s_boxes.clear();
    const std::vector<uint8_t> before = SaveBytes();
    m_shop->ShowEquipCalc(kRing);
    EXPECT_EQ(SaveBytes(), before);
    EXPECT_EQ(m_shop->m_EquipCalc[5].m_nValid, 0);
    EXPECT_TRUE(NullGlobalTest::s_boxes.empty()) << "no party record asked for";
    // Every window draws in a frame; the guest's draws nothing.
    EXPECT_EQ(RunFrame(), 1);
}

TEST_F(ShopCalcWindows, CookingWindowListsKnownRecipesUpTo24WithTheirColours)
{
    CSSaveData& save = m_g->m_SaveData;
    for (int n = 0; n < kRecipes; ++n) {
        if (n != 1) {
            save.SetNoteFlag(static_cast<uint16_t>(n + 1));
        }
    }
    // Two onions are enough for the recipes that use one, but not for recipe 2.
    m_g->m_ItemProc.AddItem(kOnion, 2);
    m_shop->ShowCookCalc(kOnion);
    const CCookCalcWindow& cook = m_shop->m_CookCalc;
    ASSERT_NE(cook.m_, nullptr);
    EXPECT_EQ(cook.m_->m_nX, 316);
    ASSERT_EQ(cook.m_nLines, CCookCalcWindow::kMaxLines);
    EXPECT_EQ(cook.m_aLine[0].recipe, 0);
    EXPECT_EQ(cook.m_aLine[0].colour, CCookCalcWindow::kShortOfOther) << "no salt held";
    EXPECT_EQ(cook.m_aLine[1].recipe, 2) << "recipe 1 is not known";
    EXPECT_EQ(cook.m_aLine[1].colour, CCookCalcWindow::kShortOfThis) << "needs 3 onions";
    EXPECT_EQ(cook.m_aLine[2].colour, CCookCalcWindow::kEnough);
    EXPECT_EQ(cook.m_aLine[23].recipe, 24);
    // Another ingredient, and one no known recipe uses.
    m_shop->ShowCookCalc(kSalt);
    // Salt is used by recipe 0 alone, so the lines from the onion list must be replaced, not added
    // to.
    EXPECT_EQ(cook.m_nLines, 1);
    m_shop->ShowCookCalc(kRing);
    EXPECT_EQ(cook.m_nLines, 0) << "not an ingredient";
    EXPECT_EQ(RunFrame(), 1);
}

TEST_F(ShopCalcWindows, TradeWindowOpensAloneAndDraws)
{
    m_shop->ShowEquipCalc(kSword);
    // The loose shop was made as a goods shop, so its kind is changed by hand before the trade
    // preview is asked for.
    m_shop->m_bKind = CShopMenu::kKindTrade;
    m_shop->ShowTradeCalc(kGoods);
    ASSERT_NE(m_shop->m_TradeCalc.m_, nullptr);
    EXPECT_EQ(m_shop->m_TradeCalc.m_nItem, kGoods);
    EXPECT_NE(m_shop->m_EquipCalc[0].GetWorkFlags() & kWorkClosing, 0);
    m_shop->ShowTradeCalc(kIngot);
    EXPECT_EQ(m_shop->m_TradeCalc.m_nItem, kIngot) << "the open window takes the new id";
    m_shop->ShowTradeCalc(kGoods);
    EXPECT_EQ(RunFrame(), 1);
    m_shop->CloseCalcWindows();
    // Closing sets a flag on the window's work, and that flag is what can be checked straight
    // after the call.
    EXPECT_NE(m_shop->m_TradeCalc.GetWorkFlags() & kWorkClosing, 0);
}

} // namespace
