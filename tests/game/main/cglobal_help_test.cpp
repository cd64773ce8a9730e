/*
 * Checks what the help callbacks put into the shared help window for a menu's row. A callback
 * takes the row's number, reads the value behind it through the menu's m_pdwValues, and leaves a
 * mode and a value in the window's work, which the tests read back through Help(). HelpContext
 * adds a camp menu and a shop, since an open one can change the mode and names the character whose
 * quartz slots are described.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"
#include "menu/menu_fixture.h"
#include "support/party_table_writer.h"

namespace {

class HelpWindow : public StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        m_menu.m_pGlobal = m_g;
        ASSERT_EQ(m_menu.Init(&m_g->m_Window), 1);
        // The menu only points at the fixture's array, so a test can swap in rows of its own; the
        // tab comes out as m_nHelpPage.
        m_menu.m_->m_pdwValues = m_values;
        m_menu.m_->m_nTab = 3;
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_menu.Destroy();
            m_g->DestroyHelpWindow();
        }
        StartedWindowTest::TearDown();
    }
    // m_ is null until a callback or SetupHelpWindow has run, so call this only after that.
    CWindowWork& Help() { return *m_g->m_InfoWindow.m_; }

    CYr6Window m_menu;
    // The high bits are set to show the masks: 0xABCD1234 gives an item 0x1234, and 0xF0001ABC
    // gives a battle menu 0xABC.
    uint32_t m_values[3] = {0xABCD1234, 0x00050FFF, 0xF0001ABC};
};

TEST_F(HelpWindow, FirstCallbackInitialisesTheWindowAndRowsGiveTheirValues)
{
    ASSERT_EQ(m_g->m_InfoWindow.m_, nullptr);
    m_g->SetHelpWindowItem(0, 0, &m_menu);
    ASSERT_NE(m_g->m_InfoWindow.m_, nullptr) << "the first callback initialises it";
    CWindowWork* first = m_g->m_InfoWindow.m_;
    EXPECT_EQ(Help().m_bHelpMode, 0);
    EXPECT_EQ(Help().m_dwHelpValue, 0x1234u);
    EXPECT_EQ(Help().m_nHelpPage, 3);

    m_g->SetHelpWindowSlot(0, 1, &m_menu);
    EXPECT_EQ(m_g->m_InfoWindow.m_, first) << "later ones reuse it";
    EXPECT_EQ(Help().m_bHelpMode, 1);
    EXPECT_EQ(Help().m_dwHelpValue, 0x0FFFu);

    m_g->SetHelpWindowItem(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 0);
    EXPECT_EQ(Help().m_dwHelpValue, 0u) << "a negative row shows 0";

    m_g->SetHelpWindowMagic(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 4);
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "");
}

TEST_F(HelpWindow, BattleMenusKeepTheValueWithFlagBit8)
{
    m_g->SetHelpWindowFromBattle(0, 2, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0xABCu) << "the low 12 bits";
    m_menu.SetWorkFlags(0x100);
    EXPECT_EQ(m_menu.GetWorkFlags() & 0x100, 0x100);
    // Row 0 would give 0x234, so the earlier 0xABC shows that it was not taken. A negative row
    // still clears the value, flag or not.
    m_g->SetHelpWindowFromBattle(0, 0, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0xABCu) << "flag bit 8 leaves the value alone";
    m_g->SetHelpWindowFromBattle(0, -1, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0u);
}

TEST_F(HelpWindow, SetupPlacesTheOneLineWindowAtTheBottom)
{
    m_g->SetupHelpWindow();
    ASSERT_NE(m_g->m_InfoWindow.m_, nullptr);
    EXPECT_EQ(Help().m_nX, -8);
    EXPECT_EQ(Help().m_nY, 226);
    EXPECT_EQ(Help().m_nInnerWidth, 480);
    EXPECT_EQ(Help().m_nInnerHeight, 22);
    m_menu.SetHelpMode(6);
    EXPECT_EQ(m_menu.m_->m_bHelpMode, 6);
}

// The camp menu and the shop the help callbacks look at, and character 2's
// slot tree and quartz slots.
class HelpContext : public HelpWindow {
protected:
    void SetUp() override
    {
        HelpWindow::SetUp();
        m_camp.m_pGlobal = m_g;
        ASSERT_EQ(m_camp.Init(&m_g->m_Window), 1);
        // Entry 1 is character 2 in both lists, so a selected index cannot pass for a character
        // number.
        for (CCampBase* list :
             {static_cast<CCampBase*>(&m_camp), static_cast<CCampBase*>(&m_shop)}) {
            list->m_nEntryCount = 2;
            list->m_aEntry[0].m_wChrId = 0;
            list->m_aEntry[1].m_wChrId = 2;
        }
        stCorvaneRow row;
        row.elements = {0, 3, 5, 0, 0, 0, 7};
        m_tree = CorvaneTable({row, row, row});
        m_g->m_pTCorvane = m_tree.data();
        // Slots 1 and 6 hold no quartz (0) and have levels 2 and 3; slot 2 holds quartz 115.
        m_g->m_SaveData.m_Quartz[2][1] = {0, 2};
        m_g->m_SaveData.m_Quartz[2][6] = {0, 3};
        m_g->m_SaveData.m_Quartz[2][2] = {115, 1};
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            // The global points at members of this fixture, so the pointers are cleared before
            // those members go.
            m_g->m_pCampMenu = nullptr;
            m_g->m_pShopMenu = nullptr;
            m_g->m_pTCorvane = nullptr;
            m_camp.Destroy();
        }
        HelpWindow::TearDown();
    }

    CCampMenu m_camp{};
    CShopMenu m_shop{};
    std::string m_tree;
};

TEST_F(HelpContext, ItemsShowInModeSixInTheCampsShopLikeHelpOrAShopsQuartzService)
{
    struct Case {
        bool camp;
        uint8_t campHelp;
        bool shop;
        uint8_t shopState;
        uint8_t mode;
    };
    // Mode 6 needs a camp menu with help mode 2, or no camp menu and a shop in its quartz state.
    const Case cases[] = {
        {false, 0, false, 0, 0}, {true, 2, false, 0, 6},
        {true, 1, false, 0, 0},  {false, 0, true, CShopMenu::kStateQuartz, 6},
        {false, 0, true, CShopMenu::kStateSynthesis, 0}, {false, 0, true, CShopMenu::kStateEquip, 0},
        // an open camp menu decides, not the shop
        {true, 1, true, CShopMenu::kStateQuartz, 0},
    };
    for (const Case& c : cases) {
        m_camp.SetHelpMode(c.campHelp);
        m_shop.m_bState = c.shopState;
        m_g->m_pCampMenu = c.camp ? &m_camp : nullptr;
        m_g->m_pShopMenu = c.shop ? &m_shop : nullptr;
        m_g->SetHelpWindowItem(0, 0, &m_menu);
        EXPECT_EQ(Help().m_bHelpMode, c.mode)
            << c.camp << " " << int{c.campHelp} << " " << c.shop << " " << int{c.shopState};
        EXPECT_EQ(Help().m_dwHelpValue, 0x1234u);
        EXPECT_EQ(Help().m_nHelpPage, 3);
    }
    // The last case left both menus open, so the camp menu's help mode 1 decides. A negative row
    // zeroes the value, but the menus still choose the mode.
    m_g->SetHelpWindowItem(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 0);
    m_g->m_pCampMenu = nullptr;
    m_g->SetHelpWindowItem(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 6) << "a negative row in the shop's quartz service";
    EXPECT_EQ(Help().m_dwHelpValue, 0u);
}

TEST_F(HelpContext, QuartzSlotsShowTheirQuartzOrTheEmptySlotsAttributeAndLevel)
{
    // The rows hold slot numbers here, not items: row 1 is slot 1, whose level 2 and element 3
    // pack as 2 << 24 | 3 << 16 | 0xFFFF.
    uint32_t slots[3] = {2, 1, 6};
    m_menu.m_->m_pdwValues = slots;
    m_camp.m_nSelected = 1; // character 2
    m_g->m_pCampMenu = &m_camp;

    m_g->SetHelpWindowQuartzSlot(0, 0, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 0);
    EXPECT_EQ(Help().m_dwHelpValue, 115u) << "a filled slot shows its quartz";

    m_g->SetHelpWindowQuartzSlot(0, 1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 3);
    EXPECT_EQ(Help().m_dwHelpValue, 0x0203FFFFu) << "level 2, attribute 3, then 0xFFFF";

    // With no camp menu the shop's list names the member.
    m_g->m_pCampMenu = nullptr;
    m_g->m_pShopMenu = &m_shop;
    m_shop.m_nSelected = 1;
    m_g->SetHelpWindowQuartzSlot(0, 2, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 3);
    EXPECT_EQ(Help().m_dwHelpValue, 0x0307FFFFu);

    // No member selected, no row or a slot past the seven: nothing described.
    for (int16_t selected : {int16_t{-1}, int16_t{2}}) {
        // Neither -1 nor 2 is an index into the two entries.
        m_shop.m_nSelected = selected;
        m_g->SetHelpWindowQuartzSlot(0, 1, &m_menu);
        EXPECT_EQ(Help().m_bHelpMode, 0);
        EXPECT_EQ(Help().m_dwHelpValue, 0u);
    }
    m_shop.m_nSelected = 1;
    // Slots run from 0 to 6, so 7 is the first past the end.
    slots[0] = 7;
    m_g->SetHelpWindowQuartzSlot(0, 0, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0u);
    m_g->SetHelpWindowQuartzSlot(0, -1, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0u);
}

} // namespace
