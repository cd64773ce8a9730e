/*
 * Fills and draws the menu that picks what a new game inherits. Fill builds the rows from kRow and
 * enables the content rows by the bits in m_dwExtraBought, while the drawing code reads the
 * player's choice from m_dwInheritFlags; both words use the bit that RowBit gives. DrawText shows
 * either the scrolling list or, with m_bSummary set, a fixed two-column summary, and the scroll
 * bar and highlight follow the same switch.
 */
#include "game/main/title/chikitugimenu.h"

#include "game/main/cglobal.h"

namespace {

struct CarryOverRow {
    const char* label;
    const char* help;
};

// The labels begin with the empty box that the chosen mark covers.
#define BOX "\x81\xa0"
#define FULL_SPACE "\x81\x40"
// A row's index also decides its flag bit, from 0x40 for row 0 to 0x20000 for row 11, so moving or
// inserting a row changes what the flags mean. The last two labels are empty because DrawText
// writes them itself.
constexpr CarryOverRow kRow[CHikitugiMenu::kRows] = {
    {BOX " Combat NB", "Inherit the Combat Notebook contents."},
    {BOX " Recipe NB", "Inherit the Recipe Notebook contents."},
    {BOX " Fishing NB", "Inherit the Fishing Notebook contents, fishes, baits and rods."},
    {BOX " Status", "Inherit levels, corvanes and crafts (except some)."},
    {BOX " Dalen & Vyrite", "Inherit Dalen, Vyrite and Medals."},
    {BOX " Weapons", "Inherit weapons."},
    {BOX " Armor", "Inherit armors."},
    {BOX " Accessories", "Inherit acessories (except some)."},
    {BOX " Quartz", "Inherit quartz."},
    {BOX " Consumables", "Inherit consumable items (including modding materials)."},
    {BOX " BackAlley Doctor", "Inherit the \"Back-Alley Doctor Malvo Kessine\"."},
    {BOX " Craft Enhancement", "Inherit the current Craft Enhancement status."},
    {"", "Start the game inheriting the above data."},
    {"", "Return to Title Screen."},
};
constexpr const char* kConfirmLabel =
    FULL_SPACE FULL_SPACE FULL_SPACE FULL_SPACE FULL_SPACE FULL_SPACE "Confirm";
constexpr const char* kBackLabel = FULL_SPACE FULL_SPACE FULL_SPACE FULL_SPACE "Back to Title";
constexpr const char* kChosenMark = "\x81\x7e";
#undef BOX
#undef FULL_SPACE

constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourLabel = 4;
constexpr int32_t kColourLocked = 6;
constexpr int32_t kSummaryInset = 16;
constexpr int kSummaryColumnRows = 7;
constexpr int kSecondColumn = 8;
constexpr int kSecondColumnEnd = 11; // rows 7-10

} // namespace

const char* CHikitugiMenu::RowHelp(int row)
{
    // A row outside 0 to 13 gets an empty text rather than a read past the table.
    return row >= 0 && row < kRows ? kRow[row].help : "";
}

void CHikitugiMenu::Fill()
{
    // Without this a second Fill would append another 14 rows.
    ClearItems();
    // Without a global nothing counts as bought: the content rows are disabled, and the last two
    // rows still work.
    const uint32_t bought = m_pGlobal != nullptr ? m_pGlobal->m_dwExtraBought : 0;
    for (int r = 0; r < kRows; ++r) {
        const uint32_t value = r < kContentRows ? RowBit(r) : 0;
        // With bought = 0x80 only row 1 of the content rows is enabled, since RowBit(1) is 0x40 <<
        // 1.
        const bool enabled = r >= kContentRows || (bought & value) != 0;
        AddItem(kRow[r].label, value, enabled ? 1 : 0);
    }
}

void CHikitugiMenu::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    // The summary ignores x and y and places itself 16 pixels inside the window's corner.
    if (m_bSummary) {
        DrawSummary(m_->m_nX + kSummaryInset, m_->m_nY + kSummaryInset);
        return;
    }
    // The base draws the labels first; the marks then go over the boxes at their start.
    CYr6Menu::DrawText(x, y);
    const CWindowWork& w = *m_;
    const uint32_t chosen = m_pGlobal->m_dwInheritFlags;
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int32_t n = w.m_nTopLine + i;
        if (n == w.m_nLineCount - 2) {
            PutTextCell(0, i, kConfirmLabel, kColourLabel);
        } else if (n == w.m_nLineCount - 1) {
            PutTextCell(0, i, kBackLabel, kColourLabel);
        } else if (w.m_pdwValues != nullptr && (chosen & w.m_pdwValues[n]) != 0) {
            PutTextCell(0, i, kChosenMark, kColourNormal);
        }
    }
}

void CHikitugiMenu::SummaryCell(int32_t item, int32_t* column, int32_t* row)
{
    *column = 0;
    *row = item;
    // Item 6 gives column 0, row 6; item 7 column 8, row 0; item 10 column 8, row 3; item 11
    // returns to column 0 at row 7.
    if (item >= kSummaryColumnRows && item < kSecondColumnEnd) {
        *column = kSecondColumn;
        *row = item - kSummaryColumnRows;
    } else if (item >= kSecondColumnEnd) {
        *row = kSummaryColumnRows;
    }
}

void CHikitugiMenu::DrawSummary(int32_t x, int32_t y)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const uint32_t chosen = m_pGlobal->m_dwInheritFlags;
    // Centres the glyphs in the line: a line of 16 with glyphs of 12 moves the text down by 2.
    const int32_t textY = y + (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
    // Stops two short, which leaves out Confirm and Back.
    for (int32_t i = 0; i < w.m_nLineCount - 2; ++i) {
        int32_t column = 0;
        int32_t row = 0;
        SummaryCell(i, &column, &row);
        PutTextLine(x, textY, column, row, GetItemText(i),
                    IsItemDisabled(i) ? kColourLocked : kColourNormal);
        if (w.m_pdwValues != nullptr && (chosen & w.m_pdwValues[i]) != 0) {
            PutTextLine(x, textY, column, row, kChosenMark, kColourNormal);
        }
    }
}

void CHikitugiMenu::DrawScroll()
{
    if (!m_bSummary) {
        CYr6Menu::DrawScroll();
    }
}

void CHikitugiMenu::DrawHighlight()
{
    if (!m_bSummary) {
        CYr6Menu::DrawHighlight();
    }
}
