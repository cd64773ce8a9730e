/*
 * Draws the text of a window: the lines of its buffer, single strings, the title, and strings with
 * embedded codes. DrawText and DrawFadedLines share DrawLines, which gets each line from
 * VisibleLine and passes it to PutTextLine or PutFadedLine. PutCodedText does its own layout and
 * draws its text in runs. Colours come from the palette and are tinted with the window colour.
 * DrawLineText, TextWidth and VisibleLine use m_ or m_pGlobal untested, so their callers have to
 * test them first.
 */
#include "game/main/menu/cyr6window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/font_size_class.h"

namespace {

constexpr int32_t kTextInset = 16;
constexpr int32_t kTitleColour = 13;
constexpr int32_t kGreyOutlineColour = 19;
constexpr uint32_t kGreyOutline = 0xFF808080;
constexpr uint32_t kBlackOutline = 0xFF000000;
constexpr uint32_t kDimMask = 0xFF808080;
constexpr int32_t kLastColumn = 256;
// A run holds at most 256 bytes, then a two-byte character and its
// terminator.
constexpr int32_t kRunBytes = 256 + 3;
constexpr int32_t kRubyClass = 0;
constexpr int32_t kScreenW = 480;
constexpr int32_t kScreenH = 272;

// Channel by channel a x b / 255.
uint32_t MulColour(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // 255 leaves the other factor unchanged, and 0x80 with 0x80 gives 16384 / 255 = 64. The
        // quotient never exceeds 255, so no channel spills into the next.
        uint32_t c = ((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255;
        out |= c << shift;
    }
    return out;
}

float GlyphScale(int32_t glyphWidth)
{
    // The font's scale 1 is a 16-pixel glyph, so a width of 14 gives 0.875.
    return static_cast<float>(glyphWidth) / 16.0f;
}

} // namespace

uint32_t CYr6Window::PaletteColour(int32_t n) const
{
    if (m_pPalette == nullptr) {
        return 0;
    }
    // An index outside the palette falls back to entry 0. PutCodedText relies on this for a colour
    // code without digits, whose number is -1.
    return n >= 0 && n < CGlobal::kUiColours ? m_pPalette[n] : m_pPalette[0];
}

void CYr6Window::DrawLineText(int32_t px, int32_t py, const char* text, uint32_t colour)
{
    const CWindowWork& w = *m_;
    int32_t length = static_cast<int32_t>(std::strlen(text));
    // The box allows two glyph widths for each byte: 5 bytes at width 12 make it 120 pixels wide.
    m_pGlobal->DrawTextShadow(px, py, text, px, py, px + length * 2 * w.m_nGlyphWidth,
                              py + w.m_nLineHeight, colour, 0.0f, 1.0f,
                              static_cast<uint8_t>(w.m_nShadow), GlyphScale(w.m_nGlyphWidth));
}

void CYr6Window::PutTextLine(int32_t x, int32_t y, int32_t column, int32_t line, const char* text,
                             int32_t colour)
{
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    DrawLineText(x + column * w.m_nGlyphWidth, y + w.m_nTitleMargin + line * w.m_nLineHeight, text,
                 MulColour(PaletteColour(colour), w.m_dwColour));
}

void CYr6Window::PutFadedLine(int32_t x, int32_t y, int32_t column, int32_t line,
                              const char* text, int32_t colour)
{
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // The clamp keeps the alpha within one byte and prevents a negative float from being converted
    // to an unsigned number.
    const float fade = std::clamp(w.m_fAlpha, 0.0f, 255.0f);
    const uint32_t palette = PaletteColour(colour);
    const auto alpha = static_cast<uint32_t>(static_cast<float>(palette >> 24) * fade / 255.0f);
    // Only red, green and blue take the window colour. The alpha is the palette's scaled by the
    // fade, so the window colour's own alpha has no effect here: palette alpha 255 at fade 127.5
    // gives 127.
    const uint32_t c = (MulColour(palette, w.m_dwColour) & 0x00FFFFFF) | alpha << 24;
    DrawLineText(x + column * w.m_nGlyphWidth, y + w.m_nTitleMargin + line * w.m_nLineHeight, text,
                 c);
}

void CYr6Window::PutTextCell(int32_t column, int32_t row, const char* text, int32_t colour)
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Columns count half glyph widths, and the row is centred in its line: a 14-pixel glyph in an
    // 18-pixel line moves down by 2.
    int32_t x = w.m_nX + kTextInset + column * (w.m_nGlyphWidth / 2);
    int32_t y =
        w.m_nY + kTextInset + row * w.m_nLineHeight + (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
    // The position is already complete, so column and line are 0; PutTextLine still adds the title
    // margin.
    PutTextLine(x, y, 0, 0, text, colour);
}

void CYr6Window::PutText(int32_t x, int32_t y, const char* text, int32_t colour, int32_t weight,
                         float widthFactor)
{
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    float scale = GlyphScale(w.m_nGlyphWidth);
    int32_t width = TextWidth(text);
    // The mask leaves the alpha alone and cuts a white window colour 0xFFFFFFFF to 0xFF808080,
    // which darkens the text multiplied by it.
    uint32_t window = (w.m_wFlags & kWorkDimmed) ? (w.m_dwColour & kDimMask) : w.m_dwColour;
    uint32_t c = MulColour(PaletteColour(colour), window);
    int32_t px = w.m_nX + kTextInset + x;
    int32_t py = w.m_nY + kTextInset + w.m_nTitleMargin + y;
    int32_t right = px + width;
    int32_t bottom = py + w.m_nGlyphHeight;
    auto shadow = static_cast<uint8_t>(w.m_nShadow);
    // Weight 900 replaces the shadow with an outline and is finished here; the other weights go on
    // to the shadowed text.
    if (weight == 900) {
        uint32_t outline = colour == kGreyOutlineColour ? kGreyOutline : kBlackOutline;
        m_pGlobal->DrawTextOutline(px, py, text, px, py, right, bottom, c, outline, 0.0f,
                                   widthFactor, 0, scale);
        return;
    }
    m_pGlobal->DrawTextShadow(px, py, text, px, py, right, bottom, c, 0.0f, widthFactor, shadow,
                              scale);
    // Weight 700 is made bold by a second copy one pixel to the right, within the same box.
    if (weight == 700) {
        m_pGlobal->DrawTextShadow(px + 1, py, text, px, py, right, bottom, c, 0.0f, widthFactor,
                                  shadow, scale);
    }
}

int32_t CYr6Window::FitTextX(int32_t x, const char* text) const
{
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return x;
    }
    // Moves the text left just far enough to end at the right inset: with an outer width of 200
    // and a text of 100, x is at most 200 - 32 - 100 = 68. Text wider than the space gives a
    // negative x.
    return std::min(x, m_->m_nOuterWidth - 2 * kTextInset - TextWidth(text));
}

int32_t CYr6Window::TextWidth(const char* text) const
{
    return m_pGlobal->m_Font.GetTextWidth(text, GlyphScale(m_->m_nGlyphWidth), nullptr, nullptr,
                                          1.0f);
}

void CYr6Window::DrawText(int32_t x, int32_t y)
{
    DrawLines(x, y, &CYr6Window::PutTextLine);
}

void CYr6Window::DrawFadedLines()
{
    if (m_ != nullptr) {
        DrawLines(m_->m_nX + kTextInset, m_->m_nY + kTextInset, &CYr6Window::PutFadedLine);
    }
}

void CYr6Window::DrawLines(int32_t x, int32_t y, LinePut put)
{
    if (m_ == nullptr || m_->m_ppszMenu == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_->m_nVisibleLines; ++i) {
        const char* line = VisibleLine(i);
        if (line == nullptr) {
            // The line number only grows, so behind the first line past the buffer there is
            // nothing more to draw.
            break;
        }
        (this->*put)(x, y, 0, i, line, 0);
    }
}

const char* CYr6Window::VisibleLine(int32_t i) const
{
    const CWindowWork& w = *m_;
    const int32_t line = w.m_nTopLine + i;
    // Lines past the buffer are not there to draw.
    if (line < 0 || line >= w.m_nMaxLines) {
        return nullptr;
    }
    return w.m_ppszMenu + static_cast<ptrdiff_t>(line) * w.m_wLineStride;
}

void CYr6Window::DrawTitle(const char* title)
{
    if (title == nullptr || title[0] == '\0' || m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    auto length = static_cast<int32_t>(std::strlen(title));
    // PutText adds the inset and the title margin, so both are taken off here. The title ends up
    // centred and 2 pixels below m_nY: -margin - 14 + 16 + margin = 2. With an outer width of 200,
    // 10 bytes and glyph width 14, x is 100 - 35 - 16 = 49, which PutText turns into 65.
    PutText(w.m_nOuterWidth / 2 - (length * (w.m_nGlyphWidth / 2)) / 2 - kTextInset,
            -w.m_nTitleMargin - 14, title, kTitleColour, 900, 1.0f);
}

void CYr6Window::PutCodedText(int32_t x, int32_t y, const char* text, int32_t colour,
                              int32_t weight, float alphaFactor, float widthFactor)
{
    (void)weight;
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    CFont& font = m_pGlobal->m_Font;
    // alphaFactor has to stay within 0..1, as an alpha above 255 would lose its upper bits in the
    // shift below.
    auto alpha = static_cast<uint32_t>(static_cast<float>(w.m_dwColour >> 24) * alphaFactor);
    uint32_t window = (w.m_dwColour & 0x00FFFFFF) | (alpha << 24);
    uint32_t current = MulColour(PaletteColour(colour), window);
    // Index of the last line drawn; a window without a visible line count gets 64 as its limit.
    int32_t lastLine = w.m_nVisibleLines > 0 ? w.m_nVisibleLines - 1 : 64;
    // A cell is half a glyph, the width of a one-byte character; a two-byte character takes two.
    // Class 3 with no size change gives 14 / 2 = 7 pixels.
    int32_t cell = (GetFontCharWidth(w.m_nSizeClass) + w.m_nSizeDelta) / 2;
    float scale = GlyphScale(w.m_nGlyphWidth);

    // Columns never fall behind the run's bytes, so the column limit keeps
    // the run inside its buffer.
    char run[kRunBytes];
    int32_t runLength = 0;
    int32_t runStart = 0;
    int32_t column = 0;
    int32_t line = 0;
    // Draws the collected run at the column where it began, on the current line and in the current
    // colour, then starts the next run at the current column. Anything that changes one of these
    // has to be ordered around this call.
    auto flush = [&] {
        if (runLength > 0) {
            run[runLength] = '\0';
            font.DrawString(x + runStart * cell, y + line * w.m_nLineHeight, run, 0, 0, kScreenW,
                            kScreenH, current, 0.0f, 1.0f, scale, widthFactor);
        }
        runLength = 0;
        runStart = column;
    };
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p != 0 && column < kLastColumn) {
        uint8_t c = *p;
        if (c >= 0x80) {
            // A lead byte right before the terminator ends the text, because stepping over two
            // bytes would pass the end.
            if (p[1] == 0) {
                break;
            }
            run[runLength++] = static_cast<char>(p[0]);
            run[runLength++] = static_cast<char>(p[1]);
            p += 2;
            column += 2;
        } else if (c == 10 || c == 1 || (c == '\\' && p[1] == 'n')) {
            p += c == '\\' ? 2 : 1;
            // The column is reset before the flush so that the next run starts at 0, while the
            // finished run still uses its own runStart. The line number goes up only afterwards,
            // or that run would land one line too low.
            column = 0;
            flush();
            if (++line > lastLine) {
                return;
            }
        } else if (c == '\\') {
            ++p;
            ++column;
        } else if (c == '#') {
            const uint8_t* code = p + 1;
            int32_t n = -1;
            if (*code >= '0' && *code <= '9') {
                n = 0;
                while (*code >= '0' && *code <= '9') {
                    n = n * 10 + (*code - '0');
                    ++code;
                }
            }
            if (*code == 'C') {
                // The text collected so far must be drawn before the colour changes. The new
                // colour replaces red, green and blue only, so the alpha with alphaFactor applied
                // stays.
                flush();
                current = (current & 0xFF000000) |
                          (MulColour(PaletteColour(n), w.m_dwColour) & 0x00FFFFFF);
                p = code + 1;
            } else if (*code == 'I') {
                DrawIconXY(x + column * 8, y + line * w.m_nLineHeight, n, 16, 16, 0);
                // The icon takes two columns. Adding them before the flush makes the next run
                // start behind the icon; the pending run keeps its own start.
                column += 2;
                flush();
                p = code + 1;
            } else if (*code == 'R') {
                const uint8_t* end = code + 1;
                while (*end != 0 && *end != '#') {
                    ++end;
                }
                std::string ruby(reinterpret_cast<const char*>(code + 1),
                                 static_cast<size_t>(end - code - 1));
                int32_t rubyGlyph = GetFontCharWidth(kRubyClass) + w.m_nSizeDelta;
                // The ruby text is set 4 pixels above the line and starts n cells back, over the
                // characters just read: with 7-pixel cells, n = 4 goes back 28 pixels. The column
                // does not move, so the main text continues as if the code were not there.
                font.DrawString(x + column * cell - cell * n, y - 4 + line * w.m_nLineHeight,
                                ruby.c_str(), 0, 0, kScreenW, kScreenH, current, 0.0f, 1.0f,
                                GlyphScale(rubyGlyph), widthFactor);
                p = *end == '#' ? end + 1 : end;
            } else {
                // Not a code: the letter is read as an ordinary byte.
                p = code;
            }
        } else if (c >= 0x20 && c < 0x80) {
            run[runLength++] = static_cast<char>(c);
            ++p;
            ++column;
        } else {
            ++p;
            ++column;
        }
    }
    // The last run has no line break or code behind it to draw it.
    flush();
}
