/*
 * Handles and draws a list in which the party's Vyrite is turned into money. Key and mouse input
 * both work on the absolute row, which is cursor plus top line, and both pass over the total so
 * that the cursor lands only on an element or on the exchange line. Drawing reads the held,
 * quantity and money arrays as they stand, so they must be up to date before each draw.
 */
#include "game/main/shop/cexchangemenu.h"

#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

constexpr int32_t kHiddenX = 153;
constexpr int32_t kHomeX = 113;
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourDisabled = 6;
constexpr uint32_t kTintGrey = 0xFF666666u;
constexpr uint32_t kTintQuantity = 0xFFFF9999u;
constexpr uint32_t kTintMoney = 0xFF99FFBBu;
// The exchange label of the shop's menu sheet.
constexpr float kTitleU0 = 0.65625f;
// With a 512-texel sheet these bounds are texels 336 to 388 across and 422 to 432 down, the same
// picture that TitleOf in citemmenu.cpp gives for mode 3.
constexpr float kTitleV0 = 0.82421875f;
constexpr float kTitleU1 = 0.7578125f;
constexpr float kTitleV1 = 0.84375f;

// The rows' names start 18 pixels into the text area (the window's x + 16)
// and the counts' "%4d" field at the window's x + 118: a name that would
// run into the field, as "Mirage Vyrite" does in 13 half-width columns, is
// narrowed to end 4 pixels before it.
constexpr int32_t kNameX = 18;
constexpr int32_t kHeldX = 118;
constexpr int32_t kTextInset = 16;
constexpr int32_t kNameGap = 4;

// Gives the horizontal scale that fits a name into its room of 118 - 16 - 18 - 4 = 80 pixels. Each
// byte counts as half a glyph, so a two-byte character counts as a full one. With a glyph width of
// 16, 13 bytes need 104 pixels and the factor is about 0.77; ten bytes fit exactly and stay at 1.
float NameWidthFactor(const char* name, int32_t glyphWidth)
{
    if (name == nullptr) {
        return 1.0f;
    }
    const auto width = static_cast<int32_t>(std::strlen(name)) * (glyphWidth / 2);
    const int32_t room = kHeldX - kTextInset - kNameX - kNameGap;
    return width > room ? static_cast<float>(room) / static_cast<float>(width) : 1.0f;
}

} // namespace

// The sum is 64-bit because seven 32-bit amounts can exceed the 32-bit range.
int64_t CExchangeMenu::TotalMoney() const
{
    int64_t total = 0;
    for (int i = 0; i < kElements; ++i) {
        total += m_anMoney[i];
    }
    return total;
}

void CExchangeMenu::Update()
{
    SlideX(kHiddenX, kHomeX);
}

void CExchangeMenu::CursorUp()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    // A negative cursor means that no row is chosen. It is kept at -1 whatever the top line is, so
    // that a scrolled list cannot turn it into a valid row.
    const int32_t row = w.m_nCursor < 0 ? -1 : w.m_nCursor + w.m_nTopLine;
    if (row < 0) {
        w.m_nCursor = 0;
    } else if (row == kExchangeRow) {
        w.m_nCursor = kElements - 1 - w.m_nTopLine;
    } else if (w.m_nCursor > 0) {
        --w.m_nCursor;
    } else if (w.m_nTopLine > 0) {
        --w.m_nTopLine;
    }
}

void CExchangeMenu::CursorDown()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t row = w.m_nCursor < 0 ? -1 : w.m_nCursor + w.m_nTopLine;
    // The jump over the total is tested before the ordinary step, which would otherwise stop on
    // row 7. On the last line the function returns without wrapping.
    if (row < 0) {
        w.m_nCursor = 0;
    } else if (row == kElements - 1) {
        w.m_nCursor = kExchangeRow - w.m_nTopLine;
    } else if (row + 1 >= w.m_nLineCount) {
        return;
    } else if (w.m_nCursor < w.m_nVisibleLines - 1) {
        ++w.m_nCursor;
    } else if (w.m_nLineCount > w.m_nVisibleLines &&
               w.m_nTopLine < w.m_nLineCount - w.m_nVisibleLines) {
        ++w.m_nTopLine;
    }
}

int CExchangeMenu::MouseInput(uint32_t word)
{
    const int result = CYr6Menu::MouseInput(word);
    // Both the stored cursor and the answer are moved to row 8, so that the highlight and the row
    // the caller acts on agree.
    if (result == kTotalRow && m_ != nullptr) {
        m_->m_nCursor = kExchangeRow - m_->m_nTopLine;
        return kExchangeRow;
    }
    return result;
}

void CExchangeMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pShop == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t cx = w.m_nX + w.m_nInnerWidth / 2;
    CYr6Calc::DrawTexRect(m_pShop->m_nCampTex, cx - 10, w.m_nY + 2, cx + 42, w.m_nY + 12, kTitleU0,
                          kTitleV0, kTitleU1, kTitleV1, w.m_dwColour, 0, 0.0f);
}

void CExchangeMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    // The order is the stacking: the highlight lies under the rows' text and the cursor is drawn
    // last, over everything.
    DrawWindowFrame();
    DrawSeparators();
    DrawHighlight();
    DrawTitle("");
    const CWindowWork& w = *m_;
    if (w.m_ppszMenu == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t h = w.m_nLineHeight;
    const int32_t pad = (h - 16) / 2;
    const uint32_t grey = w.m_dwColour & kTintGrey;
    char text[24];
    int64_t shownTotal = 0;
    for (int32_t r = 0; r < w.m_nVisibleLines; ++r) {
        const int32_t row = r + w.m_nTopLine;
        // The total and the exchange line are not part of this loop; they are drawn below it at
        // fixed places.
        if (row >= kElements || row >= w.m_nLineCount) {
            break;
        }
        const bool disabled = IsItemDisabled(row);
        // DrawNumber is given the window's corner plus an offset, while PutText and DrawIconXY get
        // offsets alone, so the same row has two different y formulas. Change them together.
        const int32_t ty = y + (r + 1) * h + pad + 4;
        DrawIconXY(0, h * r + pad + 1, CGlobal::GetItemIconIndex(row + 1), 16, 16, 0);
        const char* name = GetItemText(row);
        PutText(kNameX, h * r + pad + 3, name, disabled ? kColourDisabled : kColourNormal, 400,
                NameWidthFactor(name, w.m_nGlyphWidth));
        std::snprintf(text, sizeof(text), "%4d", m_anHeld[row]);
        g.DrawNumber(x + kHeldX, ty, text, 1, disabled ? grey : w.m_dwColour, 0);
        const bool chosen = m_anQuantity[row] != 0;
        g.DrawNumber(x + 144, ty, "-     .", 1, chosen ? w.m_dwColour : grey, 0);
        std::snprintf(text, sizeof(text), "%4d", m_anQuantity[row]);
        g.DrawNumber(x + 154, ty, text, 1, chosen ? w.m_dwColour & kTintQuantity : grey, 0);
        std::snprintf(text, sizeof(text), "%6d", m_anMoney[row]);
        g.DrawNumber(x + 190, ty, text, 1, chosen ? w.m_dwColour & kTintMoney : grey, 0);
        shownTotal += m_anMoney[row];
    }
    PutText(kNameX, 7 * h + pad + 3, "Total", kColourNormal, 400, 1.0f);
    // Ten columns starting 24 pixels left of the rows' six-column field make the last digits line
    // up when a digit is 6 pixels wide.
    std::snprintf(text, sizeof(text), "%10lld", static_cast<long long>(shownTotal));
    g.DrawNumber(x + 166, y + 8 * h + pad + 4, text, 1, w.m_dwColour & kTintMoney, 0);
    PutText(kNameX, 8 * h + pad + 3, "Exchange Vyrite.", kColourNormal, 400, 1.0f);
    DrawCursor(-1.0f, -1.0f, 1.0f);
}
