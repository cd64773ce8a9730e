#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The carry-over menu: when a new game starts from clear data, the player
// marks which contents of the clear data it takes along. Twelve content
// rows (each unlocked by an extra bought in the point exchange), then
// Confirm and Back to Title. In summary mode it lists the chosen contents
// while the difficulty is chosen, without scroll bar or cursor bar.
class CHikitugiMenu : public CYr6Menu {
public:
    static constexpr int kRows = 14;
    static constexpr int kContentRows = 12;
    static constexpr int kConfirmRow = 12;
    static constexpr int kBackRow = 13;

    // The value of content row r: its bit of the carry-over flags and of
    // the bought extras.
    static constexpr uint32_t RowBit(int row) { return 0x40u << row; }
    // Row r's help text; the unlock hint is the second line of the help of
    // a locked content row.
    static const char* RowHelp(int row);
    static constexpr const char* kUnlockHint =
        "You can unlock the inherited contents at [EXTRA]-[POINT]";

    // The 14 rows anew: content rows enabled when their extra is bought,
    // Confirm and Back always.
    void Fill();
    // Summary mode: the summary; otherwise the rows, the labels of the last
    // two rows and the marks of the chosen contents.
    void DrawText(int32_t x, int32_t y) override;
    void DrawScroll() override;
    void DrawHighlight() override;
    // The content rows in two columns from (x, y): rows 0-6 in column 0,
    // 7-10 in column 8, row 11 below the first column; locked rows in
    // colour 6, chosen ones marked.
    void DrawSummary(int32_t x, int32_t y);
    // The cell (column in glyph widths, row) of content row `item` in the
    // summary.
    static void SummaryCell(int32_t item, int32_t* column, int32_t* row);

    uint32_t m_anValue[kRows] = {};
    uint8_t m_abEnable[kRows] = {};
    uint8_t m_bSummary = 0;
};
