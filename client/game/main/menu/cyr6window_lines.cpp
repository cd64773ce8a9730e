/*
 * Manages the buffer that holds a window's text lines and splits formatted text into it. The
 * buffer is either bound from the caller or taken from the shared string pool, and m_nPoolSlot
 * records which. SetText needs one in place: it formats into a local array, then WalkTextLines
 * hands characters and line ends to a LineWriter that fills rows of m_wLineStride bytes.
 * TextLinesLength runs the same walk without writing, so both agree on where lines end.
 */
#include "game/main/menu/cyr6window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "system/debug_print.h"

namespace {

constexpr int kFormatBytes = 1024;
constexpr uint8_t kColourCode = 0x07;

// Writes the lines of one text into a line buffer, cutting each line at
// stride - 1 bytes on a character boundary.
class LineWriter {
public:
    LineWriter(char* buffer, int32_t maxLines, int32_t stride)
        : m_buffer(buffer), m_maxLines(maxLines), m_stride(stride)
    {
    }

    void Put(const uint8_t* bytes, int32_t count)
    {
        // Once a character doesn't fit, the rest of the line is dropped as well. With stride 8 and
        // column 6, a two-byte character fails (8 > 7), and m_full stops a following single byte
        // from slipping in after it.
        if (m_full || m_column + count > m_stride - 1) {
            m_full = true;
            return;
        }
        std::memcpy(Line() + m_column, bytes, static_cast<size_t>(count));
        m_column += count;
    }
    // Put keeps m_column at stride - 1 or less, so the terminator fits as long as the stride is at
    // least 1.
    void EndLine() { Line()[m_column] = '\0'; }
    // Ends the line and starts the next; false when the buffer holds no
    // more lines.
    bool NextLine()
    {
        EndLine();
        if (m_line + 1 >= m_maxLines) {
            return false;
        }
        ++m_line;
        m_column = 0;
        m_full = false;
        return true;
    }
    int32_t Lines() const { return m_line + 1; }

private:
    char* Line() const { return m_buffer + static_cast<ptrdiff_t>(m_line) * m_stride; }

    char* m_buffer;
    int32_t m_maxLines;
    int32_t m_stride;
    int32_t m_line = 0;
    int32_t m_column = 0;
    bool m_full = false;
};

// Walks a text as SetText lays it out: each character (one byte, or two for
// a double-byte character and for byte 7 with its colour byte) goes to
// `put`; each line end (1, 10 or backslash-n) goes to `lineEnd` with its
// offset in the text, and a false answer ends the walk there. A backslash
// drops the character after it.
template <class Put, class LineEnd>
void WalkTextLines(const char* text, Put&& put, LineEnd&& lineEnd)
{
    // Read as unsigned bytes, because the >= 0x80 tests would fail where char is signed.
    const auto* start = reinterpret_cast<const uint8_t*>(text);
    const auto* p = start;
    while (*p != 0) {
        const uint8_t c = *p;
        if (c >= 0x80 || c == kColourCode) {
            // A pair cut off by the end of the text ends the walk, since stepping two bytes would
            // pass the terminator.
            if (p[1] == 0) {
                return;
            }
            put(p, 2);
            p += 2;
        } else if (c == '\\') {
            if (p[1] == 0) {
                return;
            }
            if (p[1] >= 0x80) {
                // An escaped double-byte character is dropped whole: the backslash plus two bytes,
                // or plus one if the text ends there.
                p += p[2] != 0 ? 3 : 2;
                continue;
            }
            const bool newLine = p[1] == 'n';
            // Taken before p moves, so the offset is that of the backslash and the text before it
            // excludes the line break.
            const auto at = static_cast<size_t>(p - start);
            p += 2;
            if (newLine && !lineEnd(at)) {
                return;
            }
        } else if (c == 1 || c == 10) {
            const auto at = static_cast<size_t>(p - start);
            ++p;
            if (!lineEnd(at)) {
                return;
            }
        } else {
            put(p, 1);
            ++p;
        }
    }
}

} // namespace

// Starts at one line and adds one for each byte 10 or 1. Null, empty and single-byte texts count
// as 0.
int CountTextLines(const char* text)
{
    if (text == nullptr || text[0] == '\0' || text[1] == '\0') {
        return 0;
    }
    int lines = 1;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0; ++p) {
        if (*p >= 0x80) {
            if (p[1] == 0) {
                break;
            }
            // Skips the second byte of a double-byte character so that it can't be taken for a
            // line end.
            ++p;
        } else if (*p == 10 || *p == 1) {
            ++lines;
        }
    }
    return lines;
}

void CYr6Window::BindLineBuffer(char* data, int16_t maxLines, uint16_t stride)
{
    if (!EnsureWork()) {
        return;
    }
    // Gives back a pool buffer held so far. The slot of -1 set below marks the new buffer as the
    // caller's, so it is never handed to the pool.
    ReleaseLineBuffer();
    m_->m_ppszMenu = data;
    m_->m_nMaxLines = maxLines;
    m_->m_wLineStride = stride;
    m_->m_nPoolSlot = -1;
}

bool CYr6Window::AllocLineBuffer(int16_t lines, uint16_t stride)
{
    if (!EnsureWork() || m_pGlobal == nullptr) {
        return false;
    }
    if (m_->m_ppszMenu != nullptr) {
        // A buffer of the same shape is kept with its old contents; only a newly taken one is
        // cleared.
        if (m_->m_wLineStride == stride && m_->m_nMaxLines == lines) {
            return true;
        }
        ReleaseLineBuffer();
    }
    CMenuStringPool& pool = m_pGlobal->m_StringPool;
    int index = pool.Take(static_cast<int32_t>(lines) * stride);
    // By now an earlier buffer has been released, so a failure leaves the window without one.
    if (index < 0) {
        return false;
    }
    m_->m_nPoolSlot = static_cast<int16_t>(index);
    m_->m_wLineStride = stride;
    m_->m_nMaxLines = lines;
    m_->m_ppszMenu = pool.Buffer(index);
    // Clears the pool buffer's full size, not just lines * stride.
    std::memset(m_->m_ppszMenu, 0, static_cast<size_t>(CMenuStringPool::Size(index)));
    return true;
}

void CYr6Window::ReleaseLineBuffer()
{
    if (m_ == nullptr) {
        return;
    }
    m_->m_wLineStride = 0;
    m_->m_nMaxLines = 0;
    m_->m_ppszMenu = nullptr;
    if (m_->m_nPoolSlot != -1) {
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_StringPool.Give(m_->m_nPoolSlot);
        }
        m_->m_nPoolSlot = -1;
    }
}

void CYr6Window::SetText(CYr6Window* window, const char* format, ...)
{
    char text[kFormatBytes] = {};
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, so 1024 or more means it was cut. The
    // window then keeps its previous lines.
    if (length < 0 || length >= kFormatBytes) {
        DebugPrint("CYr6Window::SetText buffer overflow.");
        return;
    }
    CWindowWork* w = window != nullptr ? window->m_ : nullptr;
    if (w == nullptr || w->m_ppszMenu == nullptr || w->m_nMaxLines < 1 || w->m_wLineStride < 1) {
        DebugPrint("CYr6Window::SetText() m_->m_ppszMenu is NULL.\n");
        return;
    }
    LineWriter out(w->m_ppszMenu, w->m_nMaxLines, w->m_wLineStride);
    WalkTextLines(
        text, [&](const uint8_t* bytes, int32_t count) { out.Put(bytes, count); },
        [&](size_t) {
            if (out.NextLine()) {
                return true;
            }
            OutputDebugWindowAl("行数オーバー\n");
            return false;
        });
    // Terminates the last line, which no line end has closed. After an overflow it repeats the
    // terminator NextLine wrote, and the lines that fit are kept.
    out.EndLine();
    w->m_nLineCount = static_cast<int16_t>(out.Lines());
    w->m_nResult = -1;
}

// Returns the bytes taken by the first `lines` lines, without the break after them: for "ab", "cd"
// and "ef" joined by byte 10, two lines give 5. A text with fewer lines gives its full length.
size_t CYr6Window::TextLinesLength(const char* text, int32_t lines)
{
    size_t length = std::strlen(text);
    int32_t line = 1;
    WalkTextLines(
        text, [](const uint8_t*, int32_t) {},
        [&](size_t at) {
            if (line < lines) {
                ++line;
                return true;
            }
            length = at;
            return false;
        });
    return length;
}
