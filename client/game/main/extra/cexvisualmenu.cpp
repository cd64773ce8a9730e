/*
 * Shows the extra mode's galleries as grids of thumbnails. Each Open counts the usable records of
 * its table and passes the count to OpenList, which loads the thumbnails, lists the window and
 * sets the pop-in timers. Input then notices cursor moves and starts the bounce, and Draw turns
 * timers and bounce into cell sizes and records the rectangle of each cell it visits. Cells are
 * numbered from the first visible one, so m_nTopLine has to be added to reach an item.
 */
#include "game/main/extra/cexvisualmenu.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/title/title_services.h"
#include "system/sintable.h"

namespace {

constexpr float kPopInMs = 200.0f;
constexpr float kPopInSpacingMs = 10.0f;
// The title sheet the cursor box is cut from.
constexpr float kSheetSize = 512.0f;
constexpr float kBoxEdge = 4.0f;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr float kHandSize = 32.0f;

// One piece of the cursor box: screen rectangle and texel rectangle.
struct stBoxPiece {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// Three eighths of each channel: the cursor cell's additive copy.
uint32_t CursorTint(uint32_t c)
{
    // Shifting the whole word pushes low bits of one channel into the next, and the masks remove
    // them. A full channel gives 63 + 31 = 94, about 3/8 of 255, so the sum cannot carry into its
    // neighbour.
    return ((c >> 2) & 0x3F3F3F3Fu) + ((c >> 3) & 0x1F1F1F1Fu);
}

} // namespace

// Expects the thumbnails of an earlier list to have gone through ReleaseThumbnails already, since
// the slots are simply overwritten here.
void CExVisualMenu::OpenList(int mode, int32_t items,
                             void (*help)(void*, int32_t, int32_t, CYr6Window*))
{
    const stExListLayout& l = Layout(mode);
    SetWindow(l.x, l.y, l.width, l.height, 0, 0, 0);
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    m_nMode = static_cast<int16_t>(mode);
    m_nRecordTex = -1;
    m_nColumns = l.columns;
    w.m_nLineHeight = l.lineHeight;
    // A line here means one cell, so the visible count is columns times rows and not rows alone.
    w.m_nVisibleLines = static_cast<int16_t>(l.columns * l.rows);
    w.m_nLineCount = 0;
    w.m_nTopLine = 0;
    std::fill(std::begin(m_anThumb), std::end(m_anThumb), static_cast<int16_t>(-1));
    m_nPlaceholderTex = -1;
    m_nBounce = 0;
    for (int32_t i = 0; i < items && i < kExMaxItems; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, l.thumbFormat, static_cast<int>(i));
        // A missing thumbnail keeps its cell: the slot stays negative.
        m_anThumb[i] = g.LoadDataSheet(name);
        // Counts items, not loaded pictures, so the cursor can still reach an item whose thumbnail
        // failed to load.
        ++w.m_nLineCount;
    }
    w.m_Notify = {help, &g};
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 1);
    for (int i = 0; i < kTimerCount; ++i) {
        // Later cells start further below zero, and Draw shows nothing of a cell until its timer
        // passes zero. Cell 3 starts at -30, so it waits 30 ms and reaches full size after 230 ms.
        m_afGrow[i] = -kPopInSpacingMs * static_cast<float>(i);
    }
}

void CExVisualMenu::Open(const void* table)
{
    m_pTable = table;
    const auto* data = static_cast<const uint8_t*>(table);
    int32_t items = 0;
    // The limit is tested before the read, so a table without an end record is not read past
    // kExMaxItems.
    while (items < kExMaxItems && ReadExVisual(data, items).m_wTexWidth != 0) {
        ++items;
    }
    OpenList(kVisual, items, &CGlobal::NotifyHelp<&CGlobal::ShowExVisualHelp>);
}

void CExCharMenu::Open(const void* table)
{
    m_pTable = table;
    const auto* data = static_cast<const uint8_t*>(table);
    int32_t items = 0;
    while (items < kExMaxItems) {
        const stExTchrRecord r = ReadExChar(data, items);
        // Counting stops at the first record that has a parent, so base records placed after it
        // would not be listed.
        if (r.m_wTexWidth == 0 || r.m_nParent != -1) {
            break;
        }
        ++items;
    }
    OpenList(kChar, items, &CGlobal::NotifyHelp<&CGlobal::ShowExCharHelp>);
}

void CExMovieMenu::Open(const void* table)
{
    m_pTable = table;
    const auto* data = static_cast<const uint8_t*>(table);
    int32_t items = 0;
    // A negative music number marks the end of this table, where the visual and character tables
    // use a zero texture width.
    while (items < kExMaxItems && ReadExMovie(data, items).m_nMusic >= 0) {
        ++items;
    }
    OpenList(kMovie, items, &CGlobal::NotifyHelp<&CGlobal::ShowExMovieHelp>);
}

void CExMiniGameMenu::Init()
{
    m_pTable = nullptr;
    OpenList(kMiniGame, kMiniGames, &CGlobal::NotifyHelp<&CGlobal::ShowExMiniGameHelp>);
    // Offers the gift anew for each opening; the first Input call afterwards uses the offer up.
    m_bGiftDone = 0;
}

// Every slot ends at -1, so a second call releases nothing and a later Draw falls back to the
// placeholder.
void CExVisualMenu::ReleaseThumbnails()
{
    for (int16_t& slot : m_anThumb) {
        if (slot >= 0 && m_pGlobal != nullptr) {
            m_pGlobal->m_TexMgr.Release(slot, 0);
        }
        slot = -1;
    }
}

int CExVisualMenu::Input(uint32_t word)
{
    // Compares the absolute item, so scrolling under a cursor that stays in the same cell also
    // counts as a move.
    const int32_t before = m_ != nullptr ? m_->m_nTopLine + m_->m_nCursor : -1;
    const int r = CRecordMenu::Input(word);
    if (m_ != nullptr && m_->m_nTopLine + m_->m_nCursor != before) {
        m_nBounce = kBounceSteps;
    }
    if (m_nBounce > 0) {
        // Runs in the same call that starts the bounce, so the first Draw after a move sees 9, not
        // 10.
        --m_nBounce;
    }
    return r;
}

void CExVisualMenu::DrawCursorBox(const stExRect& box, float alpha)
{
    const float e = kBoxEdge;
    // Top strip, left edge, middle, right edge and bottom strip. The edges stay 4 thick while the
    // middle stretches with the box. The pieces meet without overlapping, so no part of the box is
    // blended twice.
    const stBoxPiece pieces[5] = {
        {box.left, box.top, box.right, box.top + e, 118, 440, 190, 444},
        {box.left, box.top + e, box.left + e, box.bottom - e, 118, 444, 122, 508},
        {box.left + e, box.top + e, box.right - e, box.bottom - e, 122, 444, 186, 508},
        {box.right - e, box.top + e, box.right, box.bottom - e, 186, 444, 190, 508},
        {box.left, box.bottom - e, box.right, box.bottom, 118, 508, 190, 512},
    };
    CTexMgr_Y& tex = m_pGlobal->m_TexMgr;
    for (const stBoxPiece& p : pieces) {
        tex.DrawSprite(m_nFrameTex, p.x0, p.y0, p.x1, p.y1, p.u0 / kSheetSize, p.v0 / kSheetSize,
                       p.u1 / kSheetSize, p.v1 / kSheetSize, 0.0f, alpha, 0.0f, 0xFFFFFFu, 0, 0);
    }
}

void CExVisualMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindowWork& w = *m_;
    DrawScroll();
    DrawStatusLine();
    const stExListLayout& l = Layout(m_nMode);
    // One degree for every 4 clock units, so a full turn takes 1440.
    const float spin = static_cast<float>((g.m_Clock.m_dwTime / 4) % 360) * kDegrees;
    const float alpha = w.m_fAlpha / 255.0f;
    const uint32_t colour = w.m_dwColour & 0xFFFFFFu;
    bool haveCursor = false;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    int32_t cursorItem = -1;
    // Limited to the number of grow timers, because the cell number also indexes m_afGrow below.
    const int32_t cells = std::min<int32_t>(w.m_nVisibleLines, CRecordMenu::kTimerCount);
    for (int32_t p = 0; p < cells && w.m_nTopLine + p < w.m_nLineCount; ++p) {
        const int32_t n = w.m_nTopLine + p;
        float cx = 0.0f;
        float cy = 0.0f;
        CellCentre(m_nMode, w.m_nX, w.m_nY, p, &cx, &cy);
        // A timer at 50 gives 0.25; values below zero give 0, which collapses the cell to a point.
        float grow = std::clamp(m_afGrow[p] / kPopInMs, 0.0f, 1.0f);
        int32_t texture = n < kExMaxItems ? m_anThumb[n] : -1;
        float angle = 0.0f;
        // A cell without a thumbnail of its own uses the placeholder, turning except in the movie
        // list. If that is negative too, the picture is skipped further down.
        if (texture < 0) {
            texture = m_nPlaceholderTex;
            angle = m_nMode == kMovie ? 0.0f : spin;
        }
        const bool isCursor = p == w.m_nCursor;
        if (isCursor) {
            haveCursor = true;
            cursorX = cx;
            cursorY = cy;
            cursorItem = n;
            // The 10 steps cover 270 degrees. Step 9 is 243 degrees, with cosine about -0.454, and
            // enlarges the cell by about 1.073; step 0 has cosine 1 and gives exactly 1, so the
            // bounce settles at normal size.
            const float bounce = static_cast<float>(m_nBounce * 270 / 10) * kDegrees;
            grow *= 1.05f - 0.05f * TableCos(bounce);
            g.m_Window.SetGuState(kGuBlendMode, 1, 0);
            DrawCursorBox(CursorBox(m_nMode, n, cx, cy, grow), alpha);
            // Blend mode goes back to 0 before the thumbnail, which would otherwise be drawn in
            // the box's mode.
            g.m_Window.SetGuState(kGuBlendMode, 0, 0);
        }
        const float a = static_cast<float>(l.thumbHalfW) * grow;
        const float b = static_cast<float>(l.thumbHalfH) * grow;
        // Stored before the texture test, so a cell with no picture still gets its rectangle. It
        // follows `grow`, so it widens with the pop-in and the bounce.
        int32_t* rect = m_aLineRect[p];
        rect[0] = g.m_Window.ScaleX(static_cast<int32_t>(cx - a));
        rect[1] = g.m_Window.ScaleY(static_cast<int32_t>(cy - b));
        rect[2] = g.m_Window.ScaleX(static_cast<int32_t>(cx + a));
        rect[3] = g.m_Window.ScaleY(static_cast<int32_t>(cy + b));
        if (texture < 0) {
            continue;
        }
        g.m_TexMgr.DrawSprite(texture, cx - a, cy - b, cx + a, cy + b, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                              alpha, angle, colour, 0, 0);
        if (isCursor) {
            g.m_Window.SetGuState(kGuBlendMode, 1, 0);
            g.m_TexMgr.DrawSprite(texture, cx - a, cy - b, cx + a, cy + b, 0.0f, 0.0f, 1.0f, 1.0f,
                                  0.0f, alpha, angle, CursorTint(colour), 0, 0);
            g.m_Window.SetGuState(kGuBlendMode, 0, 0);
        }
    }
    // The hand is drawn after the loop so that later cells cannot cover it, and not at all if the
    // cursor is on no drawn cell.
    if (haveCursor) {
        int32_t dx = 0;
        int32_t dy = 0;
        CursorGlyph(m_nMode, cursorItem, &dx, &dy);
        DrawCursor(cursorX - kHandSize + static_cast<float>(dx),
                   cursorY - kHandSize + static_cast<float>(dy), 1.0f);
    }
}

int CExMiniGameMenu::Input(uint32_t word)
{
    if (m_bGiftDone == 0 && m_pGlobal != nullptr) {
        // Set before the modal waits, so an Input call made during them would not start the gift
        // again. It is also set when the purse is not empty, so medals spent later are not
        // replaced until the list is reopened.
        m_bGiftDone = 1;
        CGlobal& g = *m_pGlobal;
        if (g.m_SaveData.m_Medals == 0) {
            g.RunModalWait(0, 0, 1350.0f, nullptr);
            g.m_SaveData.m_Medals = kGiftMedals;
            g.m_ExtraState.CloseSpeech(g);
            // Kind 2 with negative columns gives the speech a width of 29 + 2 = 31.
            g.m_ExtraState.Say(g, "...let's see...", 2, 2, 0, -1);
            g.m_ExtraState.PlayVoice(g, 2028);
            TitleSound(g, 20);
            g.RunModalWait(0, 0, 2500.0f, nullptr);
        }
    }
    return CExVisualMenu::Input(word);
}

void CExMiniGameMenu::DrawStatusLine()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_nCursor < 0) {
        return;
    }
    const int16_t lineHeight = m_->m_nLineHeight;
    char text[32];
    std::snprintf(text, sizeof text, "Medals %d   ", m_pGlobal->m_SaveData.m_Medals);
    SetFontSize(2, 0);
    PutText(-32, 168, text, 7, 400, 1.0f);
    SetFontSize(4, 0);
    // Puts back the list's line height in case the font changes above altered it.
    m_->m_nLineHeight = lineHeight;
}
