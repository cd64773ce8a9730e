#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/font_file_writer.h"
#include "support/sample_canvas.h"

// The sample data's font files, rendered from the host's CJK face
// (support/sample_face.h) when the sample data is built.
namespace sample_font {

// Every text the sample data shows (UTF-8): the title's entries, the
// logo, the save texts, the party's names and the save screen's own lines.
std::vector<std::string> Texts();

// The code ranges of the font file: single bytes, the two-byte symbols,
// full-width forms and kana, and the kanji.
constexpr uint32_t kRangeFirst[3] = {0x0000, 0x8140, 0x889F};
constexpr uint32_t kRangeLast[3] = {0x00FF, 0x84BE, 0xEAA4};
// Glyph images of the bitmap block: kImageSide x kImageSide pixels at one
// bit each, kImageSide / 8 bytes a row, the leftmost pixel in the top bit.
// A glyph entry's lower 24 bits are its image's offset in the block.
constexpr int32_t kImageSide = 16;
constexpr int32_t kImageBytes = kImageSide * kImageSide / 8;

// "system/pspfont.dat": every single-byte character and two-byte symbol,
// full-width form and kana the face holds, and the kanji of Texts(), each
// with its advance at 16 pixels and its image. The other codes of the
// ranges keep the entry 0 (no width), the font's rule for a missing glyph.
FontFileContents MakeFont();

// The letter sheet "system/sfont.itp" (256 x 512): the party's name plates
// in 128 x 32 cells from row 0, characters 32 to 126 in 16 x 32 cells from
// row 128, white on clear, the diamond's halves and the line in the row at
// 320, and from row 354 the small numbers' digits and marks in three rows
// (their cells twice the size the number drawing reads them at), and in
// the row at 480 the full-width digits' wide cells; the cell of 127 and all
// else stay clear.
SampleCanvas LetterSheet();
// The top left texel of character `c`'s 16 x 32 cell on the letter sheet:
// sixteen cells to a row for the characters from 32 on, from row 128.
constexpr int32_t kLetterCellsTop = 128;
struct LetterCell {
    int32_t u;
    int32_t v;
};
constexpr LetterCell LetterCellOf(int32_t c)
{
    return {(c - 32) % 16 * 16, (c - 32) / 16 * 32 + kLetterCellsTop};
}
// The wide cells of the letter sheet, 32 texels high in the row at 480,
// one every kWideCellPitch texels: the full-width digits 0 to 9 (cells 0 to
// 9), then the wide space (cell 10, clear). The font reads a wide
// character's first byte from its cell's texels 1 to 15 and its second from
// 15 to 29; a digit's cell holds its letter cell moved right by
// kWideDigitShift, its middle on texel 15. Neighbouring cells share their
// clear margins: a letter's ink keeps to its texels 1 to 14, so a figure's
// keeps to its wide cell's 8 to 21.
constexpr int32_t kWideCellsTop = 480;
constexpr int32_t kWideCellPitch = 22;
constexpr int32_t kWideCellRead = 29; // texels 1 to 28 are read
constexpr int32_t kWideSpaceCell = 10;
constexpr int32_t kWideDigitShift = 7;
// The small numbers' rows of the letter sheet, by size, as the number
// drawing reads them (half the sheet's texels): a cell's width and height,
// its row and the rows from its top its figures keep to.
struct NumberRow {
    int32_t width;
    int32_t height;
    int32_t row;
    int32_t inkRows;
};
constexpr NumberRow kNumberRows[3] = {{7, 10, 177, 10}, {7, 12, 187, 8}, {8, 13, 208, 13}};
// The figures of a number row in cell order.
inline const std::u32string kNumberGlyphs = U"0123456789x+-./:()";
// The mid size's (kNumberRows[1]) cells of '-' and '.' hold a triangle
// pointing right and an equals sign. The shops draw those two marks in the
// mid size only round a quantity: the Vyrite exchange's rows set "-     ."
// round the quantity chosen, between the count held and the money it
// fetches, so that a row reads "50 > 3 = 150", and the sale price reads
// "30x 1=" over its total.
constexpr int32_t kArrowCell = 12;
constexpr int32_t kEqualsCell = 13;
// The large-letter sheet "etc/c_font.itp" (256 x 256): A to Z, '!' and '.'
// and the digits in 32 x 32 cells (cells 0-25, 26, 28 and 32-41), white
// on clear, and the banners' band in the cell at (224, 96).
SampleCanvas LargeLetterSheet();

} // namespace sample_font
