/*
 * Draws the shop's item lists from packed 32-bit values and adds tab clicks to the base menu's
 * input. The mode held in the work block steers the slide, the title, the tabs and most of the
 * right column, so it has to be set before the list is shown. Input changes only the cursor,
 * scroll and tab fields of that same work block, and the next draw reads them back.
 */
#include "game/main/shop/citemmenu.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

namespace {

// Modes of the lists (the shop states they serve).
constexpr uint8_t kModeBuy = 1;
constexpr uint8_t kModeSell = 2;
constexpr uint8_t kModeSynthesis = 5;
constexpr uint8_t kModeMedalGifts = 8;
constexpr uint8_t kModeTrade = 9;
constexpr uint8_t kModeMake = 10;

// The slide in: from x 129, 137 or 153 to the list's x.
constexpr int32_t kRestX = 97;
constexpr int32_t kRestXOther = 113;
constexpr int32_t kFromGifts = 129;
constexpr int32_t kFromGoods = 137;
constexpr int32_t kFromOther = 153;

// The sell list's tab pictures, from the window's frame sheet.
constexpr int32_t kTabPitch = 32;
constexpr int32_t kTabLeft = 8;
constexpr int32_t kTabTop = 16;
constexpr int32_t kTabBottom = 30;
constexpr float kTabVInactive0 = 0.6875f;
constexpr float kTabVInactive1 = 0.7421875f;
constexpr float kTabVActive0 = 0.625f;
constexpr float kTabVActive1 = 0.6796875f;

// The title tags of the camp sheet (512 x 512): width and row by mode.
constexpr float kSheet = 512.0f;
constexpr int32_t kTitleU = 336;
constexpr int32_t kTitleV = 272;
constexpr int32_t kTitleHeight = 10;
struct TitleCell {
    int32_t width;
    int32_t row;
};
// Picks the title's width and its row in the sheet. Mode 2 gives width 60 and row 14, so DrawTitle
// cuts texels 336 to 396 across and 272 + 140 = 412 to 422 down. Modes 8, 9 and 10 have no case of
// their own and share the default cell.
TitleCell TitleOf(uint8_t mode)
{
    switch (mode) {
    case 1:
        return {60, 13};
    case 2:
        return {60, 14};
    case 3:
        return {52, 15};
    case 4:
        return {40, 9};
    case 5:
        return {46, 10};
    default:
        return {34, 0};
    }
}

// The right column: the small digit font at this column of the window.
constexpr int32_t kPriceColumn = 166;
constexpr int32_t kCountColumn = 200;
constexpr int32_t kColumnDrop = 18;
constexpr int32_t kIconX = -4;
constexpr int32_t kNameX = 12;
constexpr int32_t kElementIconX = 168;
constexpr int32_t kElementIconBase = 124;
constexpr int kRecordElementByte = 9;
constexpr int32_t kColourNormal = 0;
constexpr int32_t kColourRefused = 6;

} // namespace

// Zero stands for "no item" here as it does in DrawLines, so a caller can test the result without
// checking the line number first.
uint32_t CItemMenu::ValueAt(int32_t n) const
{
    if (m_ == nullptr || m_->m_pdwValues == nullptr || n < 0 || n >= m_->m_nLineCount) {
        return 0;
    }
    return m_->m_pdwValues[n];
}

void CItemMenu::Update()
{
    // The goods lists travel 40 pixels and the medal gifts 32, both coming to rest at 97. Selling
    // and synthesis take the default and travel 40 pixels to 113.
    switch (Mode()) {
    case kModeMedalGifts:
        SlideX(kFromGifts, kRestX);
        break;
    case kModeBuy:
    case kModeTrade:
    case kModeMake:
        SlideX(kFromGoods, kRestX);
        break;
    default:
        SlideX(kFromOther, kRestXOther);
        break;
    }
}

void CItemMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    DrawWindowFrame();
    DrawSeparators();
    DrawScroll();
    DrawHighlight();
    DrawTitle("");
    if (Mode() == kModeSell) {
        DrawTabs();
    }
    DrawLines();
    DrawCursor(-1.0f, -1.0f, 1.0f);
}

// Uses the work block without a check, as DrawLines does; both rely on the test at the top of
// Draw.
void CItemMenu::DrawTabs()
{
    const CWindowWork& w = *m_;
    SetDrawTexture(w.m_nFrameTex);
    for (int32_t i = 0; i < kTabs; ++i) {
        const bool active = i == w.m_nTab;
        const int32_t left = w.m_nX + kTabLeft + kTabPitch * i;
        // Each tab has its own 32-texel column in a sheet 256 wide, and the active state only
        // picks another row. Tab 3 takes u from 96 / 256 = 0.375 to 0.5, at v 0.625 when active
        // and 0.6875 when not.
        DrawTexRect(left, w.m_nY + kTabTop, left + kTabPitch, w.m_nY + kTabBottom,
                    static_cast<float>(kTabPitch * i) / 256.0f,
                    active ? kTabVActive0 : kTabVInactive0,
                    static_cast<float>(kTabPitch * i + kTabPitch) / 256.0f,
                    active ? kTabVActive1 : kTabVInactive1, w.m_dwColour, 0, 0);
    }
}

void CItemMenu::DrawLines()
{
    const CWindowWork& w = *m_;
    if (w.m_pdwValues == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CItemProc& rules = g.m_ItemProc;
    const uint8_t mode = Mode();
    const uint8_t kind = m_pShop != nullptr ? m_pShop->m_bKind : 0;
    char number[24];
    // The loop ends at the window's last visible line or the list's last line, whichever comes
    // first.
    for (int32_t row = 0; row < w.m_nVisibleLines && w.m_nTopLine + row < w.m_nLineCount; ++row) {
        const int32_t line = w.m_nTopLine + row;
        const uint32_t value = w.m_pdwValues[line];
        // A zero value ends the drawing even when the line count promises more lines.
        if (value == 0) {
            break;
        }
        // A value packs the item id in the low 16 bits and, for the sell list, the count in the
        // next 8. For example 0x000C0105 is item 261 with "x12" in the right column.
        const int32_t id = static_cast<int32_t>(value & 0xFFFF);
        const int32_t y = row * w.m_nLineHeight;
        DrawIconXY(kIconX, w.m_nTitleMargin + y, rules.GetItemIcon(id), 16, 16, 0);
        PutText(kNameX, y, rules.GetItemName(id),
                IsItemDisabled(line) ? kColourRefused : kColourNormal, 400, 1.0f);
        // DrawNumber is given window corner plus offset, unlike the icon and text calls above, so
        // the title margin and the drop are added here by hand.
        const int32_t numberY = w.m_nY + w.m_nTitleMargin + y + kColumnDrop;
        const int64_t price = rules.GetItemPrice(id);
        // The shop's kind is tested before the mode: a trade shop shows no right column, and a
        // make shop shows the counter total for one piece instead of the item's price.
        if (kind == CShopMenu::kKindTrade) {
            continue;
        }
        if (kind == CShopMenu::kKindMake) {
            std::snprintf(number, sizeof(number), "%6lld",
                          static_cast<long long>(CShopMenu::CounterTotal(price, 1)));
            g.DrawNumber(w.m_nX + kPriceColumn, numberY, number, 1, w.m_dwColour, 0);
        } else if (mode == kModeBuy || mode == kModeMedalGifts) {
            std::snprintf(number, sizeof(number), "%6lld", static_cast<long long>(price));
            g.DrawNumber(w.m_nX + kPriceColumn, numberY, number, 1, w.m_dwColour, 0);
        } else if (mode == kModeSell) {
            std::snprintf(number, sizeof(number), "x%2u", (value >> 16) & 0xFF);
            g.DrawNumber(w.m_nX + kCountColumn, numberY, number, 1, w.m_dwColour, 0);
        } else if (mode == kModeSynthesis) {
            // The icon follows from the element byte of the item's record: element 3 gives icon
            // 127. An item without a record is drawn as element 0.
            const uint8_t* record = rules.GetItemRecord(id);
            const int32_t element = record != nullptr ? record[kRecordElementByte] : 0;
            DrawIconXY(kElementIconX, w.m_nTitleMargin + y + 1, element + kElementIconBase, 16, 16,
                       0);
        }
    }
}

void CItemMenu::DrawTitle(const char*)
{
    if (m_ == nullptr || m_pShop == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const TitleCell cell = TitleOf(Mode());
    // The 30 puts the title's middle 15 pixels right of the window's middle: a title 60 wide runs
    // from 15 left of it to 45 right.
    const int32_t x = w.m_nX + w.m_nInnerWidth / 2 - (cell.width - 30) / 2;
    const int32_t v = kTitleV + kTitleHeight * cell.row;
    CYr6Calc::DrawTexRect(m_pShop->m_nCampTex, x, w.m_nY + 2, x + cell.width,
                          w.m_nY + 2 + kTitleHeight, static_cast<float>(kTitleU) / kSheet,
                          static_cast<float>(v) / kSheet,
                          static_cast<float>(kTitleU + cell.width) / kSheet,
                          static_cast<float>(v + kTitleHeight) / kSheet, w.m_dwColour, 0, 0.0f);
    if (Mode() == kModeSell) {
        DrawSideArrows(-15, -15, 223);
    }
}

int CItemMenu::MoveCursor(uint32_t word)
{
    if (m_ == nullptr || (m_->m_wFlags & kWorkClosing) != 0) {
        return kNone;
    }
    // The calculation page is flipped before the base move and does not affect its answer. A
    // closing list has already returned, so it does neither.
    if (m_pShop != nullptr && m_pGlobal != nullptr) {
        m_pShop->FlipCalcPage(m_pGlobal->m_Pad);
    }
    return CYr6Menu::MoveCursor(word);
}

int CItemMenu::MouseInput(uint32_t word)
{
    // The base menu handles the click first and its answer is returned unchanged, even when a tab
    // is hit. A caller learns of a new tab from m_nTab, not from the result.
    const int answer = CYr6Menu::MouseInput(word);
    if (m_ == nullptr || m_pGlobal == nullptr || m_pContext == nullptr || m_->m_nTabCount <= 0 ||
        (word & kMenuMouseDecide) == 0) {
        return answer;
    }
    CWindowWork& w = *m_;
    const CWindow& window = m_pGlobal->m_Window;
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    // The pointer is in client pixels, so the tab's edges are scaled before comparing. The lower
    // bound belongs to the tab and the upper does not, so a click on a shared edge hits only the
    // right-hand tab. With the window at x 113, tab 1 covers 153 up to but not including 185
    // before scaling.
    if (py < window.ScaleY(w.m_nY + kTabTop) || py >= window.ScaleY(w.m_nY + kTabBottom)) {
        return answer;
    }
    for (int32_t i = 0; i < kTabs && i < w.m_nTabCount; ++i) {
        const int32_t left = w.m_nX + kTabLeft + kTabPitch * i;
        if (px < window.ScaleX(left) || px >= window.ScaleX(left + kTabPitch)) {
            continue;
        }
        // A click on the current tab keeps the cursor and scroll. A new tab starts at the top,
        // since the old position belongs to another list; the old top line must be saved before it
        // is cleared.
        if (i != w.m_nTab) {
            w.m_nTab = i;
            w.m_nPrevTopLine = w.m_nTopLine;
            w.m_nTopLine = 0;
            w.m_nCursor = 0;
        }
        break;
    }
    return answer;
}
