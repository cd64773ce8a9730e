// The sample data's font files, rendered from the host's CJK face: every
// character its texts use has a glyph, and the others keep the font's own
// rule for a missing glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "host/text/cp932.h"
#include "menu_fixture.h"
#include "support/play_data_writer.h"
#include "support/sample_face.h"
#include "support/sample_font.h"
#include "support/temp_root.h"

namespace {

class SampleFontTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
        LoadFont(WriteFontFile(sample_font::MakeFont()));
        m_g->m_Font.m_nSize = 0; // widths from the glyph table
    }
    int Width(const std::string& cp932)
    {
        return m_g->m_Font.GetTextWidth(cp932.c_str(), 1.0f, nullptr, nullptr, 1.0f);
    }
};

std::string Cp932(const std::string& utf8)
{
    std::string out(utf8.size() * 2 + 1, '\0');
    out.resize(HostUtf8ToCp932(utf8.c_str(), out.data(), out.size()));
    return out;
}

// Texels of a letter-sheet cell (its drawn window) with any ink.
int InkedTexels(const SampleCanvas& sheet, int32_t u, int32_t v)
{
    int inked = 0;
    for (int32_t y = v + 1; y < v + 32; ++y) {
        for (int32_t x = u + 1; x < u + 16; ++x) {
            inked += (sheet.At(x, y) >> 24) != 0 ? 1 : 0;
        }
    }
    return inked;
}

TEST_F(SampleFontTest, EveryCharacterOfTheSampleTextsHasAGlyphOfItsOwnWidth)
{
    for (const std::string& text : sample_font::Texts()) {
        const std::string bytes = Cp932(text);
        ASSERT_EQ(bytes.find('?'), text.find('?')) << text << " has no CP932 form";
        for (size_t i = 0; i < bytes.size(); ++i) {
            const bool twoByte = static_cast<uint8_t>(bytes[i]) >= 0x80;
            const std::string character = bytes.substr(i, twoByte ? 2 : 1);
            i += twoByte ? 1 : 0;
            if (character == "\n") {
                continue;
            }
            EXPECT_GT(Width(character), 0) << "a character of \"" << text << "\"";
        }
    }
    // Advances at 16 pixels: a half-width letter narrower than a full-width
    // one.
    EXPECT_LT(Width("i"), Width("W"));
    EXPECT_LT(Width("W"), Width(Cp932("\uFF37")));
    EXPECT_EQ(Width(Cp932("\uFF37")), 16);
}

TEST_F(SampleFontTest, CharactersOutsideTheRenderedOnesHaveNoGlyph)
{
    // A kanji no sample text uses, the cell of DEL and a code past the
    // last range: entry 0 or none, so no width; as the sheet draws DEL,
    // its cell is clear rather than a filled box.
    const std::string unused = Cp932("\u9F8D");
    ASSERT_EQ(unused.size(), 2u);
    EXPECT_EQ(Width(unused), 0);
    EXPECT_EQ(Width("\x7F"), 0);
    EXPECT_EQ(Width("\xEB\x40"), 0);

    const SampleCanvas sheet = sample_font::LetterSheet();
    constexpr sample_font::LetterCell del = sample_font::LetterCellOf(0x7F);
    constexpr sample_font::LetterCell space = sample_font::LetterCellOf(' ');
    EXPECT_EQ(InkedTexels(sheet, del.u, del.v), 0) << "DEL";
    EXPECT_EQ(InkedTexels(sheet, space.u, space.v), 0) << "space, which control bytes draw";
    // Every printable letter has ink and is no box: some of its cell's
    // texels stay clear, some of its own rows hold gaps.
    for (int c = 33; c < 127; ++c) {
        const sample_font::LetterCell cell = sample_font::LetterCellOf(c);
        const int inked = InkedTexels(sheet, cell.u, cell.v);
        EXPECT_GT(inked, 0) << static_cast<char>(c);
        EXPECT_LT(inked, 15 * 31 / 2) << static_cast<char>(c);
    }

    // The bitmap block holds each glyph's image where its entry points.
    const FontFileContents font = sample_font::MakeFont();
    const uint32_t entry = font.glyphs['A'];
    ASSERT_NE(entry >> 24, 0u);
    const uint32_t offset = entry & 0xFFFFFF;
    ASSERT_LE(offset + sample_font::kImageBytes, font.bitmap.size());
    int bits = 0;
    for (int32_t k = 0; k < sample_font::kImageBytes; ++k) {
        bits += __builtin_popcount(font.bitmap[offset + static_cast<uint32_t>(k)]);
    }
    EXPECT_GT(bits, 10);
    EXPECT_LT(bits, sample_font::kImageSide * sample_font::kImageSide / 2);
}

// The letters are drawn a texel of their cell to a screen pixel: a stroke
// whose ink is shared by two texels at about half coverage reads faint, and
// a name in a colour on a dark window (the results' red "Meal") hardly at
// all. Every row a letter or digit inks holds a fully inked texel, save the
// tip of a curve or a point.
TEST(SampleFont, EveryRowOfALettersStrokesHasAFullyInkedTexel)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    for (int c = '0'; c <= 'z'; ++c) {
        if ((c > '9' && c < 'A') || (c > 'Z' && c < 'a')) {
            continue;
        }
        const sample_font::LetterCell cell = sample_font::LetterCellOf(c);
        int inkedRows = 0;
        int solidRows = 0;
        for (int32_t y = cell.v + 1; y < cell.v + 32; ++y) {
            uint32_t most = 0;
            for (int32_t x = cell.u + 1; x < cell.u + 16; ++x) {
                const uint32_t alpha = sheet.At(x, y) >> 24;
                most = alpha > most ? alpha : most;
            }
            inkedRows += most != 0 ? 1 : 0;
            solidRows += most == 0xFF ? 1 : 0;
        }
        EXPECT_GE(solidRows, inkedRows - 1) << static_cast<char>(c);
    }
}

// The lowest row of a glyph image that holds ink; -1 for none.
int LowestInkedRow(const FontFileContents& font, uint32_t index)
{
    const uint32_t offset = font.glyphs[index] & 0xFFFFFF;
    int lowest = -1;
    for (int32_t y = 0; y < sample_font::kImageSide; ++y) {
        for (int32_t k = 0; k < sample_font::kImageSide / 8; ++k) {
            if (font.bitmap[offset + static_cast<uint32_t>(y * sample_font::kImageSide / 8 + k)] !=
                0) {
                lowest = y;
            }
        }
    }
    return lowest;
}

// The ellipsis of "The party was destroyed…" stands on the line as its
// periods do, not at the middle of the letters.
TEST(SampleFont, TheEllipsisSitsOnTheBaselineAsThePeriodDoes)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const FontFileContents font = sample_font::MakeFont();
    // 0x8163 in the two-byte symbols' range, whose index follows the
    // single bytes' range.
    const uint32_t ellipsis =
        0x8163 - (sample_font::kRangeFirst[1] - sample_font::kRangeLast[0] - 1);
    ASSERT_NE(font.glyphs[ellipsis], 0u);
    ASSERT_NE(font.glyphs['.'], 0u);
    EXPECT_EQ(LowestInkedRow(font, ellipsis), LowestInkedRow(font, '.'));
}

// The status window draws its HP, EP and CP in the mid size eight rows above
// the gauges under them: every figure of that size is inked, and only in
// its cell's top eight rows (sixteen texels of the sheet, which is twice
// the size the numbers are read at).
TEST(SampleFont, TheMidSizeFiguresKeepAboveTheGaugesUnderThem)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    const sample_font::NumberRow& mid = sample_font::kNumberRows[1];
    for (int32_t m = 0; m < 10; ++m) {
        int above = 0;
        int below = 0;
        for (int32_t y = 2 * mid.row; y < 2 * (mid.row + mid.height); ++y) {
            for (int32_t x = 2 * mid.width * m; x < 2 * mid.width * (m + 1); ++x) {
                if ((sheet.At(x, y) >> 24) != 0) {
                    (y < 2 * (mid.row + 8) ? above : below) += 1;
                }
            }
        }
        EXPECT_GT(above, 10) << "figure " << m;
        EXPECT_EQ(below, 0) << "figure " << m << " is clear from its cell's row 8";
    }
}

// The camp's member panels draw their numbers four rows above their gauges,
// across them: every figure of every size is enclosed by opaque black, so no
// white texel of a figure touches a clear one or the gauge's colour.
TEST(SampleFont, TheSmallFiguresStandOnABlackRim)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    for (const sample_font::NumberRow& r : sample_font::kNumberRows) {
        for (int32_t m = 0; m < 10; ++m) {
            int white = 0;
            int open = 0;
            for (int32_t y = 2 * r.row; y < 2 * (r.row + r.height); ++y) {
                for (int32_t x = 2 * r.width * m; x < 2 * r.width * (m + 1); ++x) {
                    const uint32_t t = sheet.At(x, y);
                    if ((t >> 24) == 0 || ((t >> 16) & 0xFF) < 0x80) {
                        continue;
                    }
                    ++white;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        open += (sheet.At(x + dx, y + dy) >> 24) != 0xFF ? 1 : 0;
                    }
                }
            }
            EXPECT_GT(white, 10) << "row " << r.row << " figure " << m;
            EXPECT_EQ(open, 0) << "row " << r.row << " figure " << m << " has an open edge";
        }
    }
}

// The Vyrite exchange's rows draw "-     ." in the mid size round the
// quantity, between the count held and the money: the '-' cell holds a
// triangle pointing right (its columns of white ink shorten from its left
// to its right and it stands taller than a dash) and the '.' cell an equals
// sign (two bars of white ink, clear rows between them).
TEST(SampleFont, TheMidSizeDashAndPointReadAsAnArrowAndAnEqualsSign)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    const sample_font::NumberRow& mid = sample_font::kNumberRows[1];
    const auto white = [&](int32_t x, int32_t y) {
        const uint32_t t = sheet.At(x, y);
        return (t >> 24) != 0 && ((t >> 16) & 0xFF) >= 0x80;
    };
    const int32_t top = 2 * mid.row;
    const int32_t bottom = 2 * (mid.row + mid.height);
    const int32_t width = 2 * mid.width;

    const int32_t arrow = sample_font::kArrowCell * width;
    std::vector<int32_t> columns;
    for (int32_t x = arrow; x < arrow + width; ++x) {
        int32_t inked = 0;
        for (int32_t y = top; y < bottom; ++y) {
            inked += white(x, y) ? 1 : 0;
        }
        if (inked != 0) {
            columns.push_back(inked);
        }
    }
    ASSERT_GE(columns.size(), 4u) << "the arrow's ink";
    EXPECT_GE(columns.front(), 5) << "a dash, not a triangle";
    EXPECT_GT(columns.front(), columns.back() + 2) << "pointing right";
    EXPECT_TRUE(std::is_sorted(columns.rbegin(), columns.rend())) << "shortening to its point";

    const int32_t equals = sample_font::kEqualsCell * width;
    std::vector<bool> rows;
    for (int32_t y = top; y < bottom; ++y) {
        int32_t inked = 0;
        for (int32_t x = equals; x < equals + width; ++x) {
            inked += white(x, y) ? 1 : 0;
        }
        rows.push_back(inked >= 4);
    }
    int32_t bars = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
        bars += rows[y] && (y == 0 || !rows[y - 1]) ? 1 : 0;
    }
    EXPECT_EQ(bars, 2) << "an equals sign's two bars";
}

// Text of letters and the ellipsis is drawn from the letter sheet (the
// ellipsis from its two halves at u 32 and u 48 of the symbol row, v 320),
// so the ellipsis's dots lie on the same row as the period's in its cell
// (u 224, v 128), and both halves hold ink.
TEST(SampleFont, TheSheetsEllipsisHalvesSitOnThePeriodsRow)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    const auto lowest = [&](int32_t u, int32_t v) {
        int32_t row = -1;
        for (int32_t y = v + 1; y < v + 32; ++y) {
            for (int32_t x = u + 1; x < u + 16; ++x) {
                row = (sheet.At(x, y) >> 24) != 0 ? y - v : row;
            }
        }
        return row;
    };
    const int32_t period = lowest(224, 128);
    ASSERT_GT(period, 0);
    EXPECT_EQ(lowest(32, 320), period);
    EXPECT_EQ(lowest(48, 320), period);
}

// A full-width digit ("It's Black 33.") is drawn from its wide cell at the
// letters' scale: the texels the font reads of the cell hold its digit's
// letter cell texel for texel, its middle on the texel where the
// character's two halves meet, and no other ink (neither a neighbour's,
// with which it shares its margins); the wide space's are clear.
TEST(SampleFont, TheWideDigitsCellsHoldTheLettersDigitsCentred)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_font::LetterSheet();
    for (int32_t cell = 0; cell <= sample_font::kWideSpaceCell; ++cell) {
        const bool digit = cell < sample_font::kWideSpaceCell;
        const sample_font::LetterCell letter = sample_font::LetterCellOf('0' + cell);
        const int32_t cu = cell * sample_font::kWideCellPitch;
        int differ = 0;
        int ink = 0;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 1; x < sample_font::kWideCellRead; ++x) {
                const int32_t from = x - sample_font::kWideDigitShift;
                const uint32_t want =
                    digit && from >= 1 && from < 15 ? sheet.At(letter.u + from, letter.v + y) : 0;
                differ += sheet.At(cu + x, sample_font::kWideCellsTop + y) != want ? 1 : 0;
                ink += (want >> 24) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(ink > 20, digit) << "cell " << cell;
        EXPECT_EQ(differ, 0) << "cell " << cell;
    }
}

// The large letters are drawn from their 32 x 32 cells' exact edges: a
// filtered read at the top of the first row's cells or the left of the
// first column's wraps to the sheet's last texel row or column, which must
// be clear there or those letters show a line along their edge.
TEST(SampleFont, TheLargeLetterSheetsLastRowAndColumnAreClear)
{
    const SampleCanvas sheet = sample_font::LargeLetterSheet();
    int32_t painted = 0;
    for (int32_t i = 0; i < 256; ++i) {
        painted += (sheet.At(i, 255) >> 24) != 0 ? 1 : 0;
        painted += (sheet.At(255, i) >> 24) != 0 ? 1 : 0;
    }
    EXPECT_EQ(painted, 0);
}

TEST(SampleDataRoot, StaysUnderTwentyMegabytes)
{
    TempRoot temp;
    ASSERT_TRUE(temp.Enter());
    ASSERT_TRUE(WritePlayData(temp.m_dataDir));
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.m_dataDir)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    EXPECT_LT(bytes, 20u * 1024 * 1024);
    temp.Leave();
}

} // namespace
