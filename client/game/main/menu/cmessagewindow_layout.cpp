/*
 * Measures a message's text and copies it into a buffer, up to its end or the first element that
 * is cut short or does not fit. LayoutInto walks the text element by element, carries out its
 * codes and leaves line heights, window size, auto delay and position code in CWindowWork and
 * CMessageWork, where drawing and placing read them. SkipText steps over a text without laying it
 * out. Both return the place behind the source's end byte, so the caller can go on reading there.
 */
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/font_size_class.h"
#include "game/main/menu/message_text_code.h"
#include "system/debug_print.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr int32_t kBaseAutoDelay = 500;
constexpr int32_t kWideDelay = 60;
constexpr int32_t kNarrowDelay = 40;
constexpr int32_t kIconWidth = 16;
constexpr int32_t kMaxLines = 32;
constexpr int32_t kBalloonMinWidth = 112;
constexpr int32_t kFaceMinLines = 3;
constexpr int32_t kFaceMinColumns = 16;
constexpr int32_t kNamePlate = 16;
constexpr int32_t kFollowOff = 100;
constexpr int32_t kMinPageHeight = 34;

// The source of a layout: its bytes, where a #nX code may have replaced
// the next one.
struct stSource {
    const char* at;
    int32_t replaced = -1; // the value of the byte at `at`, when replaced

    // Only the first byte of an element can be replaced; the bytes after it still come from the
    // source.
    uint8_t Byte(int32_t k) const
    {
        return k == 0 && replaced >= 0 ? static_cast<uint8_t>(replaced)
                                       : static_cast<uint8_t>(at[k]);
    }
    // Bytes of the element at `at`; 0 when the text ends inside it (an
    // argument byte, a code's letter or a ruby's closing '#' is the
    // terminator).
    int32_t ElementSize(stTextCode* code) const
    {
        const uint8_t b = Byte(0);
        if (b >= 0x80) {
            // A lead byte right before the end counts alone, so the walk does not step over the
            // terminator.
            return at[1] != '\0' ? 2 : 1;
        }
        if (b == kTextColour) {
            return at[1] != '\0' ? 2 : 0;
        }
        if (b == kTextItem) {
            return at[1] != '\0' && at[2] != '\0' ? 3 : 0;
        }
        if (b != kTextCode) {
            return 1;
        }
        *code = ReadTextCode(at);
        if (code->letter == '\0') {
            return 0;
        }
        if (code->letter == 'R') {
            const char* end = SkipRuby(code->next);
            return end[-1] == kTextCode && end > code->next ? static_cast<int32_t>(end - at) : 0;
        }
        return static_cast<int32_t>(code->next - at);
    }
};

// The walk of a text without showing it: the end, and the auto delay and
// faces of the scan.
struct stScan {
    int32_t wideChars = 0;
    const char* end = nullptr;
};

// Walks the source as it stands, without applying #nX. A colour or item code that is cut short
// advances only by the bytes it has, so the end byte is still met. onFace may be null.
stScan ScanText(const char* text, void (*onFace)(int32_t face))
{
    stScan scan{};
    const char* p = text;
    for (;;) {
        const auto b = static_cast<uint8_t>(*p);
        if (b == kTextEnd) {
            scan.end = p + 1;
            return scan;
        }
        if (b == kTextColour) {
            p += p[1] != '\0' ? 2 : 1;
        } else if (b == kTextItem) {
            p += p[1] == '\0' ? 1 : p[2] == '\0' ? 2 : 3;
        } else if (b == kTextCode) {
            const stTextCode code = ReadTextCode(p);
            p = code.letter == 'R' ? SkipRuby(code.next) : code.next;
            if (code.letter == 'F' && onFace != nullptr) {
                onFace(code.n);
            }
        } else if (IsWideAt(p)) {
            ++scan.wideChars;
            p += 2;
        } else {
            ++p;
        }
    }
}

} // namespace

// Adds to the auto delay without resetting it, and counts wide characters only: ten of them add
// 600. Faces are reported just in scan mode 2. Without m_pWork it still finds the end.
const char* CMessageWindow::SkipText(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const bool noteFaces = m_pGlobal != nullptr && m_pGlobal->m_bScanMode == 2;
    const stScan scan = ScanText(text, noteFaces ? &AddUsedFace : nullptr);
    if (m_pWork != nullptr) {
        m_pWork->m_nAutoDelay += scan.wideChars * kWideDelay;
    }
    return scan.end;
}

const char* CMessageWindow::LayoutText(const char* text, int32_t sizeWindow)
{
    if (text != nullptr && m_ != nullptr && m_pWork != nullptr && m_pGlobal != nullptr) {
        m_pGlobal->OnWindowText(text);
    }
    return LayoutInto(text, m_pWork != nullptr ? m_pWork->m_szText : nullptr,
                      CMessageWork::kTextBytes, sizeWindow, false);
}

// The layout of a message, or of a whole book page, which differs: no size
// delta, each line starts at its size class's height, item and icon codes
// take no room, #nP keeps every number, and the inner height is the sum of
// the stored line heights.
const char* CMessageWindow::LayoutInto(const char* text, char* buffer, int32_t bytes,
                                       int32_t sizeWindow, bool wholePage)
{
    if (text == nullptr) {
        return nullptr;
    }
    // With no place for the result the text is still stepped over, so the caller's reading
    // position stays right.
    if (m_ == nullptr || m_pWork == nullptr || buffer == nullptr) {
        return text + std::strlen(text) + 1;
    }
    const char* const caller = wholePage ? "CBookWindow::LayoutPage" : "CMessageWindow::LayoutText";
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    const int32_t tall = w.m_nTallLines;
    int32_t size = w.m_nSizeClass;
    int32_t delta = wholePage ? 0 : w.m_nSizeDelta;
    int32_t lineHeight = wholePage ? GetFontLineHeight(size, tall) : w.m_nLineHeight;
    int32_t columns = 0;
    int32_t width = 0;
    int32_t line = 0;
    int32_t maxColumns = 0;
    int32_t maxWidth = 0;
    int32_t maxLine = 0;

    // 0 makes PlaceNearSpeaker choose a side anew for this text, unless a #nP code below sets one.
    mw.m_nPosCode = 0;
    std::fill(std::begin(w.m_anLineHeight), std::end(w.m_anLineHeight), w.m_nLineHeight);
    mw.m_nNameLen = static_cast<int32_t>(std::strlen(mw.m_szName));
    mw.m_nAutoDelay = kBaseAutoDelay;

    // A page keeps 32 line heights; lines beyond them store none, so the
    // 32nd keeps its own.
    auto storeLine = [&] {
        if (line < kMaxLines) {
            w.m_anLineHeight[line] = static_cast<int16_t>(lineHeight);
        }
    };
    // A wide character takes a full cell and two columns, a narrow one half of that. With a cell
    // of 14, five wide and four narrow ones make 98 pixels, 14 columns and a delay of 500 + 300 +
    // 160 = 960.
    auto measure = [&](bool wide) {
        const int32_t cell = GetFontCharWidth(size) + delta;
        columns += wide ? 2 : 1;
        width += wide ? cell : cell / 2;
        mw.m_nAutoDelay += wide ? kWideDelay : kNarrowDelay;
    };
    // A size code ends the window's size delta. The current line grows to its largest size and
    // does not shrink again; the next line starts from the size then in force.
    auto setSize = [&](int32_t n) {
        size = n;
        delta = 0;
        lineHeight = std::max(lineHeight, GetFontLineHeight(size, tall));
    };

    char* out = buffer;
    char* const last = buffer + bytes - 1; // the end byte's place
    stSource src{text};
    for (;;) {
        const uint8_t b = src.Byte(0);
        if (b == kTextEnd) {
            break;
        }
        stTextCode code{};
        const int32_t elementBytes = src.ElementSize(&code);
        if (elementBytes == 0) {
            DebugPrint("%s: the text ends inside a code\n", caller);
            break;
        }
        // The place at last is kept for the end byte. With a buffer of 8 and 6 bytes written, a
        // two-byte element would reach 8, past 7, so it is left out whole and not split.
        if (out + elementBytes > last) {
            // The buffer is full: the message ends before this element.
            DebugPrint("%s: the text is longer than %d bytes and is cut\n", caller, bytes - 1);
            break;
        }
        // A replaced byte goes into the buffer, never into the source.
        *out = static_cast<char>(b);
        std::memcpy(out + 1, src.at + 1, static_cast<size_t>(elementBytes - 1));
        out += elementBytes;
        src.at += elementBytes;
        // Cleared because #nX replaces just one byte. The switch below may set it again for the
        // next element, which src.at already points to.
        src.replaced = -1;

        if (b >= 0x80) {
            measure(elementBytes == 2);
        } else if (b == kTextNewLine || b == kTextLineFeed || b == kTextPage ||
                   b == kTextPageOver) {
            storeLine();
            columns = 0;
            line = (b == kTextPage || b == kTextPageOver) ? 0 : line + 1;
            lineHeight = GetFontLineHeight(size, tall) + delta;
            width = 0;
        } else if (b == kTextTypedOff) {
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~kMsgTyped);
        } else if (b >= kTextSize0 && b <= kTextSize5) {
            setSize(SizeOfControl(b));
        } else if (b == kTextItem && m_pGlobal != nullptr && !wholePage) {
            // The two bytes were just copied, low byte first: 0x34 0x12 gives 0x1234. The casts to
            // uint8_t keep bytes from 0x80 up from turning negative.
            const auto item = static_cast<uint32_t>(static_cast<uint8_t>(out[-2]) |
                                                    (static_cast<uint8_t>(out[-1]) << 8));
            columns += 2;
            width += kIconWidth;
            for (const char* name = m_pGlobal->m_ItemProc.GetItemName(item); *name != '\0';) {
                const bool wide = IsWideAt(name);
                measure(wide);
                name += wide ? 2 : 1;
            }
        } else if (b == kTextCode) {
            switch (code.letter) {
            case 'K':
                mw.m_wFlags |= kMsgHeld;
                break;
            case 'W':
                mw.m_wFlags |= kMsgNoHurry;
                break;
            case 'P':
                // 100 is not a side: it makes PlaceNearSpeaker place the window once and then
                // leave it there.
                if (code.n == kFollowOff && !wholePage) {
                    mw.m_bFollow = 0;
                } else {
                    mw.m_nPosCode = code.n;
                }
                break;
            case 'X':
                // The end byte is not replaced, or the walk would run on past the source.
                if (*src.at != '\0') {
                    src.replaced = static_cast<uint8_t>(code.n);
                }
                break;
            case 'I':
            case 'M':
                if (!wholePage) {
                    columns += 2;
                    width += kIconWidth;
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
    storeLine();
    maxColumns = std::max(maxColumns, columns);
    maxWidth = std::max(maxWidth, width);
    maxLine = std::max(maxLine, line);
    *out = '\0';

    // With sizeWindow 0 the window keeps its columns and lines, apart from the minimum for a face,
    // and the inner size is still worked out anew. The name needs four extra columns: ten columns
    // of text and a name of 8 give 12.
    if (sizeWindow != 0) {
        w.m_nColumns = static_cast<int16_t>(std::max(maxColumns, mw.m_nNameLen + 4));
        w.m_nVisibleLines = static_cast<int16_t>(maxLine + 1);
    }
    // Read after the walk, because a code in this same text may have changed the face.
    const bool face = mw.m_nFace != -1;
    if (face && w.m_nVisibleLines < kFaceMinLines) {
        w.m_nVisibleLines = kFaceMinLines;
    }
    int32_t innerHeight = w.m_nVisibleLines * lineHeight;
    if (wholePage) {
        innerHeight = 0;
        // Limited to 32 because storeLine keeps no height for later lines.
        for (int32_t i = 0; i < std::min<int32_t>(w.m_nVisibleLines, kMaxLines); ++i) {
            innerHeight += w.m_anLineHeight[i];
        }
        innerHeight = std::max(innerHeight, kMinPageHeight);
    } else if (mw.m_szName[0] != '\0') {
        mw.m_wFlags |= kMsgNamePlate;
        innerHeight += kNamePlate;
    }
    const int32_t narrow = GetFontCharWidth(3) / 2;
    // The name is measured in half cells of size class 3, whatever size the text uses.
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
    // The caller goes on behind the source's own end byte, whatever the
    // codes did in the buffer.
    return text + std::strlen(text) + 1;
}
