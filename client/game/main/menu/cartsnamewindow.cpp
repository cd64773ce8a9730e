/*
 * Shows one line of text in a window for a limited time. OpenText fills and places the window,
 * adds it to the global object's window list and notes the game clock. Update compares the clock
 * with that note and sets kWorkClosing when the time is up. Redraw takes the window off the list
 * once kWorkClosed is set, and until then draws the frame first and the lines over it.
 */
#include "game/main/menu/cartsnamewindow.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/message_text_code.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kScreenCentreX = 240;
constexpr int32_t kScreenCentreY = 136;
constexpr int32_t kTop = 8;
constexpr uint32_t kWindowColour = 0x00FFFFFFu;
constexpr int32_t kTextX = 3;
constexpr int32_t kPlainWeight = 400;

} // namespace

void CArtsNameWindow::Release()
{
    if (m_ != nullptr) {
        CYr6Window::Release();
    }
}

void CArtsNameWindow::Destroy()
{
    if (m_ != nullptr) {
        CYr6Window::Destroy();
    }
}

void CArtsNameWindow::OpenText(const char* text, float time, int centre)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (text == nullptr || g == nullptr || Init(&g->m_Window) == 0) {
        return;
    }
    // One byte of the 64 is kept back for the terminator written below.
    const size_t length = FitTextLength(text, kLineBytes - 1);
    if (text[length] != '\0') {
        DebugPrint("CArtsNameWindow::OpenText: \"%s\" cut to %zu bytes\n", text, length);
    }
    char line[kLineBytes];
    std::memcpy(line, text, length);
    line[length] = '\0';
    BindLineBuffer(m_szLine, 1, kLineBytes);
    SetWindowByChars(0, 0, static_cast<int32_t>(length), 1);
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    SetText(this, "%s", line);
    CWindowWork& w = *m_;
    w.m_dwColour = kWindowColour;
    // The position needs the outer size, so it follows the sizing calls: an outer width of 100
    // gives x = 240 - 50 = 190.
    w.m_nX = static_cast<int16_t>(kScreenCentreX - w.m_nOuterWidth / 2);
    w.m_nY = static_cast<int16_t>(centre != 0 ? kScreenCentreY - w.m_nOuterHeight / 2 : kTop);
    g->AddWindow(this, 1, 0);
    Open(0);
    m_fOpenTime = static_cast<float>(g->m_Clock.m_dwTime);
    m_fTime = time;
}

bool CArtsNameWindow::FindLineEnd(const char* text, size_t* at)
{
    const size_t length = FitTextLength(text, kLineBytes - 1);
    char line[kLineBytes];
    std::memcpy(line, text, length);
    line[length] = '\0';
    *at = TextLinesLength(line, 1);
    return *at < length;
}

void CArtsNameWindow::Update()
{
    // A time of 0 fails the third test, so such a window is never closed from here.
    if (m_ != nullptr && m_pGlobal != nullptr && m_fTime > 0.0f &&
        static_cast<float>(m_pGlobal->m_Clock.m_dwTime) - m_fOpenTime >= m_fTime) {
        SetWorkFlags(kWorkClosing);
    }
    CYr6Window::Update();
}

void CArtsNameWindow::Redraw()
{
    if (m_ == nullptr) {
        return;
    }
    if ((m_->m_wFlags & kWorkClosed) != 0) {
        // With the flags at zero, later calls of Redraw neither draw nor remove the window again.
        m_->m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->RemoveWindow(this);
        }
    } else if (m_->m_wFlags != 0) {
        Draw();
    }
}

void CArtsNameWindow::Draw()
{
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
    }
    DrawWindowFrame();
    DrawLines();
}

void CArtsNameWindow::DrawLines()
{
    if (m_ == nullptr || m_->m_ppszMenu == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t shown = std::min<int32_t>(w.m_nVisibleLines, w.m_nLineCount);
    for (int32_t i = 0; i < shown; ++i) {
        const int32_t line = w.m_nTopLine + i;
        // The scroll position is added to the row, so the line can pass the end of the table
        // although the row count is within bounds.
        if (line < 0 || line >= w.m_nMaxLines) {
            break;
        }
        // The row i sets the height and not the line number, so scrolled text still starts at the
        // top. The table is flat, with m_wLineStride entries to a line.
        PutText(kTextX, i * w.m_nLineHeight - 1, w.m_ppszMenu + line * w.m_wLineStride, 0,
                kPlainWeight, 1.0f);
    }
}
