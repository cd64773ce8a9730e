#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "camp_equip_fixture.h"
#include "camp_item_tables.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/fake_host_window.h"

namespace {

using namespace camp_items;

class CampItemList : public CampEquipTest {
protected:
    void SetUp() override
    {
        CampEquipTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Load(m_folder, *m_proc);
    }
    CCampItemMenu& List() { return m_camp->m_ItemMenu; }
    // The listed item ids and enable bytes of the current tab.
    std::vector<std::pair<uint16_t, int>> Lines()
    {
        const CWindowWork& w = *List().m_;
        std::vector<std::pair<uint16_t, int>> lines;
        for (int i = 0; i < w.m_nLineCount; ++i) {
            lines.emplace_back(CCampItemMenu::ItemOf(w.m_pdwValues[i]), w.m_pbEnable[i]);
        }
        return lines;
    }
    // The list and the Vyrite window beside it at rest: input reaches the
    // list once no listed window is still fading in.
    void OpenPage()
    {
        m_camp->OpenItemPage();
        ASSERT_NE(List().m_, nullptr);
        List().m_->m_wFlags |= kWorkOpen;
        m_camp->m_VyriteWindow.SetWorkFlags(kWorkOpen);
    }
    void ShowTab(int tab)
    {
        List().m_->m_nTab = tab;
        List().BuildList();
    }
};

TEST_F(CampItemList, EachTabListsItsKindsInTheSortedOrder)
{
    // Out of order: the list follows the sorted inventory.
    SetInventory({{kVest, 2},
                  {kGem, 1},
                  {kTonic, 3},
                  {kSword, 1},
                  {kBook, 1},
                  {kQuartz, 4},
                  {kCharm, 1},
                  {kPebble, 5},
                  {kFish, 1},
                  {kStone, 1},
                  {kBread, 2}});
    OpenPage();
    EXPECT_EQ(List().m_->m_nTabCount, CCampItemMenu::kTabs);
    // Each item's tab and enable byte; the lines of a tab follow the sorted
    // inventory, which the list sorted itself.
    const std::map<uint16_t, std::pair<int, int>> tabOf = {
        {kTonic, {0, 1}}, {kPebble, {0, 0}}, {kBread, {0, 1}},  {kSword, {1, 1}},
        {kVest, {1, 1}},  {kCharm, {1, 1}},  {kQuartz, {2, 1}}, {kStone, {3, 0}},
        {kFish, {4, 1}},  {kBook, {5, 1}},   {kGem, {6, 1}},
    };
    std::vector<std::vector<std::pair<uint16_t, int>>> expected(CCampItemMenu::kTabs);
    for (int i = 0; i < 11; ++i) {
        const uint16_t id = m_save->m_Inventory[i].m_wId;
        ASSERT_EQ(tabOf.count(id), 1u) << "entry " << i << " holds " << id;
        expected[tabOf.at(id).first].emplace_back(id, tabOf.at(id).second);
    }
    for (int i = 1; i < 11; ++i) {
        EXPECT_LE(
            m_proc->CompareItems(m_save->m_Inventory[i - 1].m_wId, m_save->m_Inventory[i].m_wId), 0)
            << "sorted at " << i;
    }
    for (int tab = 0; tab < CCampItemMenu::kTabs; ++tab) {
        ShowTab(tab);
        EXPECT_EQ(Lines(), expected[tab]) << "tab " << tab;
    }
    ShowTab(0);
    const uint32_t* values = List().m_->m_pdwValues;
    for (int i = 0; i < 3; ++i) {
        const uint16_t id = CCampItemMenu::ItemOf(values[i]);
        const uint32_t count = id == kTonic ? 3 : id == kPebble ? 5 : 2;
        const uint32_t usable = id == kPebble ? 0 : 0x10000000u;
        EXPECT_EQ(values[i], usable | count << 16 | id) << "line " << i;
    }
}

TEST_F(CampItemList, AnEmptyTabShowsOneDisabledLineAndAnUnflaggedItemCannotBeDecided)
{
    SetInventory({{kPebble, 1}});
    OpenPage();
    CCampItemMenu& list = List();
    list.m_->m_wFlags |= kWorkOpen;
    EXPECT_EQ(list.Input(kMenuDecide), CYr6Menu::kDisabled) << "the pebble";

    ShowTab(1);
    ASSERT_EQ(Lines(), (std::vector<std::pair<uint16_t, int>>{{0, 0}}));
    EXPECT_EQ(list.m_->m_pdwValues[0], 0u);
    EXPECT_EQ(list.Input(kMenuDecide), CYr6Menu::kDisabled) << "the empty line";
}

TEST_F(CampItemList, ClampingAfterARemovalPullsTheCursorAndTopLineBack)
{
    struct Case {
        int before, after, top, cursor;
        int wantTop, wantCursor;
    };
    const Case cases[] = {
        {12, 11, 3, 8, 2, 8},   // the last line went: the page moves up one
        {12, 11, 0, 10, 0, 10}, // top 0 stays; cursor 10 is still inside 11 lines
        {3, 2, 0, 2, 0, 1},     // the last unit of the last line: cursor on the new last line
        {12, 12, 3, 8, 3, 8},   // nothing was removed: unchanged
        {12, 5, 3, 8, 0, 4},    // far fewer lines
    };
    m_camp->OpenItemPage();
    CCampItemMenu& list = List();
    for (const Case& c : cases) {
        list.m_->m_nLineCount = static_cast<int16_t>(c.before);
        list.RememberCount();
        EXPECT_EQ(list.GetCount(), c.before);
        list.m_->m_nLineCount = static_cast<int16_t>(c.after);
        list.m_->m_nTopLine = static_cast<int16_t>(c.top);
        list.m_->m_nCursor = c.cursor;
        list.ClampAfterRemoval();
        EXPECT_EQ(list.m_->m_nTopLine, c.wantTop) << c.before << "->" << c.after;
        EXPECT_EQ(list.m_->m_nCursor, c.wantCursor) << c.before << "->" << c.after;
    }
}

TEST_F(CampItemList, AClickOnATabIconMakesItCurrentFromTheTop)
{
    SetInventory({{kTonic, 1}, {kPebble, 1}, {kBread, 1}});
    m_camp->OpenItemPage();
    CCampItemMenu& list = List();
    list.m_->m_nCursor = 2;
    const CWindow& window = m_g->m_Window;
    m_host->m_cursorX = window.ScaleX(127 + 32 * 3 + 4);
    m_host->m_cursorY = window.ScaleY(55);
    EXPECT_EQ(list.MouseInput(kMenuMouseDecide), CYr6Menu::kNone);
    EXPECT_EQ(list.m_->m_nTab, 3);
    EXPECT_EQ(list.m_->m_nTopLine, 0);
    EXPECT_EQ(list.m_->m_nCursor, 0);

    // A hover over another tab changes nothing.
    m_host->m_cursorX = window.ScaleX(127 + 4);
    EXPECT_EQ(list.MouseInput(0), CYr6Menu::kNone);
    EXPECT_EQ(list.m_->m_nTab, 3);
}

} // namespace
