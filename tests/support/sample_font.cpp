#include "support/sample_font.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "game/main/savedata/save_list_screen.h"
#include "host/text/cp932.h"
#include "support/play_data_writer.h"
#include "support/sample_battle_hud.h"
#include "support/sample_face.h"
#include "support/sample_scene.h"

namespace sample_font {

namespace {

constexpr int32_t kNominalHeight = 16; // the size the font file's advances are for
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kLetterSheetWidth = 256;

// The code point of one CP932 code (a byte, or lead << 8 | trail); 0 when
// CP932 does not map it.
char32_t CodePoint(uint32_t code)
{
    char bytes[2];
    size_t count = 0;
    if (code > 0xFF) {
        bytes[count++] = static_cast<char>(code >> 8);
    }
    bytes[count++] = static_cast<char>(code & 0xFF);
    uint16_t unit = 0;
    if (HostCp932ToUcs2(bytes, count, &unit, 1) != 1 || (unit == '?' && code != '?')) {
        return 0;
    }
    return unit;
}

// The glyph index of a code under the ranges' gaps.
uint32_t GlyphIndex(uint32_t code)
{
    const uint32_t gap1 = kRangeFirst[1] - kRangeLast[0] - 1;
    const uint32_t gap2 = gap1 + kRangeFirst[2] - kRangeLast[1] - 1;
    return code >= kRangeFirst[2] ? code - gap2 : code >= kRangeFirst[1] ? code - gap1 : code;
}

// The two-byte codes of the kanji Texts() use.
std::set<uint32_t> TextKanji()
{
    std::set<uint32_t> codes;
    for (const std::string& text : Texts()) {
        std::string cp932(text.size() * 2 + 1, '\0');
        cp932.resize(HostUtf8ToCp932(text.c_str(), cp932.data(), cp932.size()));
        for (size_t i = 0; i < cp932.size(); ++i) {
            const auto lead = static_cast<uint8_t>(cp932[i]);
            if (lead < 0x80 || (lead >= 0xA0 && lead < 0xE0) || i + 1 == cp932.size()) {
                continue;
            }
            const uint32_t code =
                static_cast<uint32_t>(lead) << 8 | static_cast<uint8_t>(cp932[++i]);
            if (code >= kRangeFirst[2] && code <= kRangeLast[2]) {
                codes.insert(code);
            }
        }
    }
    return codes;
}

// The ellipsis the code page gives for 0x81 0x63 (U+2026): the CJK face
// draws its dots at mid-height, as Japanese text sets them, which in the
// sample's English lines ("The party was destroyed…") floats above the
// words. Three of the face's own periods on the baseline take its place,
// spread over the ellipsis's full-width advance.
stFaceGlyph BaselineEllipsis()
{
    const stFaceGlyph dot = sample_face::Glyph(U'.', kNominalHeight);
    stFaceGlyph out = dot;
    out.advance = sample_face::Glyph(U'\u2026', kNominalHeight).advance;
    const int32_t step = out.advance / 3;
    out.left = (step - dot.bitmap.width) / 2;
    out.bitmap.width = 2 * step + dot.bitmap.width;
    out.bitmap.pixels.assign(static_cast<size_t>(out.bitmap.width) * dot.bitmap.height, 0);
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t y = 0; y < dot.bitmap.height; ++y) {
            for (int32_t x = 0; x < dot.bitmap.width; ++x) {
                out.bitmap.pixels[static_cast<size_t>(y) * out.bitmap.width + k * step + x] =
                    dot.bitmap.At(x, y);
            }
        }
    }
    return out;
}

// Lays one glyph's image into the bitmap block and answers its entry (0
// when the face has no glyph for it).
uint32_t AddGlyph(uint32_t code, std::vector<uint8_t>& block)
{
    const char32_t c = CodePoint(code);
    if (c == 0 || (c != ' ' && c != 0x3000 && !sample_face::Has(c))) {
        return 0;
    }
    const stFaceGlyph glyph =
        c == U'\u2026' ? BaselineEllipsis() : sample_face::Glyph(c, kNominalHeight);
    if (glyph.advance <= 0 || glyph.advance > 256) {
        return 0;
    }
    const auto offset = static_cast<uint32_t>(block.size());
    block.resize(block.size() + kImageBytes, 0);
    const int32_t baseline = sample_face::Baseline(kNominalHeight);
    for (int32_t y = 0; y < kImageSide; ++y) {
        for (int32_t x = 0; x < kImageSide; ++x) {
            if (glyph.bitmap.At(x - glyph.left, y - baseline + glyph.top) >= 128) {
                block[offset + static_cast<uint32_t>(y * kImageSide + x) / 8] |=
                    static_cast<uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    return static_cast<uint32_t>(glyph.advance - 1) << 24 | offset;
}

// The largest size at which every glyph of `codes` fits `width` x
// `height` texels, from `largest` down.
int32_t FittingSize(const std::u32string& codes, int32_t width, int32_t height, int32_t largest)
{
    for (int32_t size = largest; size > 4; --size) {
        const int32_t baseline = sample_face::Baseline(size);
        bool fits = true;
        for (char32_t c : codes) {
            const stFaceGlyph g = sample_face::Glyph(c, size);
            fits = fits && g.bitmap.width <= width && baseline - g.top >= 0 &&
                   baseline - g.top + g.bitmap.height <= height;
        }
        if (fits) {
            return size;
        }
    }
    return 4;
}

// Every texel within one of an inked texel of `mask`, at full coverage, on
// a mask one texel larger each way.
stCoverage Rim(const stCoverage& mask)
{
    stCoverage rim;
    rim.width = mask.width + 2;
    rim.height = mask.height + 2;
    rim.pixels.assign(static_cast<size_t>(rim.width) * rim.height, 0);
    for (int32_t y = 0; y < rim.height; ++y) {
        for (int32_t x = 0; x < rim.width; ++x) {
            bool near = false;
            for (int32_t dy = -2; dy <= 0 && !near; ++dy) {
                for (int32_t dx = -2; dx <= 0 && !near; ++dx) {
                    near = CoverageStep(mask.At(x + dx, y + dy)) != 0;
                }
            }
            rim.pixels[static_cast<size_t>(y) * rim.width + x] = near ? 0xFF : 0;
        }
    }
    return rim;
}

// `mask` in white from (left, top) on a black rim one texel wide. Over the
// rim a stroke's partly covered texels would turn grey: the mask is laid
// twice, so its strokes keep white cores.
void InkOnRim(SampleCanvas& sheet, const stCoverage& mask, int32_t left, int32_t top)
{
    sheet.Ink(Rim(mask), left - 1, top - 1, 0x000000);
    sheet.Ink(mask, left, top, kWhite);
    sheet.Ink(mask, left, top, kWhite);
}

// Glyph `c` in the cell [x0, x0 + width) x [y0, y0 + height), centred
// across on its bitmap, its line box centred down; `rimmed`, on a black rim
// one texel wide, so that it reads where it is drawn across a bright gauge.
void CellGlyph(SampleCanvas& sheet, char32_t c, int32_t size, int32_t x0, int32_t y0, int32_t width,
               int32_t height, bool rimmed = false)
{
    const stFaceGlyph g = sample_face::Glyph(c, size);
    const int32_t top = y0 + (height - size) / 2 + sample_face::Baseline(size) - g.top;
    const int32_t left = x0 + (width - g.bitmap.width) / 2;
    if (rimmed) {
        InkOnRim(sheet, g.bitmap, left, top);
    } else {
        sheet.Ink(g.bitmap, left, top, kWhite);
    }
}

// The ellipsis's halves in the symbol row, the cells at u 32 and u 48 (each
// read from its texels 1 to 15): three of the letters' periods on their
// line, the outer ones in each half and the middle one split across the
// halves' meeting edge, so that drawn side by side they read as "...".
void PaintEllipsis(SampleCanvas& sheet, int32_t size)
{
    const stFaceGlyph dot = sample_face::Glyph(U'.', size);
    const int32_t top = 321 + (30 - size) / 2 + sample_face::Baseline(size) - dot.top;
    for (const int32_t centre : {37, 47, 49, 59}) {
        sheet.Ink(dot.bitmap, centre - dot.bitmap.width / 2, top, kWhite);
    }
}

// The small numbers' cells, which the number drawing reads by their share
// of a 128 x 256 sheet: this sheet is twice that, so each cell is twice its
// size. A row a size: the digits, then the marks, as far as the row holds.
// The mid size keeps its figures to the cell's top eight rows: the status
// window draws its HP, EP and CP with it eight rows above their gauges. The
// camp's member panels draw theirs four rows above their gauges, so the
// figures cross them: every figure stands on a black rim.
void PaintNumberCells(SampleCanvas& sheet)
{
    for (const NumberRow& r : kNumberRows) {
        const int32_t width = 2 * r.width;
        const int32_t band = 2 * r.inkRows;
        const int32_t size = FittingSize(kNumberGlyphs, width - 2, band - 2, band);
        for (size_t m = 0; m < kNumberGlyphs.size(); ++m) {
            const auto x = static_cast<int32_t>(m) * width;
            if (x + width > kLetterSheetWidth) {
                break;
            }
            CellGlyph(sheet, kNumberGlyphs[m], size, x + 1, 2 * r.row + 1, width - 2, band - 2,
                      true);
        }
    }
}

// The mid size's marks in the cells of '-' and '.' (kArrowCell and
// kEqualsCell), each on a black rim as the figures are and as high as they
// stand in the cell's top rows: a triangle pointing right, its columns
// shortening by a texel each side every two texels, and an equals sign's
// two bars with three rows of rim and clear between them.
void PaintMidSizeMarks(SampleCanvas& sheet)
{
    const NumberRow& r = kNumberRows[1];
    const int32_t width = 2 * r.width;
    const int32_t top = 2 * r.row;
    // The rows of the cell the figures' ink takes, [kInkTop, kInkBottom).
    constexpr int32_t kInkTop = 3;
    constexpr int32_t kInkBottom = 13;
    constexpr int32_t kInset = 2;
    const auto mark = [&] {
        stCoverage m;
        m.width = width;
        m.height = kInkBottom;
        m.pixels.assign(static_cast<size_t>(m.width) * m.height, 0);
        return m;
    };
    const auto set = [](stCoverage& m, int32_t x, int32_t y) {
        m.pixels[static_cast<size_t>(y) * m.width + x] = 0xFF;
    };
    stCoverage arrow = mark();
    for (int32_t c = 0; c < kInkBottom - kInkTop; ++c) {
        for (int32_t y = kInkTop + c / 2; y < kInkBottom - c / 2; ++y) {
            set(arrow, kInset + c, y);
        }
    }
    stCoverage equals = mark();
    for (const int32_t bar : {kInkTop + 1, kInkBottom - 4}) {
        for (int32_t y = bar; y < bar + 2; ++y) {
            for (int32_t x = kInset; x < width - kInset; ++x) {
                set(equals, x, y);
            }
        }
    }
    for (const auto& [cell, m] : {std::pair{kArrowCell, &arrow}, std::pair{kEqualsCell, &equals}}) {
        const int32_t left = cell * width;
        sheet.Fill(left, top, left + width, top + 2 * r.inkRows, 0);
        InkOnRim(sheet, *m, left, top);
    }
}

// The name plates of the party's members: character n's name in the 64 x 16
// cell the plates read (column n mod 2, row n / 2 of a 128 x 256 sheet),
// white on clear so that the plates take their caller's colour; twice that
// size here.
void PaintNamePlates(SampleCanvas& sheet)
{
    constexpr int32_t kPlateWidth = 2 * 64;
    constexpr int32_t kPlateHeight = 2 * 16;
    constexpr int32_t kNameHeight = 24;
    const std::vector<std::string> names = sample_scene::Names();
    for (size_t n = 0; n < names.size(); ++n) {
        const auto x = static_cast<int32_t>(n % 2) * kPlateWidth;
        const auto y = static_cast<int32_t>(n / 2) * kPlateHeight;
        sheet.Text(names[n], kNameHeight, x + 4, y + (kPlateHeight - kNameHeight) / 2, kWhite);
    }
}

// The letters' ink, rows kLetterCellsTop to kLettersBottom of the letter sheet
// (the characters and the symbol row), at twice its coverage. The letters
// are drawn a texel to a screen pixel, where the face's hairline strokes, a
// texel or so shared by two texels at about half coverage, read faint: a
// coloured name on a dark window hardly at all. Doubled, every stroke keeps
// a fully inked core over the same texels, so no letter grows.
constexpr int32_t kLettersBottom = 352;

void SolidifyLetters(SampleCanvas& sheet)
{
    for (int32_t y = kLetterCellsTop; y < kLettersBottom; ++y) {
        for (int32_t x = 0; x < kLetterSheetWidth; ++x) {
            const uint32_t texel = sheet.At(x, y);
            const uint32_t alpha = std::min(0xFFu, 2 * (texel >> 24));
            sheet.Fill(x, y, x + 1, y + 1, alpha << 24 | (texel & 0xFFFFFF));
        }
    }
}

// The full-width digits' wide cells: each holds its digit's letter cell
// (its texels 1 to 14) texel for texel, moved right by kWideDigitShift so
// that the figure's middle (texel 8 of the letter cell) falls on texel 15,
// where the font's two halves of a wide character meet. Read at the
// letters' scale, the digit stands at their size in the middle of its two
// columns. The wide space's cell stays clear.
void PaintWideDigits(SampleCanvas& sheet)
{
    for (int32_t d = 0; d < 10; ++d) {
        const LetterCell letter = LetterCellOf('0' + d);
        const int32_t cu = d * kWideCellPitch + kWideDigitShift;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 1; x < 15; ++x) {
                sheet.Fill(cu + x, kWideCellsTop + y, cu + x + 1, kWideCellsTop + y + 1,
                           sheet.At(letter.u + x, letter.v + y));
            }
        }
    }
}

} // namespace

std::vector<std::string> Texts()
{
    std::vector<std::string> texts = play_data::Texts();
    texts.push_back(CSaveListScreen::kOverwriteQuestion);
    texts.push_back("NO DATA");
    return texts;
}

FontFileContents MakeFont()
{
    FontFileContents font;
    for (int i = 0; i < 3; ++i) {
        font.first[i] = kRangeFirst[i];
        font.last[i] = kRangeLast[i];
    }
    font.glyphs.assign(GlyphIndex(kRangeLast[2]) + 1, 0);
    for (uint32_t code = 0x20; code <= kRangeLast[0]; ++code) {
        if (code < 0x7F || (code >= 0xA1 && code <= 0xDF)) {
            font.glyphs[code] = AddGlyph(code, font.bitmap);
        }
    }
    for (uint32_t code = kRangeFirst[1]; code <= kRangeLast[1]; ++code) {
        if ((code & 0xFF) >= 0x40 && (code & 0xFF) != 0x7F && (code & 0xFF) <= 0xFC) {
            font.glyphs[GlyphIndex(code)] = AddGlyph(code, font.bitmap);
        }
    }
    for (uint32_t code : TextKanji()) {
        font.glyphs[GlyphIndex(code)] = AddGlyph(code, font.bitmap);
    }
    return font;
}

SampleCanvas LetterSheet()
{
    SampleCanvas sheet(kLetterSheetWidth, 512);
    std::u32string ascii;
    for (char32_t c = 33; c < 127; ++c) {
        ascii.push_back(c);
    }
    // A cell draws its texels 1 to 15 across and 1 to 31 down.
    const int32_t size = FittingSize(ascii, 14, 30, 30);
    for (char32_t c : ascii) {
        const LetterCell cell = LetterCellOf(static_cast<int32_t>(c));
        CellGlyph(sheet, c, size, cell.u + 1, cell.v + 1, 14, 30);
    }
    // The diamond across the two cells of its halves, the ellipsis's halves
    // and the line.
    CellGlyph(sheet, U'\u25C6', size, 1, 321, 22, 30);
    PaintEllipsis(sheet, size);
    sheet.Fill(225, 335, 239, 337, kOpaque | kWhite);
    SolidifyLetters(sheet);
    PaintWideDigits(sheet);
    PaintNumberCells(sheet);
    PaintMidSizeMarks(sheet);
    PaintNamePlates(sheet);
    return sheet;
}

SampleCanvas LargeLetterSheet()
{
    SampleCanvas sheet(256, 256);
    std::u32string letters;
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        letters.push_back(c);
    }
    letters += U"!.0123456789";
    const int32_t size = FittingSize(letters, 30, 30, 40);
    const auto place = [&](char32_t c, int32_t cell) {
        CellGlyph(sheet, c, size, cell % 8 * 32 + 1, cell / 8 * 32 + 1, 30, 30);
    };
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        place(c, static_cast<int32_t>(c - 'A'));
    }
    place('!', 26);
    place('.', 28);
    for (char32_t c = '0'; c <= '9'; ++c) {
        place(c, 32 + static_cast<int32_t>(c - '0'));
    }
    // The banners stretch the column at 240 across the screen.
    sheet.Fill(224, 96, 256, 128, 0xC0102040u);
    sample_battle_hud::PaintLetterRows(sheet);
    // The letters are drawn from their cells' exact edges, so a filtered
    // read at a first-row or first-column letter's outer edge wraps to the
    // sheet's last texel row or column: both stay clear, or a line shows
    // along those letters' tops (the "A" and the "E"s of "GAME OVER").
    sheet.Fill(0, 255, 256, 256, 0);
    sheet.Fill(255, 0, 256, 256, 0);
    return sheet;
}

} // namespace sample_font
