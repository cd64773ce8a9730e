/*
 * Shows how much of each of the seven Vyrite the party holds, with a bracketed cost or rate beside
 * it. OpenAt stores the mode and clears the highlight in the work block, so a highlight has to be
 * set after opening. Every draw asks SecondColumn for fresh figures through the global shop
 * pointer, so a changed highlight needs no separate refresh.
 */
#include "game/main/shop/cmyvyritewindow.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/shop/cshopmenu.h"

CMyVyriteWindow* CMyVyriteWindow::s_pShopWindow = nullptr;

namespace {

constexpr int32_t kWideColumns = 17;
constexpr int32_t kNarrowColumns = 11;
constexpr int32_t kLines = 9;
constexpr uint8_t kStyle = 4;
constexpr int16_t kInnerTrim = 6;
constexpr int32_t kColourHeading = 8;
constexpr int32_t kRowPitch = 14;
constexpr uint32_t kTintShort = 0xFFFF9999u;
constexpr uint32_t kTintGreen = 0xFF99FFBBu;
// The heading between two-byte diamonds and dashes.
constexpr char kRateTitle[] = "\x81\x9F\x81\x7CVyrite Rate\x81\x7C\x81\x9F";
constexpr char kCostTitle[] = "\x81\x9F\x81\x7CVyrite Cost\x81\x7C\x81\x9F";

} // namespace

void CMyVyriteWindow::OpenAt(int32_t x, int32_t y, int32_t mode)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    // A window that is showing and not closing is left as it is, so calling again with another
    // mode or place has no effect until it starts to close. One that is closing is laid out and
    // opened anew.
    const uint16_t flags = m_->m_wFlags;
    if ((flags & (kWorkShown | kWorkOpen)) != 0 && (flags & kWorkClosing) == 0) {
        return;
    }
    SetFontSize(1, 0);
    SetWindowByChars(x, y, mode == kModePlain ? kNarrowColumns : kWideColumns, kLines);
    CWindowWork& w = *m_;
    w.m_pfnBackdrop = nullptr;
    w.m_bHelpMode = static_cast<uint8_t>(mode);
    w.m_bStyle = kStyle;
    // The trim is taken off the current inner size, so it has to follow the layout call and run
    // once for each layout.
    w.m_nInnerWidth = static_cast<int16_t>(w.m_nInnerWidth - kInnerTrim);
    w.m_nInnerHeight = static_cast<int16_t>(w.m_nInnerHeight - kInnerTrim);
    w.m_nCursor = -1;
    // The highlight means a slot line in one mode and an item id in another, so one left from an
    // earlier opening would be misread.
    w.m_nKind = kNoHighlight;
    if (g.m_pShopMenu != nullptr) {
        w.m_nTab = g.m_pShopMenu->m_nCorvaneTab;
    }
    Open(0);
    g.AddWindow(this, 0, 0);
}

// On false the array may be unfilled, so a caller must not read it. DrawText then prints dashes.
bool CMyVyriteWindow::SecondColumn(int32_t values[7]) const
{
    const CGlobal* g = m_pGlobal;
    CShopMenu* shop = g != nullptr ? g->m_pShopMenu : nullptr;
    if (m_ == nullptr || shop == nullptr) {
        return false;
    }
    switch (Mode()) {
    case kModeSlotCosts: {
        const int32_t line = Highlight();
        const CCorvaneMenu& slots = shop->m_CorvaneMenu;
        // The range test has to come first, because the line indexes the enable table and is -1
        // when nothing is highlighted.
        if (line < 0 || line >= CCorvaneMenu::kRows || slots.m_abEnable[line] == 0) {
            return false;
        }
        return shop->SlotCosts(shop->SelectedChrId(), line, values);
    }
    case kModeSynthesisCosts:
        return shop->SynthesisCosts(Highlight(), values);
    case kModeRates:
        for (int e = 0; e < CSSaveData::kVyrite; ++e) {
            values[e] = shop->m_Record.m_abRate[e];
        }
        return true;
    default:
        return false;
    }
}

void CMyVyriteWindow::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pGlobal->m_bScreenOpen != 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    // The numbers are placed from the window's own corner, not from the text
    // origin the draw hands in: a row's count sits beside the icon that the
    // window-relative icon call puts 16 pixels lower.
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t mode = Mode();
    if (mode == kModeRates) {
        PutText(-5, -4, kRateTitle, kColourHeading, 400, 1.0f);
    } else if (mode == kModeSlotCosts || mode == kModeSynthesisCosts) {
        PutText(-5, -4, kCostTitle, kColourHeading, 400, 1.0f);
    }
    // Asked once before the loop, so all seven rows show figures of the same highlight.
    int32_t second[CSSaveData::kVyrite] = {};
    const bool shown = SecondColumn(second);
    char text[16];
    for (int e = 0; e < CSSaveData::kVyrite; ++e) {
        const int32_t r = e + 1;
        // Rows are 14 pixels apart and the first number sits at y + 28, leaving room for the
        // heading above.
        const int32_t ry = y + kRowPitch * r + kRowPitch;
        const int32_t held = g.m_SaveData.m_Vyrite[e];
        DrawIconXY(1, kRowPitch * r - 6, CGlobal::GetItemIconIndex(e + 1), 16, 16, 0);
        std::snprintf(text, sizeof(text), "%4d", held);
        g.DrawNumber(x + 41, ry, text, 0, w.m_dwColour, 0);
        g.DrawNumber(x + 65, ry, "(     )", 0, w.m_dwColour, 0);
        if (!shown) {
            g.DrawNumber(x + 72, ry, "----", 0, w.m_dwColour, 0);
            continue;
        }
        uint32_t colour = w.m_dwColour & kTintGreen;
        // Costs are coloured against what is held. With 5 held, a cost of 0 keeps the window's
        // colour, 5 is green and 8 gets the short tint; exactly enough counts as enough. Rates are
        // not compared and stay green.
        if (mode != kModeRates) {
            colour = second[e] == 0     ? w.m_dwColour
                     : second[e] > held ? w.m_dwColour & kTintShort
                                        : w.m_dwColour & kTintGreen;
        }
        std::snprintf(text, sizeof(text), "%4d", second[e]);
        g.DrawNumber(x + 72, ry, text, 0, colour, 0);
    }
}
