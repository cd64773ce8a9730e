/*
 * Sets up, places and draws a number entry that shows a count and, below it, that count times a
 * fixed price. Open has to come first, because Update and the draw methods return at once without
 * the work block it makes. Update turns the fade's alpha into the window's x, and the draw methods
 * read that position together with the value and digit cursor held by CMenuNum.
 */
#include "game/main/menu/cmenunumexchange.h"

#include <cstdio>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kColumns = 4;
constexpr int32_t kInnerWidth = 168;
constexpr int32_t kInnerHeight = 106;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kHiddenX = 180;
constexpr int32_t kRestX = 140;
constexpr int32_t kNumberSize = 3;
constexpr int32_t kIconSize = 16;
constexpr int32_t kNormalWeight = 400;

// The rules and labels (two-byte diamonds at the rules' ends).
constexpr char kTopRule[] =
    "\x81\x9f----------------------          ----------------------\x81\x9f";
constexpr char kRule[] = "\x81\x9f------------------------------------------------------\x81\x9f";

struct LabelText {
    int32_t sizeClass;
    int32_t x;
    int32_t y;
    const char* text;
    int32_t colour;
};
constexpr LabelText kLabels[] = {
    {0, -4, -4, kTopRule, 8},          {0, -4, 28, kRule, 8},
    {2, 0, -4, "            Rate", 8}, {3, 12, 52, "Total Trade", 0},
    {3, 12, 87, "Dalen Needed", 0},    {0, -4, 104, kRule, 8},
};

} // namespace

void CMenuNumExchange::Open(CShopMenu* shop, int32_t x, int32_t y, int32_t widthDigits, int32_t min,
                            int32_t max, int32_t initial)
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    // A block left from an earlier opening is used again. If Init fails, the window is neither
    // opened nor listed, and the old bounds stay.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    m_pShop = shop;
    SetBounds(min, max, initial, "CMenuNumExchange::Open");
    m_nColumns = kColumns;
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = 1;
    layout.columns = widthDigits + 13;
    layout.lineCount = 1;
    SetLayout(layout);
    // Written after SetLayout, so the panel keeps its fixed 200 x 122 outer size whatever
    // widthDigits is.
    CWindowWork& w = *m_;
    w.m_bStyle = 2;
    w.m_nInnerWidth = kInnerWidth;
    w.m_nInnerHeight = kInnerHeight;
    w.m_nOuterWidth = kInnerWidth + 32;
    w.m_nOuterHeight = kInnerHeight + 16;
    w.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    w.m_nTitleMargin = 0;
    w.m_nCursor = 0;
    w.m_fFadeSpeed = kFadeSpeed;
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 0);
}

void CMenuNumExchange::Update()
{
    CYr6Window::Update();
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if ((w.m_wFlags & kWorkOpen) && !(w.m_wFlags & kWorkClosing)) {
        w.m_nX = kRestX;
    } else if (w.m_wFlags & (kWorkShown | kWorkClosing)) {
        // Alpha 0 gives 180, 51 gives 172 and 255 gives 140. Closing runs the same line backwards
        // as alpha falls.
        w.m_nX = static_cast<int16_t>(static_cast<float>(kHiddenX) +
                                      static_cast<float>(kRestX - kHiddenX) * w.m_fAlpha / 255.0f);
    }
}

void CMenuNumExchange::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    // Named with its class to pass over CMenuNum's override, which would widen the frame by four
    // columns.
    CYr6Window::DrawWindowFrame();
    DrawContents();
    DrawExtra();
}

void CMenuNumExchange::DrawContents()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    for (const LabelText& t : kLabels) {
        SetFontSize(t.sizeClass, 0);
        PutText(t.x, t.y, t.text, t.colour, kNormalWeight, 1.0f);
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%04d", m_nValue);
    g.DrawNumber(w.m_nX + 123, w.m_nY + 69, text, kNumberSize, w.m_dwColour, 0);
    // The largest value, 9999, costs 49995, so ten places always hold the total.
    std::snprintf(text, sizeof(text), "%10d", m_nValue * kPricePerMedal);
    g.DrawNumber(w.m_nX + 81, w.m_nY + 104, text, kNumberSize, w.m_dwColour, 0);
    // Both arrows move 7 pixels left per higher digit: x is 124 at the ones (cursor 0) and 103 at
    // the thousands (cursor 3).
    DrawIconXY(m_nColumns * 7 - m_nCursor * 7 + 96, 67, 48, kIconSize, kIconSize, 0);
    DrawIconXY((m_nColumns - m_nCursor + 3) * 7 + 75, 33, 49, kIconSize, kIconSize, 0);
    DrawIconXY(86, 51, 50, kIconSize, kIconSize, 0);
    DrawIconXY(86 + m_nColumns * 8 + 24, 51, 51, kIconSize, kIconSize, 0);
}

void CMenuNumExchange::DrawExtra()
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Uses the arrows' 7-pixel step, so the box stays with them; the three offsets must change
    // together.
    const int32_t x = w.m_nX + (m_nColumns - m_nCursor + 3) * 7 + 91;
    const int32_t y = w.m_nY + w.m_nTitleMargin + w.m_nLineHeight / 2 + 63;
    SetDrawTexture(w.m_nIconTex);
    DrawTexRect(x, y, x + 16, y + 16, 0.25f, 0.1875f, 0.3125f, 0.25f, PulseColour(), 0, 0);
}
