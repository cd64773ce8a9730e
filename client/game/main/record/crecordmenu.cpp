/*
 * Shows the records as a grid of icons and moves a cursor over them. Init has to run first: it
 * sorts the record numbers into m_anList, loads the texture, opens the title and totals windows
 * and sets the line counts the rest relies on. The cursor counts cells from m_nTopLine, so the
 * list entry under it is m_nTopLine + m_nCursor, which m_anList turns into a record number. Update
 * advances the grow timers, and Draw reads the list, timers and unlock state afresh at each call.
 */
#include "game/main/record/crecordmenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/record/record_table.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMenuX = 32;
constexpr int32_t kMenuY = 48;
constexpr int32_t kMenuWidth = 384;
constexpr int32_t kMenuHeight = 154;
constexpr int32_t kLineHeight = 40;
// Cell geometry from the window's top-left corner.
constexpr int32_t kCellPitchX = 48;
constexpr int32_t kCellPitchY = 40;
constexpr int32_t kIconCentreX = 40;
constexpr int32_t kIconCentreY = 36;
// The hit square is the icon's own square: centre (40, 36) less half of 32 gives (24, 20).
constexpr int32_t kHitLeft = 24;
constexpr int32_t kHitTop = 20;
constexpr int32_t kHitSize = 32;
// The hand's block, on the screen (not from the window): it stands left of
// and above its cell's icon, pointing at it, as the lists' hand does.
constexpr int32_t kHandX = 32;
constexpr int32_t kHandY = 40;
// The record sheet: 32 x 32 icons, eight to a row, the lock at (224, 224).
constexpr float kSheetSize = 256.0f;
constexpr int32_t kTile = 32;
constexpr int32_t kLockTile = 224;
constexpr float kIconHalf = 16.0f;
constexpr float kGlowHalf = 20.0f;
constexpr float kGlowHalfFar = 19.0f; // right and bottom edge of the glow
constexpr int32_t kGrowStagger = 10;  // ms between cells appearing
// The totals window's lines, from the window's own corner. PutText measures
// from the text origin 16 pixels further in, so they are taken back by that
// inset: measured from the origin, the totals line of the short window over
// the grid would fall below it, under the grid that opens on top, and the
// point exchange's second line onto its bottom edge.
constexpr int32_t kTextInset = 16;
constexpr int32_t kTotalsX = 16;
constexpr int32_t kTotalsY = 14;
constexpr int32_t kLabelX = 14;
constexpr int32_t kLabelY = 14;
constexpr int32_t kPointsX = 20;
constexpr int32_t kPointsY = 28;

// A full-width question mark (CP932, as all game text).
constexpr char kHiddenName[] = "\x81\x48";
constexpr char kHiddenHelp[] = "  \x81\x48  ";
constexpr int32_t kSpeechPose = -2;
constexpr int32_t kSpeechKind = 0;
constexpr float kAllUnlockedMs = 1500.0f;

} // namespace

void CRecordTitleWnd::DrawText(int32_t, int32_t)
{
    const char* text = m_ != nullptr && m_->m_ppszMenu != nullptr ? m_->m_ppszMenu : nullptr;
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    const auto n = static_cast<int32_t>(std::strlen(text));
    // The text is taken as two-byte characters, so a name of 10 bytes counts as 5 glyphs, and half
    // of the width left over goes in front.
    const int32_t x = (m_->m_nInnerWidth - (n / 2) * m_->m_nGlyphWidth) / 2;
    PutText(x, 0, text, 0, 400, 1.0f);
}

void CRecordPointWnd::DrawText(int32_t, int32_t)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    // The points are summed anew at each draw, while the two counts stay as SetCounts last stored
    // them.
    int32_t points = 0;
    m_pGlobal->CountUnlockedRecords(&points);
    char line[48];
    if (m_->m_bHelpMode == 1) {
        const int32_t sizeClass = m_->m_nSizeClass;
        const int32_t sizeDelta = m_->m_nSizeDelta;
        SetFontSize(2, 0);
        PutText(kLabelX - kTextInset, kLabelY - kTextInset, "Points left", 0, 400, 1.0f);
        SetFontSize(sizeClass, sizeDelta);
        std::snprintf(line, sizeof(line), "%4d/%4dpt", m_pGlobal->GetRecordPointsLeft(), points);
        PutText(kPointsX - kTextInset, kPointsY - kTextInset, line, 0, 400, 1.0f);
        return;
    }
    std::snprintf(line, sizeof(line), "%2d/%d %4dpt", m_nUnlocked, m_nDefined, points);
    PutText(kTotalsX - kTextInset, kTotalsY - kTextInset, line, 0, 400, 1.0f);
}

void CRecordMenu::Init()
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (g == nullptr) {
        return;
    }
    SetWindow(kMenuX, kMenuY, kMenuWidth, kMenuHeight, 0, kVisibleCells, 0);
    if (m_ == nullptr) {
        DebugPrint("CRecordMenu::Init: the menu has no work block\n");
        return;
    }
    ClearWorkFlags(kWorkShown);
    // Init turns the switch off, so SetExtraMode has an effect only when called after it.
    m_bAllUnlockedSwitch = 0;
    m_nRecordTex = static_cast<int16_t>(g->m_TexMgr.Load("etc/record.itp", 0, 0, 0, 0, 0));

    // Capped at 64 to fit m_anList. The unused tail is -1, which Draw skips and UpdateTitle
    // answers with empty texts.
    const int32_t count = std::min(g->GetRecordNum(), kListSize);
    for (int32_t i = 0; i < kListSize; ++i) {
        m_anList[i] = static_cast<int8_t>(i < count ? i : -1);
    }
    // Pairs compare by sort key first and points second: (2, 5) comes before (2, 10), and both
    // before (3, 1). Records equal in both stay in number order because the sort is stable.
    auto key = [g](int8_t r) {
        stRecordEntry entry{};
        g->GetRecordData(static_cast<uint32_t>(r), &entry);
        return std::pair<int32_t, int32_t>(entry.sortKey, entry.points);
    };
    std::stable_sort(m_anList, m_anList + count,
                     [&](int8_t a, int8_t b) { return key(a) < key(b); });

    m_TitleWnd.SetWindow(144, 10, 160, 14, 0, 1, -1);
    m_TitleWnd.AllocLineBuffer(1, 32);
    m_TitleWnd.Open(0);
    g->AddWindow(&m_TitleWnd, 0, 0);
    m_PointWnd.SetWindow(336, 18, 80, 6, 0, 1, -1);
    m_PointWnd.SetCounts(count, g->CountUnlockedRecords(nullptr));
    m_PointWnd.Open(0);
    g->AddWindow(&m_PointWnd, 0, 0);

    CWindowWork& w = *m_;
    w.m_nLineCount = static_cast<int16_t>(count);
    w.m_nVisibleLines = kVisibleCells;
    w.m_nLineHeight = kLineHeight;
    w.m_Notify.m_pfn = &CRecordMenu::UpdateTitle;
    w.m_Notify.m_pOwner = this;
    const CWindow& window = g->m_Window;
    for (int32_t i = 0; i < kVisibleCells; ++i) {
        // Cell 9 is column 1, row 1: left 32 + 48 + 24 = 104, top 48 + 40 + 20 = 108, then scaled.
        // These use the fixed menu position, whereas Draw follows m_nX and m_nY.
        const int32_t left = kMenuX + kCellPitchX * (i % kColumns) + kHitLeft;
        const int32_t top = kMenuY + kCellPitchY * (i / kColumns) + kHitTop;
        m_aLineRect[i][0] = window.ScaleX(left);
        m_aLineRect[i][1] = window.ScaleY(top);
        m_aLineRect[i][2] = window.ScaleX(left + kHitSize);
        m_aLineRect[i][3] = window.ScaleY(top + kHitSize);
    }
    m_nColumns = kColumns;
    g->AddWindow(this, 0, 1);
    Open(1);
    for (int32_t i = 0; i < kTimerCount; ++i) {
        // Cell i starts at -10 * i ms, so cell 31 begins to grow after 310 ms and is full after
        // 510.
        m_afGrow[i] = static_cast<float>(-kGrowStagger * i);
    }
    m_nAllUnlockedCount = 0;
}

void CRecordMenu::UpdateTitle(void* owner, int32_t, int32_t item, CYr6Window*)
{
    auto* menu = static_cast<CRecordMenu*>(owner);
    CGlobal* g = menu->m_pGlobal;
    if (g == nullptr || menu->m_ == nullptr) {
        return;
    }
    if (item < 0 || item >= menu->m_->m_nLineCount || item >= kListSize ||
        menu->m_anList[item] < 0) {
        g->m_InfoWindow.SetText("");
        CYr6Window::SetText(&menu->m_TitleWnd, "%s", "");
        return;
    }
    const int32_t r = menu->m_anList[item];
    stRecordEntry entry{};
    g->GetRecordData(static_cast<uint32_t>(r), &entry);
    const bool locked = g->IsRecordUnlocked(static_cast<uint32_t>(r)) == 0;
    // A text is hidden only if the record is locked and its flag bit is set; the points are shown
    // either way.
    const char* name = locked && (entry.flags & 0x1) ? kHiddenName : g->GetRecordName(r);
    const char* help = locked && (entry.flags & 0x2) ? kHiddenHelp : g->GetRecordHelp(r);
    char text[CInfoWindow::kTextBytes];
    std::snprintf(text, sizeof(text), "%s\n%dpt", help, entry.points);
    g->m_InfoWindow.SetText(text);
    CYr6Window::SetText(&menu->m_TitleWnd, "%s", name);
}

void CRecordMenu::Update()
{
    CYr6Menu::Update();
    if (m_pGlobal == nullptr) {
        return;
    }
    const float step = m_pGlobal->m_Clock.m_fStep;
    for (float& t : m_afGrow) {
        if (t < kGrowFull) {
            t += step;
        }
    }
}

void CRecordMenu::ReleaseResources()
{
    if (m_nRecordTex >= 0 && m_pTexMgr != nullptr) {
        m_pTexMgr->Release(m_nRecordTex, 0);
    }
    // With -1 here a second call releases nothing.
    m_nRecordTex = -1;
}

void CRecordMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    DrawWindowFrame();
    DrawScroll();
    // Icons take the window's alpha but not its colour, so they fade with it untinted.
    const uint32_t white = (w.m_dwColour & 0xFF000000) | 0x00FFFFFF;
    for (int32_t i = 0; i < kVisibleCells; ++i) {
        // The list entry moves with scrolling, but the timers go by cell i, so scrolling does not
        // restart the growth.
        const int32_t n = w.m_nTopLine + i;
        if (n >= w.m_nLineCount || n >= kListSize) {
            break;
        }
        const int32_t r = m_anList[n];
        if (r < 0) {
            continue;
        }
        const bool unlocked = g.IsRecordUnlocked(static_cast<uint32_t>(r)) != 0;
        // The record number, not its place in the sorted list, picks the tile: record 10 is column
        // 2, row 1, at (64, 32), so u0 = 0.25 and v0 = 0.125. kColumns serves here as the sheet's
        // icons per row too.
        const int32_t tx = unlocked ? (r % kColumns) * kTile : kLockTile;
        const int32_t ty = unlocked ? (r / kColumns) * kTile : kLockTile;
        const float u0 = static_cast<float>(tx) / kSheetSize;
        const float v0 = static_cast<float>(ty) / kSheetSize;
        const float u1 = static_cast<float>(tx + kTile) / kSheetSize;
        const float v1 = static_cast<float>(ty + kTile) / kSheetSize;
        // At 100 ms the ratio is 0.5 and the icon is drawn 16 pixels wide; a negative timer gives
        // 0 and an empty rectangle.
        const float grow = std::clamp(m_afGrow[i] / kGrowFull, 0.0f, 1.0f);
        const int32_t cx = w.m_nX + kCellPitchX * (i % kColumns) + kIconCentreX;
        const int32_t cy = w.m_nY + kCellPitchY * (i / kColumns) + kIconCentreY;
        if (i == w.m_nCursor) {
            const auto nearHalf = static_cast<int32_t>(kGlowHalf * grow);
            const auto farHalf = static_cast<int32_t>(kGlowHalfFar * grow);
            // The glow is drawn under the icon in blend mode 1. Mode 0 is put back afterwards, or
            // the icon would be drawn in mode 1 as well.
            g.m_Window.SetGuState(kGuBlendMode, 1, 0);
            CYr6Calc::DrawTexRect(m_nRecordTex, cx - nearHalf, cy - nearHalf, cx + farHalf,
                                  cy + farHalf, u0, v0, u1, v1, kGlowColour, 0, 0.0f);
            g.m_Window.SetGuState(kGuBlendMode, 0, 0);
        }
        const auto half = static_cast<int32_t>(kIconHalf * grow);
        CYr6Calc::DrawTexRect(m_nRecordTex, cx - half, cy - half, cx + half, cy + half, u0, v0, u1,
                              v1, white, 0, 0.0f);
    }
    const bool speaking = (g.m_MainMessage.GetWorkFlags() & kWorkShown) != 0;
    if (w.m_nCursor >= 0 && !(m_bAllUnlockedSwitch && speaking)) {
        const int32_t c = w.m_nCursor;
        DrawCursor(static_cast<float>(kCellPitchX * (c % kColumns) + kHandX),
                   static_cast<float>(kCellPitchY * (c / kColumns) + kHandY), 1.0f);
    }
}

void CRecordMenu::DrawScroll()
{
    if (m_ == nullptr || m_->m_nLineCount <= m_->m_nVisibleLines || m_nColumns <= 0) {
        return;
    }
    const CWindowWork& w = *m_;
    auto rows = [this](int32_t n) { return (n + m_nColumns - 1) / m_nColumns; };
    DrawScrollBar(w.m_nX + w.m_nOuterWidth - 18, w.m_nY + w.m_nTitleMargin, 0xFFFFFFFF, 0,
                  rows(w.m_nVisibleLines), rows(w.m_nLineCount), rows(w.m_nTopLine));
}

int CRecordMenu::Input(uint32_t word)
{
    const int answer = CYr6Menu::Input(word);
    CheckAllUnlocked();
    return answer;
}

void CRecordMenu::CheckAllUnlocked()
{
    if (m_pGlobal == nullptr || !m_bAllUnlockedSwitch) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    // The count advances only while the kept cursor is 0, and the test for equality lets just the
    // 30th through. After that nothing happens until the count is reset, as Init does.
    if (g.m_ExtraState.m_nMainCursor != 0 || ++m_nAllUnlockedCount != kAllUnlockedFrame) {
        return;
    }
    const int32_t defined = m_ != nullptr ? m_->m_nLineCount : 0;
    if (g.m_ExtraState.m_bAllShown || g.CountUnlockedRecords(nullptr) < defined) {
        return;
    }
    g.m_ExtraState.m_bAllShown = 1;
    char text[64];
    CExtraState::FormatSpeech(text, sizeof(text), "Wow, got them all! %c");
    g.m_ExtraState.Say(g, text, kSpeechPose, kSpeechKind, 0, -1);
    g.RunModalWait(0, 0, kAllUnlockedMs, nullptr);
}

int32_t CRecordMenu::RowCount() const
{
    // Rounds up: 43 items in 8 columns take (43 + 7) / 8 = 6 rows.
    return m_ != nullptr && m_nColumns > 0 ? (m_->m_nLineCount + m_nColumns - 1) / m_nColumns : 0;
}

int32_t CRecordMenu::VisibleRows() const
{
    return m_ != nullptr && m_nColumns > 0 ? std::max(m_->m_nVisibleLines / m_nColumns, 1) : 1;
}

void CRecordMenu::MoveRow(int32_t delta)
{
    if (m_ == nullptr || m_nColumns <= 0 || m_->m_nLineCount <= 0) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t n = w.m_nLineCount;
    const int32_t c = std::max(w.m_nCursor, 0);
    const int32_t topRow = w.m_nTopLine / m_nColumns;
    // Rows are counted from the start of the list and clamped, so unlike the sideways moves this
    // one does not wrap.
    const int32_t row = std::clamp(topRow + c / m_nColumns + delta, 0, RowCount() - 1);
    // Scrolling keeps the cursor in the second or third of the four visible rows: with 64 records
    // and top row 0, moving down from row 2 to row 3 sets the top to 1. Near the list's ends the
    // clamp below wins, and the cursor reaches the outer rows.
    int32_t newTop = row - 1;
    if (row - topRow >= 2) {
        newTop = row - 2;
    } else if (row - topRow == 1) {
        newTop = topRow;
    }
    newTop = std::clamp(newTop, 0, std::max(RowCount() - VisibleRows(), 0));
    const int32_t column = c % m_nColumns;
    w.m_nTopLine = static_cast<int16_t>(newTop * m_nColumns);
    // A short last row pulls the cursor to the last item: with 43 items, column 5 of row 5 would
    // be entry 45 and becomes 42. The new top line is subtracted, so it has to be stored first.
    w.m_nCursor = std::clamp(column + m_nColumns * row, 0, n - 1) - w.m_nTopLine;
}

void CRecordMenu::CursorUp()
{
    MoveRow(-1);
}

void CRecordMenu::CursorDown()
{
    MoveRow(1);
}

void CRecordMenu::PageUp()
{
    if (m_ == nullptr || m_nColumns <= 0 || m_->m_nLineCount <= 0) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t c = std::max(w.m_nCursor, 0);
    if (c % m_nColumns != 0) {
        w.m_nCursor = c - 1;
    } else if (w.m_nTopLine + c + m_nColumns - 1 < w.m_nLineCount) {
        w.m_nCursor = c + m_nColumns - 1;
    } else {
        w.m_nCursor = c + w.m_nLineCount % m_nColumns - 1;
    }
}

void CRecordMenu::PageDown()
{
    if (m_ == nullptr || m_nColumns <= 0 || m_->m_nLineCount <= 0) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t c = std::max(w.m_nCursor, 0);
    if (c % m_nColumns == m_nColumns - 1) {
        w.m_nCursor = c - (m_nColumns - 1);
    } else if (w.m_nTopLine + c == w.m_nLineCount - 1) {
        // The opposite wrap, from the last item of a short row: 26 - 3 + 1 = 24. A full last row
        // was caught by the first test.
        w.m_nCursor = c - w.m_nLineCount % m_nColumns + 1;
    } else {
        w.m_nCursor = c + 1;
    }
}
