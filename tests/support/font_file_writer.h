#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The contents of a font file ("system/pspfont.dat"): the three range
// tables, one glyph entry per glyph (top byte = advance - 1) and the bitmap
// block.
struct FontFileContents {
    uint32_t first[16] = {};
    uint32_t last[16] = {};
    uint32_t unused[16] = {};
    std::vector<uint32_t> glyphs;
    std::vector<uint8_t> bitmap;
};

// The file's bytes, words little-endian.
std::string WriteFontFile(const FontFileContents& font);

// A glyph entry of `advance` pixels (0: no width).
uint32_t GlyphEntry(uint32_t advance);

// A small font: ranges [0, 0xFF], [0x8840, 0x88FF] and [0x9040, 0x90FF]
// (gap 1 = 0x8740, gap 2 = 0x8E80), 0x8840 entries, every glyph 6 wide
// except those the test sets, and a 64-byte bitmap block.
FontFileContents MakeTestFont();
