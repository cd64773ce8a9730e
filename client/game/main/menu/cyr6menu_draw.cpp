/*
 * Draws a list menu back to front: frame, separator rules, highlight, item texts, then title,
 * scroll bar and hand. m_nCursor is a row of the visible page and m_nTopLine plus a row is an
 * item, so positions are worked out from rows and texts are looked up by item. Rules and highlight
 * both take their y from LineBandY, which keeps them on the same bands.
 */
#include "game/main/menu/cyr6menu.h"

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kTextInset = 16;
constexpr int32_t kHighlightInset = 12;
constexpr int32_t kRuleHeight = 2;
constexpr int32_t kStyleSolidFill = 3;
constexpr int32_t kStyleNoFrame = 6;
constexpr int32_t kColourDisabled = 6;
constexpr int32_t kColourSolidFill = 16;
constexpr int32_t kColourNoFrame = 13;
// The rule between lines on the frame sheet: u 0.5 to 0.6875 and a v band
// for style 3 and one for the other styles.
constexpr float kRuleU[2] = {0.5f, 0.6875f};
constexpr float kRuleVSolid[2] = {0.5234375f, 0.53125f};
constexpr float kRuleV[2] = {0.5390625f, 0.546875f};
// The hand on the icon sheet: 32 x 32, and half as wide in style 3.
constexpr float kHand[4] = {0.0f, 0.5f, 0.125f, 0.625f};
constexpr float kHandSolid[4] = {0.125f, 0.5f, 0.1875f, 0.625f};
constexpr int32_t kHandSize = 32;
constexpr int32_t kHandLeft = 8;
constexpr float kHandBob = 3.0f;

} // namespace

void CYr6Menu::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    DrawSeparators();
    DrawHighlight();
    DrawText(m_->m_nX + kTextInset, m_->m_nY + kTextInset);
    DrawTitle("");
    DrawScroll();
    DrawExtra();
    DrawCursor(-1.0f, -1.0f, 1.0f);
}

void CYr6Menu::DrawContents()
{
    if (m_ != nullptr) {
        DrawText(m_->m_nX + kTextInset, m_->m_nY + kTextInset);
    }
}

void CYr6Menu::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    int32_t base = 0;
    if (w.m_bStyle == kStyleSolidFill) {
        base = kColourSolidFill;
    } else if (w.m_bStyle == kStyleNoFrame) {
        base = kColourNoFrame;
    }
    // Centres the glyphs in the line height: a 20-high line with 16-high glyphs moves the text
    // down 2.
    const int32_t textY = y + (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
    // The second bound ends a page that is not full: 10 items from top 7 on 5 rows draw items 7, 8
    // and 9.
    for (int32_t i = 0; i < w.m_nVisibleLines && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int32_t item = w.m_nTopLine + i;
        PutTextLine(x, textY, 0, i, GetItemText(item),
                    IsItemDisabled(item) ? kColourDisabled : base);
    }
}

int32_t CYr6Menu::LineBandY(int32_t line) const
{
    const CWindowWork& w = *m_;
    return w.m_nY + kTextInset + w.m_nTitleMargin + line * w.m_nLineHeight -
           (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
}

void CYr6Menu::DrawSeparators()
{
    if (m_ == nullptr || m_->m_bStyle == kStyleNoFrame) {
        return;
    }
    const CWindowWork& w = *m_;
    // DrawTexRect samples the sheet set here, so this must come before the loop.
    SetDrawTexture(w.m_nFrameTex);
    const float* v = w.m_bStyle == kStyleSolidFill ? kRuleVSolid : kRuleV;
    // Starts at 1 because a rule belongs between rows: 4 visible lines get 3 rules, even where
    // rows hold no item.
    for (int32_t i = 1; i < w.m_nVisibleLines; ++i) {
        const int32_t y = LineBandY(i);
        DrawTexRect(w.m_nX, y, w.m_nX + w.m_nOuterWidth, y + kRuleHeight, kRuleU[0], v[0],
                    kRuleU[1], v[1], w.m_dwColour, 0, 0);
    }
}

void CYr6Menu::DrawHighlight()
{
    // A cursor of -1 means no selection; a row past the last item gets no bar either.
    if (m_ == nullptr || m_->m_nCursor == -1 || m_->m_nCursor > m_->m_nLineCount - 1) {
        return;
    }
    const CWindowWork& w = *m_;
    const auto top = static_cast<float>(LineBandY(w.m_nCursor));
    const float p0[2] = {static_cast<float>(w.m_nX + kHighlightInset), top};
    const float p1[2] = {static_cast<float>(w.m_nX + w.m_nOuterWidth - kHighlightInset),
                         top + static_cast<float>(w.m_nLineHeight)};
    FillRect(p0, p1, w.m_dwColour);
}

void CYr6Menu::DrawCursor(float x, float y, float scale)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    if (!(w.m_wFlags & kWorkFocus) || !(w.m_wFlags & kWorkOpen) ||
        (w.m_wFlags & (kWorkClosing | kWorkClosed)) || w.m_nCursor < 0) {
        return;
    }
    auto left = static_cast<int32_t>(x);
    auto top = static_cast<int32_t>(y);
    // -1 asks for the place beside the cursor row, for each axis on its own.
    if (x == -1.0f) {
        left = w.m_nX - kHandLeft;
    }
    if (y == -1.0f) {
        top = w.m_nY + w.m_nCursor * w.m_nLineHeight + w.m_nTitleMargin -
              static_cast<int32_t>(static_cast<float>(w.m_nLineHeight) * 0.5f);
    }
    top += static_cast<int32_t>(kHandBob * m_pGlobal->m_Clock.m_fWave);
    int32_t width = kHandSize;
    const float* rect = kHand;
    if (w.m_bStyle == kStyleSolidFill) {
        // The narrow hand covers half the u span, so the width halves with it and the picture is
        // not stretched.
        left += 4;
        width = kHandSize / 2;
        rect = kHandSolid;
    }
    const auto w1 = static_cast<int32_t>(static_cast<float>(width) * scale);
    const auto h1 = static_cast<int32_t>(static_cast<float>(kHandSize) * scale);
    CYr6Calc::DrawTexRect(w.m_nIconTex, left, top, left + w1, top + h1, rect[0], rect[1], rect[2],
                          rect[3], w.m_dwColour, 0, 0.0f);
}
