/*
 * Stores a menu's items, sizes its window around them and keeps the cursor state. A caller runs
 * Setup, adds items one by one, then calls AutoSize, which measures the texts and opens the
 * window; from then on Control stores the answer of each input pass. Everything lives in the
 * shared work block, where the line count is both the number of items and the index of the next
 * one. Values and enable bytes stay in the caller's arrays, which must outlive their use by the
 * menu.
 */
#include "game/main/menu/cyr6menu.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMinColumns = 2;
constexpr int32_t kFrameSize = 32; // outer size - inner size a caller's size replaces
constexpr int32_t kScreenCentreX = 240;
constexpr int32_t kScreenCentreY = 136;
constexpr uint32_t kValueGateLimit = 0x10000000;

// Bytes of `text` that fit in `room` bytes without splitting a two-byte
// character.
int32_t FittingBytes(const char* text, int32_t room)
{
    int32_t n = 0;
    while (text[n] != '\0') {
        int32_t width = static_cast<uint8_t>(text[n]) >= 0x80 && text[n + 1] != '\0' ? 2 : 1;
        if (n + width > room) {
            break;
        }
        n += width;
    }
    return n;
}

} // namespace

int32_t CYr6Menu::s_nLastPointerX = 0;
int32_t CYr6Menu::s_nLastPointerY = 0;

int CYr6Menu::Init(CWindow* context)
{
    return CYr6Window::Init(context);
}

void CYr6Menu::Control()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const uint16_t shownOpen = kWorkShown | kWorkOpen;
    // Both bits are required, so a menu still fading in takes no input. When the pass is skipped,
    // m_nResult keeps its previous answer.
    if ((m_->m_wFlags & shownOpen) == shownOpen && m_pGlobal->m_dwInputHold == 0) {
        m_->m_nResult = m_pGlobal->MenuInput(this, IsCancelEnabled());
    }
}

bool CYr6Menu::Setup(int32_t lines, int32_t stride, int32_t visible, char* buffer, uint32_t* values,
                     uint8_t* enables)
{
    // Falls back to the program-wide object when the window has no global of its own yet.
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (global == nullptr || Init(&global->m_Window) == 0) {
        return false;
    }
    // A caller's buffer wins over the pool. With neither a buffer nor a line count nothing is
    // bound here, and the test below decides.
    if (buffer != nullptr) {
        BindLineBuffer(buffer, static_cast<int16_t>(lines), static_cast<uint16_t>(stride));
    } else if (lines != 0) {
        AllocLineBuffer(static_cast<int16_t>(lines), static_cast<uint16_t>(stride));
    }
    if (m_->m_ppszMenu == nullptr) {
        return false;
    }
    m_->m_pdwValues = values;
    m_->m_pbEnable = enables;
    // Must be set before ClearItems, which uses it to decide how many values to zero; the values
    // array therefore needs at least this many entries.
    m_->m_nVisibleLines = static_cast<int16_t>(visible);
    ClearItems();
    return true;
}

void CYr6Menu::ClearItems()
{
    if (m_ == nullptr) {
        return;
    }
    if (m_->m_pdwValues != nullptr) {
        // With 3 items and 8 visible lines, 8 values are zeroed. Texts and enable bytes stay as
        // they are until AddItem overwrites them.
        int32_t n = std::max<int32_t>(m_->m_nLineCount, m_->m_nVisibleLines);
        std::fill(m_->m_pdwValues, m_->m_pdwValues + n, 0u);
    }
    m_->m_nLineCount = 0;
}

void CYr6Menu::AddItem(const char* text, uint32_t value, uint8_t enable)
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const int32_t n = w.m_nLineCount;
    if (text == nullptr) {
        text = "";
    }
    if (w.m_ppszMenu != nullptr) {
        // This is the only capacity test here: the value, enable and pointer arrays must have an
        // entry for every item added.
        if (n >= w.m_nMaxLines) {
            DebugPrint("CYr6Menu::AddItem: the line buffer holds %d lines, item \"%s\" refused\n",
                       w.m_nMaxLines, text);
            return;
        }
        // One byte of the stride is kept for the terminator.
        const int32_t room = w.m_wLineStride - 1;
        const int32_t bytes = FittingBytes(text, room);
        if (text[bytes] != '\0') {
            DebugPrint("CYr6Menu::AddItem: item \"%s\" cut to the line's %d bytes\n", text, room);
        }
        char* line = w.m_ppszMenu + static_cast<ptrdiff_t>(n) * w.m_wLineStride;
        std::memcpy(line, text, static_cast<size_t>(bytes));
        line[bytes] = '\0';
    } else if (w.m_ppszLines != nullptr) {
        // Only the pointer is kept here, unlike the copy made for a line buffer, so the text must
        // stay alive as long as the item.
        w.m_ppszLines[n] = text;
    }
    if (w.m_pdwValues != nullptr) {
        w.m_pdwValues[n] = value;
    }
    if (w.m_pbEnable != nullptr) {
        w.m_pbEnable[n] = enable;
    }
    w.m_nLineCount = static_cast<int16_t>(n + 1);
}

const char* CYr6Menu::GetLineText(int32_t n) const
{
    // The bound is the buffer's capacity, not the item count, so lines past the last item also
    // give a pointer.
    if (m_ == nullptr || m_->m_ppszMenu == nullptr || n < 0 || n >= m_->m_nMaxLines) {
        return nullptr;
    }
    return m_->m_ppszMenu + static_cast<ptrdiff_t>(n) * m_->m_wLineStride;
}

const char* CYr6Menu::GetItemText(int32_t n) const
{
    if (m_ == nullptr) {
        return nullptr;
    }
    if (m_->m_ppszMenu != nullptr) {
        return GetLineText(n);
    }
    return m_->m_ppszLines != nullptr && n >= 0 && n < m_->m_nLineCount ? m_->m_ppszLines[n]
                                                                        : nullptr;
}

bool CYr6Menu::IsItemDisabled(int32_t n) const
{
    if (m_ == nullptr || n < 0) {
        return false;
    }
    // Enable bytes take precedence; when present, the value gate is not consulted. The index has
    // no upper check, so callers must pass an existing item.
    if (m_->m_pbEnable != nullptr) {
        return m_->m_pbEnable[n] == 0;
    }
    return (m_->m_wFlags & kWorkValueGate) != 0 && m_->m_pdwValues != nullptr &&
           m_->m_pdwValues[n] < kValueGateLimit;
}

void CYr6Menu::AutoSize(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t cancelAllowed,
                        int32_t cursor)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    int32_t columns = kMinColumns;
    for (int32_t i = 0; i < w.m_nLineCount; ++i) {
        const char* text = GetItemText(i);
        if (text != nullptr) {
            // Length is counted in bytes, which fits half-width columns: a two-byte character
            // takes two.
            columns = std::max(columns, static_cast<int32_t>(std::strlen(text)));
        }
    }
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = w.m_nVisibleLines;
    layout.columns = columns;
    layout.lineCount = w.m_nLineCount;
    layout.cursor = cursor;
    layout.topLine = 0;
    layout.lines = w.m_ppszLines;
    layout.enable = w.m_pbEnable;
    SetLayout(layout);
    // Applied after SetLayout so that the caller's size replaces the computed one. A width of 200
    // gives an inner width of 168; 32 or less keeps the computed size.
    if (width > kFrameSize) {
        w.m_nOuterWidth = width;
        w.m_nInnerWidth = static_cast<int16_t>(width - kFrameSize);
    }
    if (height > kFrameSize) {
        w.m_nOuterHeight = height;
        w.m_nInnerHeight = static_cast<int16_t>(height - kFrameSize);
    }
    w.m_nBlink = 0;
    w.m_nTallLines = 0;
    // Centring waits for the final outer size: a width of 200 puts the left edge at 240 - 100 =
    // 140.
    if (x < 0) {
        w.m_nX = static_cast<int16_t>(kScreenCentreX - w.m_nOuterWidth / 2);
    }
    if (y < 0) {
        w.m_nY = static_cast<int16_t>(kScreenCentreY - w.m_nOuterHeight / 2);
    }
    SetLineRects(w.m_nInnerWidth);
    m_pGlobal->AddWindow(this, 1, cancelAllowed);
    Open(1);
}

void CYr6Menu::ClampCursor()
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    int32_t top = std::min<int32_t>(w.m_nTopLine, w.m_nLineCount - w.m_nVisibleLines);
    w.m_nTopLine = static_cast<int16_t>(std::max(top, 0));
    // An empty list gives -1, the value for no cursor. Negative answers in m_nResult are below the
    // limit too and pass unchanged unless the list is empty and they exceed -1.
    w.m_nCursor = std::min<int32_t>(w.m_nCursor, w.m_nLineCount - 1);
    w.m_nResult = std::min<int32_t>(w.m_nResult, w.m_nLineCount - 1);
}

int32_t CYr6Menu::GetCursorIndex()
{
    if (m_ == nullptr || m_->m_nCursor < 0) {
        return -1;
    }
    return m_->m_nTopLine + m_->m_nCursor;
}

uint32_t CYr6Menu::GetCursorState()
{
    if (m_ == nullptr) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<uint16_t>(m_->m_nTopLine)) << 16 |
           (static_cast<uint32_t>(m_->m_nCursor) & 0xFFFF);
}

void CYr6Menu::SetCursorState(uint32_t state)
{
    if (m_ == nullptr) {
        return;
    }
    m_->m_nTopLine = static_cast<int16_t>(state >> 16);
    // The 16-bit cast turns 0xFFFF back into -1. Nothing is range checked, so call ClampCursor
    // afterwards if the list may have shrunk.
    m_->m_nCursor = static_cast<int16_t>(state & 0xFFFF);
}
