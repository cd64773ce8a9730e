// The help window's coded-text renderer: plain runs, line ends and icons.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cinfowindow.h"

namespace {

constexpr int32_t kInfoTextInset = 16;
constexpr int32_t kInfoIconSize = 16;
constexpr int32_t kInfoClipWidth = 480;
constexpr int32_t kInfoClipHeight = 240;

uint32_t InfoMulColour(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Multiplies channel by channel with 255 as one: 0x80 by 0xFF stays 0x80, and 0x80 by 0x80
        // gives 0x40. The window colour's alpha fades the text this way.
        out |= (((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u) << shift;
    }
    return out;
}

} // namespace

int32_t CInfoWindow::PutCodedText(int32_t x, int32_t y, const char* text, int32_t colour)
{
    if (text == nullptr || m_ == nullptr || m_pGlobal == nullptr) {
        return 0;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    // An index outside the palette falls back to entry 0; without a palette the colour is 0, alpha
    // included.
    const uint32_t palette = m_pPalette != nullptr && colour >= 0 && colour < CGlobal::kUiColours
                                 ? m_pPalette[colour]
                             : m_pPalette != nullptr ? m_pPalette[0]
                                                     : 0;
    const uint32_t drawn = InfoMulColour(palette, w.m_dwColour);
    const float scale = static_cast<float>(w.m_nGlyphWidth) / 16.0f;

    // The run collects plain bytes; the column budget keeps it short.
    char run[kColumns + 4];
    // Each byte in the run costs a column. A two-byte character starting at column 63 makes 65
    // bytes at most, which with the terminator fits the 68 of the buffer.
    int32_t runLength = 0;
    int32_t runOffset = 0; // pixels from x of the run's start
    int32_t columns = 0;
    int32_t line = 0;
    auto flush = [&]() {
        if (runLength == 0) {
            return;
        }
        run[runLength] = '\0';
        const int32_t px = w.m_nX + x + runOffset + kInfoTextInset;
        const int32_t py = w.m_nY + w.m_nTitleMargin + y + line * w.m_nLineHeight + kInfoTextInset;
        g.DrawTextShadow(px, py, run, px, py, px + kInfoClipWidth, py + kInfoClipHeight, drawn,
                         0.0f, 1.0f, static_cast<uint8_t>(w.m_nShadow), scale);
        // Advancing by the measured width puts the next run or icon where this one ended.
        runOffset += g.m_Font.GetTextWidth(run, scale, nullptr, nullptr, 1.0f);
        runLength = 0;
    };
    auto endLine = [&]() {
        flush();
        ++line;
        runOffset = 0;
        columns = 0;
    };

    const auto* p = reinterpret_cast<const uint8_t*>(text);
    // The count restarts at each line end, but a line that reaches 64 columns stops the whole
    // text, later lines included.
    while (*p != 0 && columns < kColumns) {
        const uint8_t c = *p;
        if (c >= 0x80) {
            if (p[1] == 0) {
                break; // a lead byte without its trail byte ends the text
            }
            // Both bytes are taken together, so a trail byte equal to a backslash is not mistaken
            // for the start of an escape.
            run[runLength++] = static_cast<char>(p[0]);
            run[runLength++] = static_cast<char>(p[1]);
            columns += 2;
            p += 2;
        } else if (c == 0x0A || c == 0x01) {
            endLine();
            ++p;
        } else if (c == '\\') {
            if (p[1] != 'n') {
                break; // any other escape stops the text
            }
            endLine();
            p += 2;
        } else if (c == '#' && p[1] >= '0' && p[1] <= '9') {
            const uint8_t* code = p + 1;
            int32_t n = 0;
            while (*code >= '0' && *code <= '9') {
                n = n * 10 + (*code - '0');
                ++code;
            }
            if (*code == 'C') {
                p = code + 1; // colours are not shown here
            } else if (*code == 'I') {
                // The pending text has to be drawn first: only then does runOffset point past it,
                // and the icon would otherwise land on top of it.
                flush();
                const int32_t point[2] = {x + runOffset - 1, y + line * w.m_nLineHeight - 2};
                DrawIcon(point, n, kInfoIconSize, kInfoIconSize, 0);
                runOffset += kInfoIconSize;
                columns += 2;
                p = code + 1;
            } else {
                // Not a known code, so the # is shown as it stands and the digits after it are
                // read as ordinary text.
                run[runLength++] = static_cast<char>(c);
                ++columns;
                ++p;
            }
        } else {
            run[runLength++] = static_cast<char>(c);
            ++columns;
            ++p;
        }
    }
    flush();
    // Counts line ends plus one: "a\nb" gives 2, and an empty text still gives 1.
    return line + 1;
}
