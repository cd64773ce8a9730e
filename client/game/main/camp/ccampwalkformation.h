#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The formation page's window of two tabs. Tab 0, the walking order, picks
// two party entries and exchanges them: the first four walk and fight, the
// others support. Tab 1, the battle layout, picks a front member on the
// 7 x 5 grid of starting positions and moves it to another cell, or
// exchanges it with the member there. Changes go to the save data at once.
//
// The picked entry or cell is the menu's last decided index (-1: none). In
// tab 1 the cursor is a stored cell y x 7 + x; stored row y is drawn in
// display row 4 - y. A cell's value is the character id | 0xF0000000 of the
// front member on it, else kEmptyCell (refused by the value gate) before a
// pick and kEmptyChoosable after.
class CCampWalkFormation : public CYr6Menu {
public:
    static constexpr int kTabs = 2;
    static constexpr int kColumns = 7;
    static constexpr int kRows = 5;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kAttackSlots = 4;
    static constexpr int32_t kMiddleCell = 17;
    static constexpr uint32_t kMemberBits = 0xF0000000;
    static constexpr uint32_t kEmptyCell = 255;
    static constexpr uint32_t kEmptyChoosable = 0xF00000FF;

    // Lays the window out at (116, 44) on tab 0 with the party's entries,
    // opens it active and lists it.
    void Setup(CCampMenu* owner);
    // The tab callback: drops the pick and lays the tab's lines out, the
    // cursor following the member it was on.
    static void OnTabChange(void* owner, int32_t tab, int32_t item, CYr6Window* window);
    void ChangeTab(int32_t tab, int32_t before);
    // Every cell's value from the front members' battle positions.
    void FillGrid(bool emptyChoosable);
    // The fade step sliding in from x 156 to 116.
    void Update() override;
    void Draw() override;
    // The menu input with picks: a second decision moves or exchanges, a
    // cancel with a pick drops it (-1), a cancel without one answers -2.
    int Input(uint32_t word) override;
    // Tab 1: left and right wrap within the row, up and down within the
    // column. Tab 0: one entry back or on.
    void PageUp() override;
    void CursorUp() override;
    void PageDown() override;
    void CursorDown() override;
    // The tab headers, then the cells (tab 1) or the entries (tab 0).
    int MouseInput(uint32_t word) override;

    int32_t Tab() const { return m_ != nullptr ? m_->m_nTab : 0; }
    int32_t Picked() const { return m_ != nullptr ? m_->m_nResult : -1; }
    // The member the status window shows: in tab 1 the front member on the
    // cursor cell, else the picked one; in tab 0 the entry under the
    // cursor. 255 for none.
    uint16_t MemberUnderCursor() const;
    // The stored cell of a character's battle position, the position held
    // within the grid (logged once when it was outside); -1 for a character
    // without a position.
    int32_t CellOf(uint16_t chr) const;

    CCampMenu* m_pCamp = nullptr;
    // Where the pointer was at the last mouse pass, in window pixels.
    int32_t m_nLastMouseX = 0;
    int32_t m_nLastMouseY = 0;
    // The cursor index at the start of the input pass, for the tab change.
    int32_t m_nCursorBefore = 0;

private:
    void DrawTabHeader(int32_t x, bool current);
    void DrawWalkOrder(int32_t x, int32_t y);
    void DrawBattleLayout(int32_t x, int32_t y);
    // Slot `slot`'s walking sprite at (x, y); the animated one with its
    // green outline.
    void DrawSprite(int slot, int32_t x, int32_t y, bool animated);
    void DrawRule(int32_t x, int32_t y);
    // The second decision on the grid: the picked member to cell `to`.
    void MoveOnGrid(int32_t from, int32_t to);
    // Exchanges walking-order entries a and b with their positions, or
    // refuses; answers whether the order changed.
    void ExchangeOrder(int32_t a, int32_t b);
    void Swap(int32_t a, int32_t b, bool positions);
    void DropPick();
};
