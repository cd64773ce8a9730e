/*
 * Checks which slots the corvane menu lets a player choose, and the texts and help it gives for
 * them, from a small slot tree and the slot levels in the save. The menu is opened in two ways:
 * from the camp as a view of the quartz, and from the shop as a service that opens and enhances
 * slots. Rows follow an order that differs by character, so the tests go from slot to row with
 * FindRow and back with SlotAt. A change to the save or to an entry reaches the rows through
 * Refresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "camp_fixture.h"
#include "game/main/camp/ccorvanemenu.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/shop/cshopmenu.h"
#include "support/party_table_writer.h"

namespace {

// While this mode bit is set the slot service offers no enhancing, only the opening of closed
// slots.
constexpr uint32_t kNoEnhance = 0x80;

// The camp of party 0-3 with a slot tree for each member: character 0's
// tree has the lines 0-1-2-3 and 0-4-5, slot 6 on no line.
class CorvaneSlots : public CampTest {
protected:
    void SetUp() override
    {
        CampTest::SetUp();
        m_camp = &NewCamp();
        m_camp->m_pGlobal = m_g;
        m_camp->ClearPartyList();
        m_camp->BuildPartyList();
        stCorvaneRow row;
        row.elements = {0, 1, 2, 3, 4, 5, 0};
        row.lines = {{0, 1, 2, 3}, {0, 4, 5}};
        // The global holds a bare pointer into this string, so the string is a fixture member and
        // must outlive the menus that read it.
        m_tree = CorvaneTable({row, row, row, row});
        m_g->m_pTCorvane = m_tree.data();
        // Every member has a slot-opening record: the slot service offers
        // its slots.
        m_sltget = SlotGetTable(std::vector<SlotEpBonus>(4));
        m_g->m_pTSltget = m_sltget.data();
        m_g->m_nTSltgetBytes = static_cast<int32_t>(m_sltget.size());
        // Every slot of character 0 starts without a quartz and at level 0, which means closed.
        for (auto& slot : m_g->m_SaveData.m_Quartz[0]) {
            slot = {0, 0};
        }
    }
    void TearDown() override
    {
        // The global pointers are cleared while the strings and the shop menu they refer to still
        // exist; the fixture's members are destroyed only after TearDown.
        if (m_g != nullptr) {
            m_g->m_pTCorvane = nullptr;
            m_g->m_pTSltget = nullptr;
            m_g->m_nTSltgetBytes = 0;
            m_g->m_pShopMenu = nullptr;
            m_shop.m_CorvaneMenu.Destroy();
        }
        CampTest::TearDown();
    }
    // The levels are given by slot number, not by row, and only for character 0. Slots beyond the
    // list keep their level.
    void SetLevels(std::initializer_list<uint16_t> levels)
    {
        int n = 0;
        for (const uint16_t level : levels) {
            m_g->m_SaveData.m_Quartz[0][n++].m_wLevel = level;
        }
    }
    // The shop keeps its own party list, which has to be built before its slot menu opens on entry
    // 0.
    CCorvaneMenu& OpenShopSlots()
    {
        m_shop.ClearPartyList();
        m_shop.BuildPartyList();
        m_g->m_pShopMenu = &m_shop;
        m_shop.m_CorvaneMenu.OpenForShop(&m_shop, 0);
        return m_shop.m_CorvaneMenu;
    }

    CCampMenu* m_camp = nullptr;
    CShopMenu m_shop{};
    std::string m_tree;
    std::string m_sltget;
};

TEST_F(CorvaneSlots, EveryCharactersRowZeroIsTheGreyCentre)
{
    CCorvaneMenu& menu = m_camp->m_CorvaneMenu;
    menu.OpenForCamp(m_camp);
    ASSERT_NE(menu.m_, nullptr);
    for (int chr = 0; chr < CCorvaneMenu::kCharacters; ++chr) {
        EXPECT_EQ(menu.SlotAt(chr, 0), 0) << "character " << chr;
    }
    // Row 1 of character 0 holds slot 2, while character 9 has slot 1 in row 6. Character 9 is not
    // in the party, so the order goes by character id and not by entry.
    EXPECT_EQ(menu.SlotAt(0, 1), 2) << "character 0's order";
    EXPECT_EQ(menu.FindRow(9, 1), 6) << "character 9's order";
    menu.m_->m_fAlpha = 200.0f;
    EXPECT_EQ(menu.GetSlotColour(0), 60u << 24 | CCorvaneMenu::kCentreColour);
    EXPECT_EQ(menu.GetSlotColour(2), 60u << 24 | 0xFF8800u) << "line 0";
    EXPECT_EQ(menu.GetSlotColour(5), 60u << 24 | 0x4488FFu) << "line 1";
    // A slot on no line keeps the alpha but gets no colour of its own, leaving the lower three
    // bytes zero.
    EXPECT_EQ(menu.GetSlotColour(6), 60u << 24) << "on no line";
}

TEST_F(CorvaneSlots, QuartzViewChoosesOnlySlotsThatHoldAQuartzOrAreOpen)
{
    SetLevels({1, 0, 0, 0, 0, 0, 0});
    CCorvaneMenu& menu = m_camp->m_CorvaneMenu;
    menu.OpenForCamp(m_camp);
    ASSERT_NE(menu.m_, nullptr);
    for (int row = 0; row < CCorvaneMenu::kRows; ++row) {
        EXPECT_EQ(menu.IsItemDisabled(row), row != 0) << "row " << row;
    }
    menu.m_->m_wFlags |= kWorkOpen;
    menu.m_->m_nCursor = 3;
    EXPECT_EQ(menu.Input(kMenuDecide), CYr6Menu::kDisabled) << "a closed, empty slot";

    // A quartz alone makes a slot choosable even at level 0, and an open slot is choosable without
    // one. Slot 5 has neither and stays disabled.
    m_g->m_SaveData.m_Quartz[0][4] = {115, 0}; // a quartz in a closed slot
    m_g->m_SaveData.m_Quartz[0][3].m_wLevel = 1;
    menu.Refresh();
    EXPECT_FALSE(menu.IsItemDisabled(menu.FindRow(0, 4)));
    EXPECT_FALSE(menu.IsItemDisabled(menu.FindRow(0, 3)));
    EXPECT_TRUE(menu.IsItemDisabled(menu.FindRow(0, 5)));
    // The cursor is still on row 3, which holds slot 6, while row 6 holds slot 3. Mixing up rows
    // and slots would swap the two results.
    EXPECT_EQ(m_camp->GetRowQuartzSlot(), 6) << "the slot map at the cursor row";
    EXPECT_EQ(m_camp->GetQuartzSlotAt(6), 3);
}

TEST_F(CorvaneSlots, SlotServiceOffersTheFirstClosedSlotOfALineAndEnhancingBelowTheTop)
{
    // Line 0-1-2-3 at levels 2, 1, 0, 0; line 0-4-5 at 2, 1, 2.
    SetLevels({2, 1, 0, 0, 1, 2, 0});
    CCorvaneMenu& menu = OpenShopSlots();
    ASSERT_NE(menu.m_, nullptr);
    ASSERT_FALSE(menu.IsQuartzView());
    struct Case {
        int slot;
        bool enabled;
        const char* text;
    };
    // Slot 1 is at level 1, below the top level 2, so it can be enhanced. Slot 2 is the first
    // closed one on its line and can be opened, but slot 3 waits behind it. Slots 0 and 5 are at
    // the top, and slot 6 is on no line.
    const Case cases[] = {
        {0, false, "--------"}, {1, true, "Can Enhance"}, {2, true, "Can Open"},
        {3, false, "--------"}, {4, true, "Can Enhance"}, {5, false, "--------"},
        {6, false, "--------"},
    };
    for (const Case& c : cases) {
        const int row = menu.FindRow(0, c.slot);
        EXPECT_EQ(menu.m_abEnable[row] != 0, c.enabled) << "slot " << c.slot;
        EXPECT_STREQ(menu.SlotServiceText(0, row), c.text) << "slot " << c.slot;
    }

    m_g->m_SaveData.SetMode2(kNoEnhance);
    menu.Refresh();
    for (const Case& c : cases) {
        const int row = menu.FindRow(0, c.slot);
        EXPECT_STRNE(menu.SlotServiceText(0, row), "Can Enhance") << "slot " << c.slot;
        // With enhancing off, slots 1 and 4 lose their offer, and the closed slot 2 is the only
        // enabled row left.
        EXPECT_EQ(menu.m_abEnable[row] != 0, c.slot == 2) << "slot " << c.slot;
    }
    m_g->m_SaveData.ClearMode2(kNoEnhance);
}

TEST_F(CorvaneSlots, SlotHelpTellsWhatTheRowsSlotAllows)
{
    SetLevels({2, 1, 0, 0, 0, 2, 0});
    CCorvaneMenu& menu = OpenShopSlots();
    struct Case {
        int slot;
        const char* text;
    };
    const Case cases[] = {
        {1, "This slot ccan be enchanced to level 2."},
        {2, "This slot can be opened."},
        {3, "Because this slot's corvane circuit does\nnot connect, it cannot be opened."},
        {5, "This slot cannot be enhanced any further."},
    };
    for (const Case& c : cases) {
        // The help takes a row, not a slot, and leaves its text in the global info window, where
        // it is read back.
        CCorvaneMenu::ShowSlotHelp(m_g, 0, menu.FindRow(0, c.slot), &menu);
        EXPECT_STREQ(m_g->m_InfoWindow.GetText(), c.text) << "slot " << c.slot;
    }
    m_g->m_SaveData.SetMode2(kNoEnhance);
    // No Refresh comes between the mode change and this call, so the help reads the mode bit
    // itself when it is called.
    CCorvaneMenu::ShowSlotHelp(m_g, 0, menu.FindRow(0, 1), &menu);
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "This slot is already open.");
    m_g->m_SaveData.ClearMode2(kNoEnhance);
}

TEST_F(CorvaneSlots, TheHelpLineDescribesTheSlotOfTheRowNotTheRowNumber)
{
    m_g->m_pCampMenu = m_camp;
    SetLevels({1, 1, 2, 0, 0, 0, 0});
    m_g->m_SaveData.m_Quartz[0][1].m_wId = 115;
    CCorvaneMenu& menu = m_camp->m_CorvaneMenu;
    menu.OpenForCamp(m_camp);
    const int quartzRow = menu.FindRow(0, 1);
    CCorvaneMenu::ShowCorvaneSlotHelp(m_g, 0, quartzRow, &menu);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_bHelpMode, 0);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_dwHelpValue, 115u);

    // This is row 1, and slot 1 holds quartz 115, so taking the row number for a slot would
    // describe that quartz. The value expected for the empty slot 2 is 0x0202FFFF: no quartz id in
    // the low half, element and level above it.
    CCorvaneMenu::ShowCorvaneSlotHelp(m_g, 0, menu.FindRow(0, 2), &menu);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_bHelpMode, 3);
    EXPECT_EQ(m_g->m_InfoWindow.m_->m_dwHelpValue, 0xFFFFu | 2u << 16 | 2u << 24)
        << "slot 2: element 2, level 2";
}

TEST_F(CorvaneSlots, TreeSlotsOfSevenAndCharactersOfTwelveAreSkippedWithoutAWrite)
{
    stCorvaneRow row;
    // Slot 7 is skipped and does not end the line: slot 1 behind it counts as the next slot after
    // the open slot 0, so both are enabled. Slots 2 to 6 are on no line.
    row.lines = {{0, 7, 1}, {0, 9}};
    m_tree = CorvaneTable({row});
    m_g->m_pTCorvane = m_tree.data();
    SetLevels({1, 0, 0, 0, 0, 0, 0});
    CCorvaneMenu& menu = OpenShopSlots();
    ASSERT_NE(menu.m_, nullptr);
    for (int row = 0; row < CCorvaneMenu::kRows; ++row) {
        EXPECT_EQ(menu.m_adwRowValue[row], 0xF0000000u | menu.SlotAt(0, row)) << "row " << row;
        EXPECT_EQ(menu.m_abEnable[row], menu.SlotAt(0, row) <= 1 ? 1 : 0) << "row " << row;
    }

    m_shop.m_aEntry[0].m_wChrId = 12;
    // Zero is a marker here, since a filled row would hold at least 0xF0000000. It must survive
    // the Refresh, while the enable flags are all cleared.
    menu.m_adwRowValue[0] = 0;
    menu.Refresh();
    EXPECT_EQ(menu.m_adwRowValue[0], 0u) << "no row of a character outside the table";
    for (int row = 0; row < CCorvaneMenu::kRows; ++row) {
        EXPECT_EQ(menu.m_abEnable[row], 0) << "row " << row;
    }
    EXPECT_EQ(menu.SlotAt(12, 0), -1);
    EXPECT_EQ(menu.FindRow(12, 0), -1);
    EXPECT_EQ(m_shop.GetQuartzSlotAt(3), 0);
    menu.Draw();
}

TEST_F(CorvaneSlots, AMemberWithoutASlotOpeningRecordIsOfferedNoSlot)
{
    // Records for characters 0-1 only: character 2's entry is the end mark.
    m_sltget = SlotGetTable(std::vector<SlotEpBonus>(2));
    // The new string may keep its bytes elsewhere, so the pointer and the size are both set again.
    m_g->m_pTSltget = m_sltget.data();
    m_g->m_nTSltgetBytes = static_cast<int32_t>(m_sltget.size());
    CCorvaneMenu& menu = OpenShopSlots();
    ASSERT_NE(menu.m_, nullptr);
    // Slot 0 is closed and first on its line, so it can be opened. The same tree and order of play
    // give character 2 nothing, for want of a record.
    EXPECT_EQ(menu.m_abEnable[0], 1) << "character 0 has a record";
    m_shop.m_aEntry[0].m_wChrId = 2;
    menu.Refresh();
    for (int row = 0; row < CCorvaneMenu::kRows; ++row) {
        EXPECT_EQ(menu.m_abEnable[row], 0) << "row " << row;
    }
}

} // namespace
