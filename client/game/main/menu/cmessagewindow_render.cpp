/*
 * Draws the part of the current message page revealed so far, replaying it from m_pPage up to
 * m_pReveal on each call. Characters collect in a run, which is flushed to DrawTextRun whenever
 * colour, size, line or position is about to change. Pen and run positions are offsets from the
 * text origin and become screen positions only at the draw. The replay also writes message state:
 * it can clear m_dwInput and set kMsgNoMarker, and it leaves the final pen position in m_nEndX and
 * m_nEndY.
 */
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/font_size_class.h"
#include "game/main/menu/message_text_code.h"

namespace {

constexpr int32_t kIconSize = 16;
constexpr int32_t kItemNameColour = 2;
constexpr int32_t kRubyShadowColour = 19;
constexpr float kRubyNarrow = 0.777778f;
constexpr int32_t kRubyGrow = 3;
constexpr uint32_t kDimmedRgb = 0x7F7F7F;

// The characters of one run, drawn together.
struct stRun {
    char text[CMessageWork::kTextBytes + 1];
    int32_t length = 0;
    int32_t x = 0; // where the run starts, from the text origin
    int32_t y = 0;

    // A character that does not fit is dropped whole, so a two-byte character is never split and
    // the spare last byte stays free for the terminator.
    void Append(const char* at, int32_t bytes)
    {
        if (length + bytes <= CMessageWork::kTextBytes) {
            std::memcpy(text + length, at, static_cast<size_t>(bytes));
            length += bytes;
        }
    }
};

} // namespace

void CMessageWindow::DrawTextRun(int32_t x, int32_t y, const char* text, uint32_t colour,
                                 float alpha, float scale, float widthFactor)
{
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Font.DrawString(x, y, text, 0, 0, kScreenWidth, kScreenHeight, colour, 0.0f,
                                     alpha, scale, widthFactor);
    }
}

void CMessageWindow::RenderText(int32_t x, int32_t y, int32_t spacing, float scale, int32_t,
                                int32_t, int32_t shadow)
{
    if (m_ == nullptr || m_pWork == nullptr || m_pPage == nullptr || m_pReveal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    const int32_t tall = w.m_nTallLines;
    // The glyphs sit at the bottom of the line when m_nTallLines is set and half as far down
    // otherwise. With a line height of 20, spacing 0 and a glyph height of 16 the offset is 4, or
    // 2 when halved.
    int32_t baseline = GetFontLineHeight(w.m_nSizeClass, tall) + spacing -
                       GetFontGlyphHeight(w.m_nSizeClass);
    if (tall == 0) {
        baseline /= 2;
    }
    if (w.m_wFlags & kWorkClosing) {
        return;
    }
    const float alpha = static_cast<float>(w.m_dwColour >> 24) / 255.0f;
    int32_t penX = 0;
    int32_t penY = 0;
    stRun run;
    SetTextSize(3);
    int32_t colour = m_Style.m_nPageColour;

    // The colour comes in as an argument, but the glyph width is read from the window at this
    // point, so callers flush before SetTextSize. An empty run draws nothing yet still restarts at
    // the pen.
    auto flush = [&](int32_t number) {
        if (run.length > 0) {
            run.text[run.length] = '\0';
            uint32_t rgb = TextColour(number);
            if (w.m_wFlags & kWorkDimmed) {
                // Halves the three channels at once; the mask drops the bit that each would pass
                // to the one below it, so 0xFF8040 becomes 0x7F4020.
                rgb = (rgb >> 1) & kDimmedRgb;
            }
            const float glyphScale = static_cast<float>(w.m_nGlyphWidth) / 16.0f;
            const int32_t rx = x + run.x;
            const int32_t ry = y + run.y + baseline;
            if (shadow != 0) {
                DrawTextRun(rx + 1, ry + 1, run.text, 0, alpha, glyphScale, scale);
            }
            DrawTextRun(rx, ry, run.text, rgb, alpha, glyphScale, scale);
        }
        run.length = 0;
        run.x = penX;
        run.y = penY;
    };
    auto advance = [&](const char* at, bool wide) {
        run.Append(at, wide ? 2 : 1);
        const int32_t cell = GetFontCharWidth(w.m_nSizeClass);
        penX += wide ? cell : cell / 2;
    };
    // Icons are drawn on the window's icon sheet, in text-area coordinates.
    auto icon = [&](int32_t n) {
        flush(colour);
        DrawIconXY(x + penX - w.m_nX - 16, y + penY + baseline - 2 - w.m_nY - 16, n, kIconSize,
                   kIconSize, 0);
        penX += kIconSize;
        // flush has put the start of the run at the pen before the icon, so it is moved past the
        // icon here.
        run.x = penX;
    };

    const char* at = m_pPage;
    while (at < m_pReveal && *at != '\0') {
        const auto b = static_cast<uint8_t>(*at);
        if (b >= 0x20 && b != kTextCode) {
            const bool wide = IsWideAt(at);
            advance(at, wide);
            at += wide ? 2 : 1;
            continue;
        }
        if (b == kTextCode) {
            const stTextCode code = ReadTextCode(at);
            at = code.next;
            switch (code.letter) {
            case 'C':
                flush(colour);
                colour = TextColourNumber(code.n);
                break;
            case 'S':
                flush(colour);
                SetTextSize(code.n);
                break;
            case 'I':
                icon(code.n);
                break;
            case 'M':
                icon(m_pGlobal != nullptr
                         ? m_pGlobal->m_ItemProc.GetItemIcon(static_cast<uint32_t>(code.n))
                         : 0);
                break;
            case 'Y':
                flush(colour);
                penY += code.n;
                run.y = penY;
                break;
            case 'R': {
                // Ruby text follows its base characters, so those are drawn first and the ruby is
                // then centred over them, to the left of the pen.
                flush(colour);
                const char* ruby = at;
                at = SkipRuby(at);
                const auto length = static_cast<int32_t>(at - ruby) - (at[-1] == kTextCode ? 1 : 0);
                // Read before SetTextSize(0) so that the size in force can be put back after the
                // ruby is drawn.
                const int32_t inForce = m_Style.GetSize();
                // code.n counts half cells: with a cell of 16, n = 4 and scale 1 the base is 32
                // wide.
                const auto base = static_cast<int32_t>(
                    static_cast<float>(GetFontCharWidth(w.m_nSizeClass) * code.n / 2) * scale);
                SetTextSize(0);
                w.m_nLineHeight = static_cast<int16_t>(w.m_nLineHeight + kRubyGrow);
                w.m_nGlyphHeight = static_cast<int16_t>(w.m_nGlyphHeight + kRubyGrow);
                w.m_nGlyphWidth = static_cast<int16_t>(w.m_nGlyphWidth + kRubyGrow);
                const int32_t rubyWidth =
                    static_cast<int32_t>(static_cast<float>(w.m_nGlyphWidth * length) * scale *
                                         kRubyNarrow) /
                    2;
                // With a base of 32, a grown glyph width of 18 and 4 bytes of ruby at scale 1,
                // rubyWidth is 72 * 0.777778 / 2 = 28, and left is penX - 32 + 2 = penX - 30.
                const int32_t left = penX - base + (base - rubyWidth) / 2;
                char text[CMessageWork::kTextBytes + 1];
                std::memcpy(text, ruby, static_cast<size_t>(length));
                text[length] = '\0';
                const float glyphScale = static_cast<float>(w.m_nGlyphWidth) / 16.0f;
                if ((mw.m_wFlags & kMsgRubyFlat) == 0) {
                    DrawTextRun(x + left + 1, y + penY - 6 + baseline, text,
                                TextColour(kRubyShadowColour), alpha, glyphScale,
                                scale * kRubyNarrow);
                }
                DrawTextRun(x + left, y + penY - 7 + baseline, text, TextColour(colour), alpha,
                            glyphScale, scale * kRubyNarrow);
                SetTextSize(inForce);
                break;
            }
            // Other letters, such as A, K and W, act in StepText and take no space here.
            default:
                break;
            }
            continue;
        }
        ++at;
        switch (b) {
        case kTextNewLine:
        case kTextLineFeed:
            flush(colour);
            penX = 0;
            penY += GetFontLineHeight(w.m_nSizeClass, tall) + spacing;
            run.x = penX;
            run.y = penY;
            break;
        case kTextPage:
        case kTextPageOver:
            // Characters gathered since the last flush are discarded undrawn, and the pen goes
            // back to the text origin.
            run.length = 0;
            penX = penY = 0;
            run.x = run.y = 0;
            mw.m_dwInput = 0;
            break;
        case kTextColour:
            flush(colour);
            colour = TextColourNumber(static_cast<uint8_t>(*at));
            at += *at != '\0' ? 1 : 0;
            break;
        case kTextNoMarker:
            mw.m_wFlags |= kMsgNoMarker;
            break;
        case kTextItem: {
            if (at[0] == '\0' || at[1] == '\0') {
                at += at[0] != '\0' ? 1 : 0;
                break;
            }
            // Low byte first: 0x34 0x12 gives 0x1234. The unsigned casts keep bytes from 0x80 up
            // from sign-extending.
            const auto item = static_cast<uint32_t>(static_cast<uint8_t>(at[0]) |
                                                    (static_cast<uint8_t>(at[1]) << 8));
            at += 2;
            const int32_t iconNo =
                m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetItemIcon(item) : 0;
            icon(iconNo);
            const char* name = m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetItemName(item) : "";
            while (*name != '\0') {
                const bool wide = IsWideAt(name);
                advance(name, wide);
                name += wide ? 2 : 1;
            }
            // The name is flushed in its own colour; the variable colour is untouched, so the text
            // after it goes on as before.
            flush(kItemNameColour);
            break;
        }
        default:
            if (b >= kTextSize0 && b <= kTextSize5) {
                flush(colour);
                SetTextSize(SizeOfControl(b));
            }
            break;
        }
    }
    flush(colour);
    // StepText marks the end as unknown whenever it passes a character; this puts the measured
    // position back.
    mw.m_nEndX = static_cast<int16_t>(penX);
    mw.m_nEndY = static_cast<int16_t>(penY);
}
