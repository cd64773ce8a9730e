#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Glyphs of the host's CJK face, the one fontconfig matches for Japanese
// text, rendered with FreeType from its outlines. The sample data's font
// files and lettered pictures are drawn from it, and the tests that read
// those pictures back draw their expected text with it the same way. The
// game's TrueType text comes from the fixed-width face of the same match
// (GameGlyph).

// 8-bit coverage, `width` x `height`, row after row.
struct stCoverage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    uint8_t At(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? 0
                   : pixels[static_cast<size_t>(y) * width + x];
    }
};

// One rendered glyph: its bitmap, placed `left` right of the pen and `top`
// rows above the baseline, and the pen's advance in whole pixels.
struct stFaceGlyph {
    stCoverage bitmap;
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
};

namespace sample_face {

// True once the face is open (it opens on first use, once per process).
bool IsOpen();
// True when the face holds a glyph of its own for the code point.
bool Has(char32_t code);
// The same for the face the game's TrueType path draws with (GameGlyph).
bool GameHas(char32_t code);
// The glyph of `code` at `pixelHeight` pixels (an empty bitmap, advance 0,
// without a face).
stFaceGlyph Glyph(char32_t code, int32_t pixelHeight);
// The baseline of a line box `pixelHeight` tall: the face's ascender share.
int32_t Baseline(int32_t pixelHeight);
// The same for the face the game's TrueType path opens, which prefers one of
// fixed-width letters for Japanese text (a CJK collection's "Mono" face).
stFaceGlyph GameGlyph(char32_t code, int32_t pixelHeight);
// The baseline row of that face in a cell `pixelHeight` rows tall: its
// ascender when its line (ascender to descender) fits the cell, else its
// line scaled into the cell, the ascender's share rounded up.
int32_t GameBaseline(int32_t pixelHeight);
// `utf8` set as one line at `pixelHeight` pixels in a box that tall, pen
// from x 0; the box is as wide as the pens' advances.
stCoverage Line(const std::string& utf8, int32_t pixelHeight);

// The code points of UTF-8 text (a broken sequence gives U+FFFD).
std::u32string Decode(const std::string& utf8);

} // namespace sample_face
