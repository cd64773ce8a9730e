/*
 * Shows money and play time, plus medals for one kind, as labelled rows in a small framed window.
 * Open sizes the window once, lists it with the shell and starts it. Draw then reads the counters
 * and the clock anew each time, so changed values appear without reopening. The kind stored by
 * Open picks the two or three rows that Draw lays out.
 */
#include "game/main/menu/ctimewindow.h"

#include <cstdio>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kTextClass = 1;
constexpr int32_t kColumns = 16;
constexpr int32_t kLines = 2;
constexpr uint8_t kStyle = 4;
constexpr int16_t kInnerWidth = 69;
constexpr int16_t kInnerHeightMedals = 32;
constexpr int16_t kInnerHeight = 20;
constexpr int32_t kRowLeft = 6;
constexpr int32_t kRowTop = 13;
constexpr int32_t kRowStep = 13;
constexpr int32_t kLabelWidth = 32;
constexpr int32_t kLabelHeight = 16;
constexpr int kNumberSize = 0;
constexpr int kTextBytes = 16;

// A row's label on the frame sheet: top and bottom v (the u range is the
// same for all).
struct stLabel {
    float top;
    float bottom;
};
constexpr float kLabelLeft = 0.875f;
constexpr float kLabelRight = 1.0f;
constexpr stLabel kMoney = {0.625f, 0.6875f};
constexpr stLabel kPlayTime = {0.6875f, 0.75f};
constexpr stLabel kMedals = {0.75f, 0.8125f};

} // namespace

void CTimeWindow::Open(int32_t x, int32_t y, int32_t kind)
{
    if (!EnsureWork()) {
        return;
    }
    // The order matters: the fixed inner sizes below are written after the layout call, so they
    // stand whatever it stored.
    SetFontSize(kTextClass, 0);
    SetWindowByChars(x, y, kColumns, kLines);
    CWindowWork& w = *m_;
    w.m_bStyle = kStyle;
    w.m_nKind = kind;
    w.m_nTallLines = 0;
    w.m_nInnerHeight = kind == kKindMedals ? kInnerHeightMedals : kInnerHeight;
    w.m_nInnerWidth = kInnerWidth;
    if (m_pGlobal != nullptr) {
        m_pGlobal->AddWindow(this, 1, 0);
    }
    CYr6Window::Open(0);
}

void CTimeWindow::FormatPlayTime(uint32_t ms, char* out, size_t size)
{
    uint16_t hours = 0;
    uint16_t minutes = 0;
    uint16_t seconds = 0;
    CGameClock::SplitTime(ms, &hours, &minutes, &seconds);
    // Fields are padded with blanks, not zeros: 3725000 ms is 1 h 2 min 5 s and gives "  1: 2: 5".
    // That is nine characters, the width "%9d" gives the counters.
    std::snprintf(out, size, "%3d:%2d:%2d", hours, minutes, seconds);
}

void CTimeWindow::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    DrawWindowFrame();
    const CWindowWork& w = *m_;
    char money[kTextBytes];
    char medals[kTextBytes];
    char time[kTextBytes];
    // Without save data the rows still appear, showing 0.
    const int32_t moneyCount = m_pSaveData != nullptr ? m_pSaveData->m_Money : 0;
    const int32_t medalCount = m_pSaveData != nullptr ? m_pSaveData->m_Medals : 0;
    std::snprintf(money, sizeof(money), "%9d", moneyCount);
    std::snprintf(medals, sizeof(medals), "%9d", medalCount);
    FormatPlayTime(m_pGlobal->m_Clock.m_dwTime, time, sizeof(time));

    struct stRow {
        const stLabel* label;
        const char* text;
    };
    const stRow withMedals[3] = {{&kMoney, money}, {&kMedals, medals}, {&kPlayTime, time}};
    const stRow plain[2] = {{&kMoney, money}, {&kPlayTime, time}};
    const bool hasMedals = w.m_nKind == kKindMedals;
    const stRow* rows = hasMedals ? withMedals : plain;
    const int count = hasMedals ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const int32_t x = w.m_nX + kRowLeft;
        // Rows start 13, 26 and 39 pixels below the window's top. Labels are 16 high, so
        // neighbouring label rectangles overlap by 3 pixels.
        const int32_t y = w.m_nY + kRowTop + i * kRowStep;
        DrawTexRect(x, y, x + kLabelWidth, y + kLabelHeight, kLabelLeft, rows[i].label->top,
                    kLabelRight, rows[i].label->bottom, w.m_dwColour, 0, 1);
        m_pGlobal->DrawNumber(x, y, rows[i].text, kNumberSize, w.m_dwColour, 0);
    }
}
