/*
 * Walks a message's text once, copying it element by element into m_szPage while measuring it, and
 * sizes the window from the result. Sizes, flags and the position code found on the way are
 * applied as they are met, so their order in the text matters. The largest column count, width and
 * line number are kept over all pages of the text, and the window is fitted to them after the
 * walk.
 */
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cbookwindow.h"
#include "game/main/menu/font_size_class.h"
#include "game/main/menu/message_text_code.h"
#include "game/main/menu/message_text_source.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMaxLines = 32;
constexpr int32_t kMinInnerHeight = 34;
constexpr int32_t kBalloonMinWidth = 112;
constexpr int32_t kFaceMinLines = 3;
constexpr int32_t kFaceMinColumns = 16;

} // namespace

// The layout of LayoutText for whole pages: no size delta, item and icon
// codes take no room, and #nP keeps every number.
const char* CBookWindow::LayoutPage(const char* text, int32_t sizeWindow)
{
    if (text == nullptr) {
        return nullptr;
    }
    if (m_ == nullptr || GetWork() == nullptr) {
        // Nothing can be laid out, but the caller still gets the place after the terminator, as on
        // the normal way out.
        return text + std::strlen(text) + 1;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *GetWork();
    const int32_t tall = w.m_nTallLines;
    int32_t size = w.m_nSizeClass;
    int32_t lineHeight = GetFontLineHeight(size, tall);
    int32_t columns = 0;
    int32_t width = 0;
    int32_t line = 0;
    int32_t maxColumns = 0;
    int32_t maxWidth = 0;
    int32_t maxLine = 0;

    mw.m_nPosCode = 0;
    // Lines the text never reaches keep the window's own line height; they count when a face
    // raises the number of visible lines below.
    std::fill(std::begin(w.m_anLineHeight), std::end(w.m_anLineHeight), w.m_nLineHeight);
    mw.m_nNameLen = static_cast<int32_t>(std::strlen(mw.m_szName));

    auto storeLine = [&] {
        // Lines from 32 on still count towards the window's line number, but have no height slot.
        if (line < kMaxLines) {
            w.m_anLineHeight[line] = static_cast<int16_t>(lineHeight);
        }
    };
    auto measure = [&](bool wide) {
        const int32_t cell = GetFontCharWidth(size);
        columns += wide ? 2 : 1;
        width += wide ? cell : cell / 2;
    };
    auto setSize = [&](int32_t n) {
        size = n;
        // Within a line the height only grows, so a small size after a large one does not cut the
        // large characters. The next line starts afresh from the size then in force.
        lineHeight = std::max(lineHeight, GetFontLineHeight(size, tall));
    };

    char* out = m_szPage;
    char* const last = m_szPage + kPageBytes - 1; // the end byte's place
    stTextSource src{text};
    for (;;) {
        const uint8_t b = src.Byte(0);
        if (b == kTextEnd) {
            break;
        }
        stTextCode code{};
        const int32_t bytes = src.ElementSize(&code);
        if (bytes == 0) {
            DebugPrint("CBookWindow::LayoutPage: the text ends inside a code\n");
            break;
        }
        // Elements are copied whole or not at all: with one byte left a two-byte character ends
        // the walk instead of being split.
        if (out + bytes > last) {
            DebugPrint("CBookWindow::LayoutPage: the text is longer than %d bytes and is cut\n",
                       kPageBytes - 1);
            break;
        }
        // A replaced byte is written into the page, never into the source.
        *out = static_cast<char>(b);
        std::memcpy(out + 1, src.at + 1, static_cast<size_t>(bytes - 1));
        out += bytes;
        src.at += bytes;
        src.replaced = -1;

        if (b >= 0x80) {
            measure(bytes == 2);
        } else if (b == kTextNewLine || b == kTextLineFeed || b == kTextPage ||
                   b == kTextPageOver) {
            storeLine();
            columns = 0;
            line = (b == kTextPage || b == kTextPageOver) ? 0 : line + 1;
            lineHeight = GetFontLineHeight(size, tall);
            width = 0;
        } else if (b == kTextTypedOff) {
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgTyped);
        } else if (b >= kTextSize0 && b <= kTextSize5) {
            setSize(SizeOfControl(b));
        } else if (b == kTextCode) {
            switch (code.letter) {
            case 'K':
                mw.m_wFlags |= kMsgHeld;
                break;
            case 'W':
                mw.m_wFlags |= kMsgNoHurry;
                break;
            case 'P':
                mw.m_nPosCode = code.n;
                break;
            case 'X':
                // The code replaces the byte after it. The terminator must not be replaced, or the
                // walk would miss the end of the text.
                if (*src.at != '\0') {
                    src.replaced = static_cast<uint8_t>(code.n);
                }
                break;
            case 'S':
                setSize(code.n);
                break;
            default:
                ApplyFaceCode(mw, code);
                break;
            }
        } else if (b >= 0x20) {
            measure(false);
        }
        maxColumns = std::max(maxColumns, columns);
        maxWidth = std::max(maxWidth, width);
        maxLine = std::max(maxLine, line);
    }
    // The last line has no line code after it, so its height is stored here.
    storeLine();
    *out = '\0';

    // With zero the column and line counts stay as they were set before; the inner size is worked
    // out either way.
    if (sizeWindow != 0) {
        // A name of 6 bytes asks for at least 10 columns, however short the text is.
        w.m_nColumns = static_cast<int16_t>(std::max(maxColumns, mw.m_nNameLen + 4));
        w.m_nVisibleLines = static_cast<int16_t>(maxLine + 1);
    }
    const bool face = mw.m_nFace != -1;
    if (face && w.m_nVisibleLines < kFaceMinLines) {
        w.m_nVisibleLines = kFaceMinLines;
    }
    int32_t innerHeight = 0;
    // The visible lines can outnumber the height slots, so the sum stops at 32.
    for (int32_t i = 0; i < std::min<int32_t>(w.m_nVisibleLines, kMaxLines); ++i) {
        innerHeight += w.m_anLineHeight[i];
    }
    innerHeight = std::max(innerHeight, kMinInnerHeight);
    const int32_t narrow = GetFontCharWidth(3) / 2;
    int32_t innerWidth = std::max(maxWidth, mw.m_nNameLen * narrow);
    if (mw.m_wFlags & kMsgBalloon) {
        innerWidth = std::max(innerWidth, kBalloonMinWidth);
    }
    if (face) {
        innerHeight = std::max(innerHeight, kFaceMinLines * GetFontLineHeight(3, tall));
        innerWidth = std::max(innerWidth, narrow * kFaceMinColumns);
    }
    w.m_nInnerHeight = static_cast<int16_t>(innerHeight);
    w.m_nInnerWidth = static_cast<int16_t>(innerWidth);
    return text + std::strlen(text) + 1;
}
