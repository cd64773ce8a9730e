// The TrueType line cache of CFont: 64 line textures, each holding one
// composed line turned by a quarter (texture row r = pixel column r of the
// line), keyed by the line's text and replaced least recently used first.
#include <cstring>

#include "game/main/menu/cfont.h"
#include "game/main/menu/cfreetypefont.h"
#include "graphics/ctexmgr.h"
#include "host/text/cp932.h"

namespace {

// Coverage 0..3 as white with alpha 0, 5, 10 and 15.
constexpr uint16_t kCoverageTexel[4] = {0x0FFF, 0x5FFF, 0xAFFF, 0xFFFF};
// A key has at most 63 bytes, so this array leaves ample room for its code units.
constexpr int32_t kMaxUnits = 1024;

// The texture inset that keeps the sampling inside the line.
constexpr float kInsetV = 0.0008f;
// U runs across the 32 texels that hold the pixel rows, so 0.02 starts sampling 0.64 of a texel
// inside the line's top edge.
constexpr float kTopU = 0.02f;
constexpr float kBottomU = 0.9992f;

// How many bytes of a text of `length` bytes one line keeps: all of a
// shorter text; else up to 63 columns, a tab counting its extra columns.
int32_t KeptBytes(const char* text, int32_t length, uint8_t cellWidth)
{
    // The result is at least 1 for a text that is not empty, because a tab at i = 0 adds no extra
    // columns. DrawCachedLine relies on this: its recursion on the remaining bytes gets shorter
    // with each call.
    if (length < CFont::kLineKeep) {
        return length;
    }
    int32_t i = 0;
    int32_t e = 0;
    while (i + e < CFont::kLineKeep) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x80) {
            i += 2;
        } else if (byte == '\t') {
            // With cellWidth 0 the remainder is 0 at an even i and 8 at an odd one, so a tab at
            // byte 5 gives t = 8 and one extra column.
            const int32_t t = cellWidth != 0 ? (2 * cellWidth + 8 * i) % (2 * cellWidth)
                                             : (16 + 8 * i) % 16;
            e += t / 8;
            // A tab whose extra columns reach the limit is not kept; it becomes the first byte of
            // the next part.
            if (i + e >= CFont::kLineKeep) {
                break;
            }
            ++i;
        } else {
            ++i;
        }
    }
    // A two-byte character that starts at byte 62 takes i to 64. Answering 62 leaves it whole for
    // the next part and keeps the key within its 64-byte buffer.
    return i == CFont::kLineKeep + 1 ? CFont::kLineKeep - 1 : i;
}

} // namespace

int32_t CFont::FindLine(const char* key) const
{
    for (int32_t line = 0; line < kLines; ++line) {
        // Scale, colour and alpha are not part of the key, since they are applied when the quad is
        // drawn; one line serves them all.
        if (m_aszLineKey[line][0] != '\0' && std::strcmp(m_aszLineKey[line], key) == 0) {
            return line;
        }
    }
    return -1;
}

int32_t CFont::ChooseLine() const
{
    int32_t oldest = 0;
    for (int32_t line = 0; line < kLines; ++line) {
        if (m_aszLineKey[line][0] == '\0') {
            return line;
        }
        // The strict comparison gives a tie to the lower index.
        if (m_anLineAge[line] > m_anLineAge[oldest]) {
            oldest = line;
        }
    }
    return oldest;
}

void CFont::Compose(int32_t line)
{
    const char* key = m_aszLineKey[line];
    uint16_t units[kMaxUnits];
    const size_t count = HostCp932ToUcs2(key, std::strlen(key), units, kMaxUnits);
    int32_t width = 0;
    for (size_t n = 0; n < count; ++n) {
        // These are the units CFreeTypeFont fits into the left half of their cell; both ranges
        // must stay the same. 63 such units take 63 x 16 = 1008 of the 1024 rows.
        const int32_t columns = units[n] >= 0x20 && units[n] <= 0x7F ? 16 : 32;
        if (width + columns > kLineRows) {
            break;
        }
        stGlyphCell glyph{};
        if (!g_FreeTypeFont.GetGlyph(units[n], &glyph)) {
            break;
        }
        for (int32_t x = 0; x < columns; ++x) {
            // Each pixel column fills one whole 32-texel row, so nothing of the line composed
            // before shows through and the buffer needs no clearing.
            uint8_t* row = m_fontbuff + static_cast<size_t>(width + x) * kLineTexels * 2;
            for (int32_t y = 0; y < CFreeTypeFont::kCellSide; ++y) {
                const int coverage =
                    glyph.cell[y * CFreeTypeFont::kCellRowBytes + x / 4] >> (x % 4 * 2) & 3;
                row[y * 2] = static_cast<uint8_t>(kCoverageTexel[coverage]);
                row[y * 2 + 1] = static_cast<uint8_t>(kCoverageTexel[coverage] >> 8);
            }
        }
        width += columns;
    }
    if (m_pTexMgr != nullptr) {
        m_pTexMgr->WritePixels(m_anLineTex[line], 0, 0, 0, 0, kLineTexels, width, kLineTexels * 2,
                               m_fontbuff);
    }
    m_anLineWidth[line] = static_cast<uint32_t>(width);
    ++m_nComposed;
}

int CFont::DrawCachedLine(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                          int clipY1, uint32_t colour, float depth, float alpha, float scale,
                          float widthFactor)
{
    // Checking the face here keeps a blank line from being cached under a text that could be drawn
    // later.
    if (m_lpGlyph == nullptr || m_lpFont == nullptr || m_fontbuff == nullptr || text == nullptr ||
        text[0] == '\0' || !g_FreeTypeFont.IsOpen()) {
        return 0;
    }
    const auto length = static_cast<int32_t>(std::strlen(text));
    const int32_t kept = KeptBytes(text, length, m_nSize);
    char key[kLineKeep + 1];
    std::memcpy(key, text, static_cast<size_t>(kept));
    key[kept] = '\0';
    int rest = 0;
    // The remainder is drawn before this part is looked up: the recursion may replace lines, and
    // an index found earlier could then hold another text.
    if (kept < length) {
        const int keptWidth = GetTextWidth(key, scale, nullptr, nullptr, widthFactor);
        rest = DrawCachedLine(x + keptWidth, y, text + kept, clipX0, clipY0, clipX1, clipY1,
                              colour, depth, alpha, scale, widthFactor);
    }

    int32_t line = FindLine(key);
    if (line < 0) {
        line = ChooseLine();
        // The key goes in first because Compose reads the text from it.
        std::memcpy(m_aszLineKey[line], key, static_cast<size_t>(kept) + 1);
        Compose(line);
    }
    // The line just used ends at age 1 and the others grow by one, so the highest age marks the
    // line unused for longest.
    m_anLineAge[line] = 0;
    for (uint32_t& age : m_anLineAge) {
        ++age;
    }

    const auto rows = static_cast<float>(m_anLineWidth[line]);
    // Lines are composed at twice their drawn size. "AB" at scale 1 has 32 rows: w is 32, the quad
    // is 16 pixels wide and 15.2 high, and 32 is answered.
    const int w = static_cast<int>(rows * scale * widthFactor);
    const float h = 16.0f * scale * 0.95f;
    if (m_pTexMgr != nullptr) {
        m_pTexMgr->DrawSpriteTransposed(m_anLineTex[line], static_cast<float>(x),
                                        static_cast<float>(y), static_cast<float>(x + w / 2),
                                        static_cast<float>(y) + h, kInsetV, kTopU,
                                        rows / kLineRows - kInsetV, kBottomU, depth, alpha,
                                        colour & 0x00FFFFFFu, 0);
    }
    return w + rest;
}
