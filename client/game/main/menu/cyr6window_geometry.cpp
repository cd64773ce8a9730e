/*
 * Sets a window's position and size in its work and derives the outer size, zoom rectangle and
 * screen rectangles of its lines. SetWindow takes the inner size in pixels, while SetLayout
 * computes it from columns and lines; SetWindowByChars is a short form of the latter. These three
 * create the work on demand through EnsureWork and finish by refreshing the line rectangles. Line
 * height and glyph width are read as they stand, so the font must be set up first.
 */
#include "game/main/menu/cyr6window.h"

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kScreenCentreX = 240;
constexpr int32_t kScreenCentreY = 136;
constexpr int32_t kFrameWidth = 32;  // outer width - inner width
constexpr int32_t kFrameHeight = 28; // outer height - inner height
constexpr int32_t kTextInset = 16;   // from the window's corner to its text

} // namespace

// Falls back to g_pGlobal when this window has no global of its own yet. After false, m_ may still
// be null, so callers have to stop.
bool CYr6Window::EnsureWork()
{
    if (m_ != nullptr) {
        return true;
    }
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    return global != nullptr && Init(&global->m_Window) != 0;
}

// Expects m_ to exist, which both callers ensure through EnsureWork. right is relative to the text
// inset and not a screen coordinate.
void CYr6Window::SetLineRects(int32_t right)
{
    if (m_pContext == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Capped at the size of m_aLineRect; lines beyond it get no rectangle.
    int32_t lines = w.m_nVisibleLines < kLineRects ? w.m_nVisibleLines : kLineRects;
    for (int32_t i = 0; i < lines; ++i) {
        int32_t top = w.m_nY + kTextInset + i * w.m_nLineHeight;
        m_aLineRect[i][0] = m_pContext->ScaleX(w.m_nX + kTextInset);
        m_aLineRect[i][1] = m_pContext->ScaleY(top);
        m_aLineRect[i][2] = m_pContext->ScaleX(w.m_nX + right + kTextInset);
        m_aLineRect[i][3] = m_pContext->ScaleY(top + w.m_nLineHeight);
    }
}

void CYr6Window::SetWindow(int32_t x, int32_t y, int32_t innerWidth, int32_t innerHeight,
                           int32_t style, int32_t visibleLines, int32_t cursor)
{
    if (!EnsureWork()) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nX = static_cast<int16_t>(x);
    w.m_nY = static_cast<int16_t>(y);
    w.m_nVisibleLines = static_cast<int16_t>(visibleLines);
    w.m_nColumns = 0;
    w.m_nCursor = cursor;
    w.m_nTopLine = 0;
    w.m_bStyle = static_cast<uint8_t>(style);
    // Both zoom corners start at the window's own corner, an empty rectangle there. A caller
    // wanting another origin has to set m_afZoom afterwards, as OpenAtTop does.
    w.m_afZoom[0] = w.m_afZoom[2] = static_cast<float>(x);
    w.m_afZoom[1] = w.m_afZoom[3] = static_cast<float>(y);
    w.m_nPrevCursor = -1;
    w.m_nPrevTab = -1;
    w.m_nBlink = 0;
    w.m_nInnerHeight = static_cast<int16_t>(innerHeight);
    w.m_nInnerWidth = static_cast<int16_t>(innerWidth);
    w.m_nOuterHeight = innerHeight + kFrameHeight;
    w.m_nOuterWidth = innerWidth + kFrameWidth;
    SetLineRects(w.m_nOuterWidth);
}

void CYr6Window::SetLayout(const stWindowLayout& layout)
{
    if (!EnsureWork()) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nX = static_cast<int16_t>(layout.x);
    w.m_nY = static_cast<int16_t>(layout.y);
    w.m_nVisibleLines = static_cast<int16_t>(layout.visibleLines);
    w.m_nColumns = static_cast<int16_t>(layout.columns);
    w.m_nLineCount = static_cast<int16_t>(layout.lineCount);
    w.m_nCursor = layout.cursor;
    w.m_nTopLine = static_cast<int16_t>(layout.topLine);
    // The arrays behind these two are not copied here, so they must live as long as the window
    // uses them.
    w.m_ppszLines = layout.lines;
    w.m_pbEnable = layout.enable;
    w.m_afZoom[0] = w.m_afZoom[2] = static_cast<float>(layout.x);
    w.m_afZoom[1] = w.m_afZoom[3] = static_cast<float>(layout.y);
    w.m_nPrevCursor = -1;
    w.m_nPrevTab = -1;
    // Every line goes back to the standard height, so individual heights have to be set after this
    // call.
    for (int16_t& height : w.m_anLineHeight) {
        height = w.m_nLineHeight;
    }
    w.m_nInnerHeight = static_cast<int16_t>(w.m_nVisibleLines * w.m_nLineHeight + w.m_nTitleMargin);
    // A column is half a glyph plus a quarter pixel wide: 20 columns at glyph width 12 give 20 *
    // 12.5 * 0.5 = 125.
    w.m_nInnerWidth =
        static_cast<int16_t>(static_cast<double>(w.m_nColumns) * (w.m_nGlyphWidth + 0.5) * 0.5);
    w.m_nOuterHeight = w.m_nInnerHeight + kFrameHeight;
    w.m_nOuterWidth = w.m_nInnerWidth + kFrameWidth;
    SetLineRects(w.m_nInnerWidth);
}

void CYr6Window::SetWindowByChars(int32_t x, int32_t y, int32_t columns, int32_t lines)
{
    if (!EnsureWork()) {
        return;
    }
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = lines;
    layout.columns = columns;
    SetLayout(layout);
    // SetLayout leaves the blink counter alone, so it is reset here.
    m_->m_nBlink = 0;
}

void CYr6Window::GetLayout(stWindowLayout* layout) const
{
    if (m_ == nullptr || layout == nullptr) {
        return;
    }
    layout->x = m_->m_nX;
    layout->y = m_->m_nY;
    layout->visibleLines = m_->m_nVisibleLines;
    layout->columns = m_->m_nColumns;
    layout->lineCount = m_->m_nLineCount;
    layout->cursor = m_->m_nCursor;
    layout->topLine = m_->m_nTopLine;
    layout->style = m_->m_bStyle;
    layout->enable = m_->m_pbEnable;
}

// Relies on the outer size that SetWindow or SetLayout computed: an outer width of 200 gives x =
// 240 - 100 = 140.
void CYr6Window::Centre(uint8_t horizontal, uint8_t vertical)
{
    if (m_ == nullptr) {
        return;
    }
    if (horizontal) {
        m_->m_nX = static_cast<int16_t>(kScreenCentreX - m_->m_nOuterWidth / 2);
    }
    if (vertical) {
        m_->m_nY = static_cast<int16_t>(kScreenCentreY - m_->m_nOuterHeight / 2);
    }
}

uint32_t CYr6Window::GetCursorValue()
{
    if (m_ == nullptr || m_->m_pdwValues == nullptr) {
        return 0;
    }
    int32_t item = m_->m_nTopLine + m_->m_nCursor;
    return item >= 0 && item < m_->m_nLineCount ? m_->m_pdwValues[item] : 0;
}
