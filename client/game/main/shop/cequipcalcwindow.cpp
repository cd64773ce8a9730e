// A party member's before-and-after values for the highlighted equipment.
#include "game/main/shop/cequipcalcwindow.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int kSizeClass = 1;
// Maps a cell of the grid to its label picture, because the sheet keeps the labels in another
// order than the rows keep their values. Cell p always shows value p, so only the label goes
// through this table: cell 2 shows DEX under label 4, cell 3 shows DEF under label 1. A new order
// here must match the sheet and leave the value order of FillRow alone.
constexpr int kCells = 9;
constexpr int kColumns = 3;
constexpr int kLabel[kCells] = {0, 2, 4, 1, 3, 5, 6, 7, 8};
// Labels 4 and 5 also show values 11 and 12 in brackets.
constexpr int kWideLabelFirst = 4;
constexpr int kWideLabelLast = 5;
constexpr int kBracketValue[2] = {11, 12};
constexpr int32_t kCellWidth = 42;
constexpr int32_t kRowHeight = 11;
constexpr float kSheet = 512.0f;
constexpr float kLineU0 = 0.34375f;
constexpr float kLineU1 = 0.4375f;
constexpr float kLineV0 = 0.970703125f;
constexpr float kLineV1 = 0.974609375f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRaised = 0xFF00FFFF;
constexpr uint32_t kLowered = 0xFFFF0000;

// The position in this list is the index that DrawText uses, so the order is fixed. Cells 0 to 8
// are drawn directly and 11 and 12 through kBracketValue; 9 and 10 are stored but not drawn.
void FillRow(CEquipCalcWindow::Row& row, const PartyParameter& p)
{
    const int32_t values[CEquipCalcWindow::kValues] = {
        p.m_nSTR,   p.m_nATS,  p.m_nDEX,  p.m_nDEF,  p.m_nADF,
        p.m_nAGL,   p.m_nSPD,  p.m_nMOV,  p.m_nMod3, static_cast<int32_t>(p.m_dwMaxHP),
        p.m_wMaxEP, p.m_nMod1, p.m_nMod2,
    };
    for (int i = 0; i < CEquipCalcWindow::kValues; ++i) {
        row[i] = values[i];
    }
}

} // namespace

void CEquipCalcWindow::Open(CShopMenu* owner, int entry, int32_t x, int32_t y)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    // The work block is made once and kept for later calls. When Init fails, nothing else has been
    // set and the window is not listed.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(kSizeClass, 0);
    SetWindow(x, y, kInnerWidth, kInnerHeight, 0, 0, -1);
    m_pOwner = owner;
    m_nEntry = entry;
    // Until this is raised, DrawText shows the "before" row in white. SetAfter does not raise it;
    // that is left to the code that fills the row.
    m_nValid = 0;
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

void CEquipCalcWindow::SetBefore(const PartyParameter& record)
{
    FillRow(m_anBefore, record);
}

void CEquipCalcWindow::SetAfter(const PartyParameter& record)
{
    FillRow(m_anAfter, record);
}

void CEquipCalcWindow::RestoreParameter(PartyParameter& record, const PartyParameter& saved)
{
    record = saved;
}

void CEquipCalcWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pOwner == nullptr || m_nEntry < 0 || m_nEntry >= CCampBase::kEntries) {
        return;
    }
    const uint16_t chr = m_pOwner->GetChrIdAt(m_nEntry);
    if (chr >= CCampBase::kCharacters) {
        return; // an empty entry or a guest
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    g.DrawShortcutLabel(x + 10, y + 10, chr, w.m_dwColour);
    SetDrawTexture(m_pOwner->m_nCampTex);
    for (int p = 0; p < kCells; ++p) {
        // Cells run left to right, three to a row: cell 5 lands at x + 84, y + 11. Both wide
        // cells, 2 and 5, fall in the last column, where the bracketed number has room to its
        // right.
        const int32_t cx = x + kCellWidth * (p % kColumns);
        const int32_t cy = y + kRowHeight * (p / kColumns);
        const int label = kLabel[p];
        const bool wide = label >= kWideLabelFirst && label <= kWideLabelLast;
        const int32_t lineWidth = wide ? 64 : 40;
        DrawTexRect(cx + 7, cy + 32, cx + 5 + lineWidth, cy + 34, kLineU0, kLineV0, kLineU1,
                    kLineV1, w.m_dwColour, 0, 0);
        const float v = static_cast<float>(80 + 16 * label);
        DrawTexRect(cx + 5, cy + 23, cx + 37, cy + 33, 480.0f / kSheet, v / kSheet, 1.0f,
                    (v + 10.0f) / kSheet, w.m_dwColour, 0, 0);
        const Row& shown = m_nValid != 0 ? m_anAfter : m_anBefore;
        uint32_t colour = kWhite;
        // Only the cell's main value is compared, and the bracketed number takes the same colour.
        if (m_nValid != 0 && m_anAfter[p] != m_anBefore[p]) {
            colour = m_anAfter[p] > m_anBefore[p] ? kRaised : kLowered;
        }
        // The AND keeps only the bits that the window's colour also has: with 0x80FFFFFF, the
        // raised colour 0xFF00FFFF becomes 0x8000FFFF.
        colour &= w.m_dwColour;
        char text[24];
        std::snprintf(text, sizeof(text), "%4d", shown[p]);
        g.DrawNumber(cx + 25, cy + 24, text, 0, colour, 0);
        if (wide) {
            std::snprintf(text, sizeof(text), "(%d)",
                          shown[kBracketValue[label - kWideLabelFirst]]);
            g.DrawNumber(cx + 48, cy + 24, text, 0, colour, 0);
        }
    }
}
