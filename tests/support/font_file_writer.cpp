/*
 * Builds font files in memory for tests: three tables of 16 words, the glyph count and entries,
 * then the bitmap's size and bytes.
 */
#include "support/font_file_writer.h"

namespace {

void PutWord(std::string& out, uint32_t value)
{
    // The lowest byte goes out first, whatever the host's byte order.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFF));
    }
}

} // namespace

std::string WriteFontFile(const FontFileContents& font)
{
    std::string out;
    for (const uint32_t* table : {font.first, font.last, font.unused}) {
        for (int i = 0; i < 16; ++i) {
            PutWord(out, table[i]);
        }
    }
    PutWord(out, static_cast<uint32_t>(font.glyphs.size()));
    for (uint32_t glyph : font.glyphs) {
        PutWord(out, glyph);
    }
    PutWord(out, static_cast<uint32_t>(font.bitmap.size()));
    out.append(font.bitmap.begin(), font.bitmap.end());
    return out;
}

uint32_t GlyphEntry(uint32_t advance)
{
    // An advance of 6 gives 0x05123456. Zero is handled apart because 0 - 1 would wrap and put
    // 0xFF in the top byte.
    return advance == 0 ? 0 : (advance - 1) << 24 | 0x123456;
}

FontFileContents MakeTestFont()
{
    FontFileContents font;
    const uint32_t ranges[3][2] = {{0x0000, 0x00FF}, {0x8840, 0x88FF}, {0x9040, 0x90FF}};
    for (int i = 0; i < 3; ++i) {
        font.first[i] = ranges[i][0];
        font.last[i] = ranges[i][1];
    }
    font.glyphs.assign(0x8840, GlyphEntry(6));
    font.bitmap.assign(64, 0xA5);
    return font;
}
