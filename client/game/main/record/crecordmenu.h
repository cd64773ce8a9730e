#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The line above the records grid that names the record under the cursor.
class CRecordTitleWnd : public CYr6Window {
public:
    // The window's one line, centred across at the top, normal weight.
    void DrawText(int32_t x, int32_t y) override;
};

// The small window with the record totals. In help mode 1 (the point
// exchange) it shows "Points left" and the points left of the unlocked
// total; otherwise the unlocked and defined counts and the unlocked points.
class CRecordPointWnd : public CYr6Window {
public:
    void DrawText(int32_t x, int32_t y) override;
    // The counts the totals line shows.
    void SetCounts(int32_t defined, int32_t unlocked)
    {
        m_nDefined = defined;
        m_nUnlocked = unlocked;
    }

    int32_t m_nDefined = 0;
    int32_t m_nUnlocked = 0;
};

// The records as a grid of icons, eight to a row and four rows at a time,
// with a title window naming the record under the cursor, a totals window
// and the help window with the record's description and points. The extra
// mode's picture lists derive from it and reuse its grid navigation, scroll
// bar and grow timers with their own column count and rows. The mouse input
// is the base menu's over the line rectangles, which hold the cells: the
// wheel moves a row through CursorUp/CursorDown.
class CRecordMenu : public CYr6Menu {
public:
    static constexpr int kColumns = 8;
    static constexpr int kVisibleCells = 32;
    static constexpr int kListSize = 64; // record numbers of the sorted list
    // Grow timers: one per item of the largest list built on the grid (the
    // picture lists hold up to 70 items).
    static constexpr int kTimerCount = 70;
    static constexpr float kGrowFull = 200.0f; // ms until a cell is full size
    static constexpr uint32_t kGlowColour = 0xFF4080FF;
    static constexpr int kAllUnlockedFrame = 30;

    using CYr6Menu::Init;

    // Steps the base, then every grow timer below full by the frame time.
    void Update() override;
    // Releases the record texture.
    void ReleaseResources() override;
    // Frame, scroll bar, the visible icons (locked ones as the lock tile)
    // with the cursor cell's glow, then the hand cursor.
    void Draw() override;
    // The scroll bar over rows when more items than visible cells exist.
    void DrawScroll() override;
    // The base input, then the all-unlocked check (CheckAllUnlocked).
    int Input(uint32_t word) override;
    // Grid moves: PageUp/PageDown move left/right within the row (wrapping),
    // CursorUp/CursorDown a row, scrolling the visible rows.
    void PageUp() override;
    void CursorUp() override;
    void PageDown() override;
    void CursorDown() override;

    // Builds the menu at (32, 48), 384 x 154, loads "etc/record.itp", sorts
    // the defined records by sort key then points, opens the title and
    // totals windows and lists them with the menu on top.
    virtual void Init();

    // Allows the all-unlocked message (the extra mode's records menu).
    void SetExtraMode() { m_bAllUnlockedSwitch = 1; }
    // Counts frames while the switch is on and the extra menu's kept cursor
    // is 0; at frame 30, when every defined record is unlocked and the
    // message was not shown in this run of the program, the mascot says so.
    void CheckAllUnlocked();
    // The cursor-change callback: names and describes the record of list
    // entry `item` in the title and help windows ("？" and "  ？  " for
    // hidden texts of a locked record).
    static void UpdateTitle(void* owner, int32_t tab, int32_t item, CYr6Window* window);

    int32_t m_nColumns = kColumns;
    int16_t m_nRecordTex = -1;       // "etc/record.itp"
    int32_t m_nAllUnlockedCount = 0; // frames counted for the all-unlocked message
    uint8_t m_bAllUnlockedSwitch = 0;
    float m_afGrow[kTimerCount] = {}; // ms; negative ones wait their turn
    int8_t m_anList[kListSize] = {};  // record numbers, -1 after the defined ones
    CRecordTitleWnd m_TitleWnd;
    CRecordPointWnd m_PointWnd;

protected:
    // Rows of items (ceil(items / columns)) and rows shown at once.
    int32_t RowCount() const;
    int32_t VisibleRows() const;
    // Moves the cursor one row up (-1) or down (+1).
    void MoveRow(int32_t delta);
};
