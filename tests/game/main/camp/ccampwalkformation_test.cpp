/*
 * Drives the camp's formation page with input words and checks what reaches the saved party order,
 * the saved grid positions, the camp's entry list and the page's own cell values. The fixture
 * writes the save first, builds the entry list from it and only then opens the page. The page's
 * two tabs use one cursor and one pick: on tab 0, the walking order, the cursor is an entry, and
 * on tab 1, the battle grid, it is a cell. A first decide picks a member and a second one
 * elsewhere acts on that pick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "camp_equip_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "support/fake_host_window.h"

namespace {

using Formation = CCampWalkFormation;

// The formation page of a party of six (characters 0-5; 0-3 attack) with
// battle positions of the four attack members.
class CampFormation : public CampEquipTest {
protected:
    void SetUp() override
    {
        CampEquipTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be checked
        // here before the save and the camp are used.
        if (HasFatalFailure()) {
            return;
        }
        SetParty({0, 1, 2, 3, 4, 5});
        Place(0, 4, 1);
        Place(1, 1, 0);
        Place(2, 5, 4);
        Place(3, 0, 0);
        Place(4, 6, 2);
        Place(5, 2, 2);
        OpenPage();
    }
    // The formation and the status window at rest: input reaches the
    // formation once no listed window is still fading in.
    void OpenPage()
    {
        m_camp->OpenFormation();
        ASSERT_NE(F().m_, nullptr);
        F().m_->m_wFlags |= kWorkOpen;
        m_camp->m_StatusWindow.SetWorkFlags(kWorkOpen);
    }
    void SetParty(std::initializer_list<uint16_t> ids)
    {
        // Positions after the given ids become 255, so no id of an earlier, longer party stays
        // behind.
        std::fill(std::begin(m_save->m_Party), std::end(m_save->m_Party), uint16_t{255});
        std::copy(ids.begin(), ids.end(), m_save->m_Party);
        m_camp->BuildPartyList();
        // Each face texture gets 100 plus its entry index, which makes an exchange traceable: 104
        // at index 1 can only have come from entry 4.
        for (int i = 0; i < CCampBase::kEntries; ++i) {
            m_camp->m_anFaceTex[i] = static_cast<int16_t>(100 + i);
        }
    }
    void Place(uint16_t chr, uint8_t x, uint8_t y)
    {
        m_save->m_Formation[chr][0] = x;
        m_save->m_Formation[chr][1] = y;
    }
    // Cells are numbered row by row from stored row 0. With 7 columns, (4, 1) is 1 * 7 + 4 = 11.
    static int Cell(int x, int y) { return y * Formation::kColumns + x; }
    int CellOfChr(uint16_t chr) const
    {
        return Cell(m_save->m_Formation[chr][0], m_save->m_Formation[chr][1]);
    }
    Formation& F() { return m_camp->m_Formation; }
    // The cursor is set directly, so a test reaches its target without relying on the movement
    // keys. The argument is an entry on tab 0 and a cell on tab 1.
    int Decide(int cursor)
    {
        F().m_->m_nCursor = cursor;
        return F().Input(kMenuDecide);
    }
    void ToGrid()
    {
        F().Input(kMenuNextTab);
        ASSERT_EQ(F().Tab(), 1);
    }
    std::vector<uint16_t> Party() const
    {
        return std::vector<uint16_t>(std::begin(m_save->m_Party), std::begin(m_save->m_Party) + 6);
    }
    // Reads the ids back through the camp's entry list instead of the save, so that comparing it
    // with Party() shows whether both orders changed together.
    std::vector<uint16_t> Entries() const
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < m_camp->m_nEntryCount; ++i) {
            ids.push_back(m_camp->GetChrIdAt(i));
        }
        return ids;
    }
};

TEST_F(CampFormation, OnTheGridAMemberMovesToAnEmptyCellOrExchanges)
{
    ToGrid();
    // The pointer is taken once and read again after every move below, so the page must update its
    // values in place. An occupied cell holds 0xF0000000 plus the character id.
    const uint32_t* cells = F().m_->m_pdwValues;
    EXPECT_EQ(cells[Cell(4, 1)], 0xF0000000u);
    EXPECT_EQ(cells[Cell(1, 0)], 0xF0000001u);
    EXPECT_EQ(cells[Cell(6, 2)], Formation::kEmptyCell) << "a support member has no cell";

    EXPECT_EQ(Decide(Cell(3, 3)), CYr6Menu::kDisabled) << "an empty cell is not picked";
    EXPECT_EQ(F().Picked(), CYr6Menu::kDisabled);

    // Member 0 to an empty cell.
    EXPECT_EQ(Decide(Cell(4, 1)), Cell(4, 1));
    EXPECT_EQ(cells[Cell(3, 3)], Formation::kEmptyChoosable) << "empty cells take the member";
    EXPECT_EQ(Decide(Cell(3, 3)), Cell(3, 3));
    EXPECT_EQ(CellOfChr(0), Cell(3, 3));
    EXPECT_EQ(F().Picked(), -1);
    EXPECT_EQ(cells[Cell(3, 3)], 0xF0000000u);
    EXPECT_EQ(cells[Cell(4, 1)], Formation::kEmptyCell);

    // Member 0 onto member 1: the two exchange.
    Decide(Cell(3, 3));
    // The second decide lands on an occupied cell, so both saved positions change: member 0 goes
    // from (3, 3) to (1, 0) and member 1 the other way.
    Decide(Cell(1, 0));
    EXPECT_EQ(CellOfChr(0), Cell(1, 0));
    EXPECT_EQ(CellOfChr(1), Cell(3, 3));

    // Its own cell again: nothing changes.
    Decide(Cell(1, 0));
    Decide(Cell(1, 0));
    EXPECT_EQ(CellOfChr(0), Cell(1, 0));
    EXPECT_EQ(CellOfChr(1), Cell(3, 3));
    EXPECT_EQ(F().Picked(), -1);
}

TEST_F(CampFormation, CursorMovesWrapWithinTheGridAndStopAtTheEntries)
{
    struct Case {
        uint32_t word;
        int from, to;
    };
    ToGrid();
    // Stored row 0 is the bottom row on screen, so up raises the stored row and wraps from 4 to 0.
    // Left and right wrap inside their row and never carry into the next one.
    const Case grid[] = {
        {kMenuUp, Cell(2, 4), Cell(2, 0)},    // up from stored row 4 to row 0
        {kMenuUp, Cell(2, 1), Cell(2, 2)},    // up is one stored row up
        {kMenuDown, Cell(2, 0), Cell(2, 4)},  // down from row 0 to row 4
        {kMenuLeft, Cell(0, 1), Cell(6, 1)},  // left from column 0 to 6, same row
        {kMenuRight, Cell(6, 3), Cell(0, 3)}, // right from column 6 to 0
        {kMenuRight, Cell(2, 3), Cell(3, 3)},
    };
    for (const Case& c : grid) {
        F().m_->m_nCursor = c.from;
        F().Input(c.word);
        EXPECT_EQ(F().m_->m_nCursor, c.to) << c.word << " from " << c.from;
    }
    // With two tabs, the next tab after the grid is the walking order again.
    F().Input(kMenuNextTab);
    ASSERT_EQ(F().Tab(), 0);
    // The walking order has no wrap: left and up stay on entry 0 and right stays on the last
    // entry, while down steps one entry on, like right.
    const int last = F().m_->m_nLineCount - 1;
    const Case walk[] = {
        {kMenuLeft, 0, 0},
        {kMenuUp, 0, 0},
        {kMenuRight, last, last},
        {kMenuDown, 2, 3},
    };
    for (const Case& c : walk) {
        F().m_->m_nCursor = c.from;
        F().Input(c.word);
        EXPECT_EQ(F().m_->m_nCursor, c.to) << c.word << " from " << c.from;
    }
}

TEST_F(CampFormation, ASupportMemberTakesTheLeaversPlaceInEveryList)
{
    const int before1 = CellOfChr(1);
    const int before4 = CellOfChr(4);
    EXPECT_EQ(Decide(4), 4);
    EXPECT_EQ(F().Picked(), 4);
    // Unlike on the grid, deciding on the picked entry a second time keeps the pick.
    EXPECT_EQ(Decide(4), 4) << "the same entry again";
    EXPECT_EQ(F().Picked(), 4) << "still picked";
    EXPECT_EQ(Decide(1), 1);
    EXPECT_EQ(Party(), (std::vector<uint16_t>{0, 4, 2, 3, 1, 5}));
    EXPECT_EQ(Entries(), (std::vector<uint16_t>{0, 4, 2, 3, 1, 5}));
    EXPECT_EQ(m_camp->m_anFaceTex[1], 104);
    EXPECT_EQ(m_camp->m_anFaceTex[4], 101);
    // The cells change hands along with the order: member 4 takes (1, 0) and member 1 gets (6, 2),
    // the position saved for member 4 while in support.
    EXPECT_EQ(CellOfChr(4), before1) << "the newcomer stands where the leaver stood";
    EXPECT_EQ(CellOfChr(1), before4);
    EXPECT_EQ(F().Picked(), -1);

    // Two attack members exchange their order but keep their cells.
    const int cell0 = CellOfChr(0);
    Decide(0);
    Decide(2);
    // Decide takes entry indices, not ids: entries 0 and 2 of {0, 4, 2, 3, 1, 5} hold members 0
    // and 2, and only these two trade places.
    EXPECT_EQ(Party(), (std::vector<uint16_t>{2, 4, 0, 3, 1, 5}));
    EXPECT_EQ(CellOfChr(0), cell0);
}

TEST_F(CampFormation, AnOrderOfOnlyKnockedOutAttackersIsRefused)
{
    // Member 3 is the one attacker left standing. Exchanging 3 with the knocked-out 4 would leave
    // 0, 1, 2 and 4 in front, all of them knocked out.
    for (uint16_t c : {0, 1, 2, 4}) {
        m_save->m_PartyParam[c].m_dwValueB |= PartyParameter::kKnockedOut;
    }
    const int cell3 = CellOfChr(3);
    Decide(3);
    // The refused exchange still returns the chosen entry, so the return value does not tell
    // success from refusal. The report, the unchanged lists and the dropped pick do.
    const std::string log = LogOf([&] { EXPECT_EQ(Decide(4), 4); });
    EXPECT_NE(log.find("CGlobal::ShowReport: #5C\x06"
                       "Can't choose all KO'd attack members."),
              std::string::npos)
        << log;
    EXPECT_EQ(Party(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Entries(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_camp->m_anFaceTex[3], 103);
    EXPECT_EQ(CellOfChr(3), cell3);
    EXPECT_EQ(F().Picked(), -1);
}

TEST_F(CampFormation, CancelDropsThePickBeforeItLeaves)
{
    ToGrid();
    Decide(Cell(4, 1));
    // With a member picked, cancel is used up by dropping the pick and returns kNone. Only the
    // next cancel, with nothing picked, returns kCancel.
    EXPECT_EQ(F().Input(kMenuCancel), CYr6Menu::kNone);
    EXPECT_EQ(F().Picked(), -1);
    EXPECT_EQ(F().m_->m_pdwValues[Cell(3, 3)], Formation::kEmptyCell) << "not choosable again";
    EXPECT_EQ(F().Input(kMenuCancel), CYr6Menu::kCancel);
}

TEST_F(CampFormation, TabsCarryTheCursorAndCountOnlyRegularMembers)
{
    SetParty({0, 1, 2, 3, 12, 4}); // a guest in the fifth position
    // SetUp opened the page for six regular members, so it is opened again to take in the new
    // party.
    OpenPage();
    EXPECT_EQ(F().m_->m_nLineCount, 5) << "six members, one a guest";

    // Entry 1 to the grid: the cursor on its cell; back: on its entry.
    F().m_->m_nCursor = 1;
    ToGrid();
    EXPECT_EQ(F().m_->m_nCursor, Cell(1, 0));
    EXPECT_EQ(F().m_->m_nLineCount, Formation::kCells);
    EXPECT_EQ(m_camp->m_StatusWindow.ShownChr(), 1) << "the member on the cursor cell";
    // Cell (0, 0) is where member 3 stands, so going back to the order must put the cursor on
    // entry 3 and not on 0.
    F().m_->m_nCursor = Cell(0, 0);
    F().Input(kMenuPrevTab);
    EXPECT_EQ(F().m_->m_nCursor, 3);
    EXPECT_EQ(m_camp->m_StatusWindow.ShownChr(), 3);

    // A support entry goes to the middle cell, an empty cell back to 0.
    F().m_->m_nCursor = 4;
    ToGrid();
    // No attack member stands on the middle cell in this setup, so the status window has nobody to
    // show.
    EXPECT_EQ(F().m_->m_nCursor, Formation::kMiddleCell);
    EXPECT_EQ(m_camp->m_StatusWindow.ShownChr(), CampPartyEntry::kEmpty);
    F().Input(kMenuPrevTab);
    EXPECT_EQ(F().m_->m_nCursor, 0);

    // The guest's position is never exchanged.
    Decide(3);
    Decide(4);
    EXPECT_EQ(Party(), (std::vector<uint16_t>{0, 1, 2, 3, 12, 4}));
    EXPECT_EQ(F().Picked(), -1);
}

TEST_F(CampFormation, APositionOutsideTheGridIsShownAtTheNearestCell)
{
    // Each coordinate is limited on its own: column 9 becomes 6 and row 200 becomes 4, which is
    // the last cell, 4 * 7 + 6 = 34.
    Place(2, 9, 200);
    const std::string log = LogOf([&] { ToGrid(); });
    EXPECT_EQ(F().m_->m_pdwValues[Cell(6, 4)], 0xF0000002u);
    EXPECT_NE(log.find("outside the 7 x 5 grid"), std::string::npos) << log;
    OpenFrame();
    // Nothing is checked about the picture; the draw only has to get through with the out-of-range
    // position still in the save.
    F().Draw();
    CloseFrame();
}

TEST_F(CampFormation, TheMenusHandPointsAtTheChosenMemberAndCell)
{
    // The list's 32-pixel hand at the entry's point, left of and above the
    // member it points at (its neighbour on the left stands 36 further
    // left), and left of the chosen cell on the grid.
    CWindowWork& w = *F().m_;
    w.m_nIconTex = static_cast<int16_t>(m_icon);
    w.m_wFlags |= kWorkFocus;
    // Blink and wave are set to zero so that the hand is drawn, and exactly at its base point.
    w.m_nBlink = 0;
    m_g->m_Clock.m_fWave = 0.0f;
    const auto handAt = [&](int32_t px, int32_t py) {
        OpenFrame();
        F().Draw();
        const std::vector<std::vector<DeviceVertex2D>> hands = DrawsAt(px, px + 1, py);
        CloseFrame();
        for (const std::vector<DeviceVertex2D>& quad : hands) {
            float right = quad[0].x;
            float bottom = quad[0].y;
            for (const DeviceVertex2D& p : quad) {
                right = std::max(right, p.x);
                bottom = std::max(bottom, p.y);
            }
            // Other quads may start at the same point, so only one that ends exactly 32 further
            // right and down counts as the hand.
            if (right == static_cast<float>(px + 32) && bottom == static_cast<float>(py + 32)) {
                return true;
            }
        }
        return false;
    };
    w.m_nCursor = 1;
    EXPECT_TRUE(handAt(w.m_nX + 36, w.m_nY + 32)) << "member 1";
    w.m_nCursor = 4;
    // Entries are 36 apart, and the support members stand another 32 to the right: entry 4 is at 4
    // * 36 + 32 = 176.
    EXPECT_TRUE(handAt(w.m_nX + 4 * 36 + 32, w.m_nY + 32)) << "past the attack members";
    ToGrid();
    w.m_wFlags |= kWorkFocus | kWorkOpen;
    w.m_nCursor = Cell(2, 1);
    // Stored row 1 is one row above the bottom, hence the minus 24. The point (210, 98) lies 18
    // left of and 18 above the cell origin (228, 116) that the click test uses.
    EXPECT_TRUE(handAt(w.m_nX + 162 + 2 * 24, w.m_nY + 122 - 24)) << "cell (2, 1)";
}

TEST_F(CampFormation, AClickOnADisplayedCellDecidesItsStoredCell)
{
    ToGrid();
    const CWindow& window = m_g->m_Window;
    const CWindowWork& w = *F().m_;
    // Display row 0 is stored row 4; display cell (4, 3) is stored (4, 1).
    const auto point = [&](int column, int displayRow) {
        // The extra 5 puts the point inside the 24-pixel cell instead of on its edge, and the
        // scaling turns window coordinates into those of the host's cursor.
        m_host->m_cursorX = window.ScaleX(w.m_nX + 180 + 24 * column + 5);
        m_host->m_cursorY = window.ScaleY(w.m_nY + 44 + 24 * displayRow + 5);
    };
    point(0, 0);
    // Without a button the pointer only moves the cursor. Display row 0 becomes stored row 4, the
    // reverse of the drawing order.
    EXPECT_EQ(F().Input(0), CYr6Menu::kNone) << "a hover";
    EXPECT_EQ(F().m_->m_nCursor, Cell(0, 4));
    point(4, 3);
    EXPECT_EQ(F().Input(kMenuMouseDecide), Cell(4, 1));
    EXPECT_EQ(F().Picked(), Cell(4, 1));

    // The walking-order header switches back.
    m_host->m_cursorX = window.ScaleX(w.m_nX + 20);
    m_host->m_cursorY = window.ScaleY(w.m_nY + 10);
    // Switching tabs by the header also drops the pick just made on the grid, since a cell number
    // would mean nothing as an entry.
    F().Input(kMenuMouseDecide);
    EXPECT_EQ(F().Tab(), 0);
    EXPECT_EQ(F().Picked(), -1);
}

} // namespace
