#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/sample_at_bar.h"
#include "support/sample_face.h"
#include "support/sample_sheets.h"

namespace {

int Luma(uint32_t argb)
{
    return (((argb >> 16) & 0xFF) * 3 + ((argb >> 8) & 0xFF) * 6 + (argb & 0xFF)) / 10;
}

// The head bonus's plate (u 96-160 of "battle2.itp", v 0-32 for the 50 %
// recoveries, 32-64 for the 10 % ones) is drawn from 20 pixels above the
// icon's point, with the name over its bottom and the percent sign at its
// right end: between them, over texels u 112-152 of its first 20 rows, it
// carries its figure in light ink, and the two plates' figures differ.
TEST(SampleBonusCells, EachRecoveryPlateCarriesItsFigureBesideTheName)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas labels = sample_at_bar::LabelSheet();
    std::set<std::vector<bool>> figures;
    for (int plate = 0; plate < 2; ++plate) {
        const int32_t top = 32 * plate;
        const int plateLuma = Luma(labels.At(100, top + 28));
        std::vector<bool> ink;
        int lit = 0;
        for (int32_t v = top; v < top + 20; ++v) {
            for (int32_t u = 112; u < 152; ++u) {
                const bool light = Luma(labels.At(u, v)) > plateLuma + 80;
                ink.push_back(light);
                lit += light ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 30) << "plate " << plate << " has a figure";
        figures.insert(ink);
    }
    EXPECT_EQ(figures.size(), 2u) << "the 10 % and 50 % plates read apart";
}

// The head bonus's plate is drawn 76 x 32 from 8 pixels left of the icon's
// point, its symbol 16 x 16 from 56 right of it (u 176-192 of
// "battle2.itp" 1:1): the plate's right frame column falls on the symbol
// cell's column 11. The figure leaves a dark row under the plate's top
// frame, and the percent sign's ink keeps to the symbol's columns inside
// the frame, so that neither stands on it.
TEST(SampleBonusCells, TheFigureAndThePercentSignStandInsideThePlatesFrame)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas labels = sample_at_bar::LabelSheet();
    for (int plate = 0; plate < 2; ++plate) {
        const int32_t top = 32 * plate;
        const uint32_t ground = labels.At(100, top + 28);
        for (int32_t v = top + 1; v < top + 3; ++v) {
            for (int32_t u = 97; u < 159; ++u) {
                EXPECT_EQ(labels.At(u, v), ground) << "plate " << plate << " at " << u << ", " << v;
            }
        }
    }
    int sign = 0;
    int onFrame = 0;
    for (int32_t v = 0; v < 16; ++v) {
        for (int32_t u = 176; u < 192; ++u) {
            if (labels.At(u, v) >> 24 != 0) {
                ++sign;
                onFrame += u >= 176 + 11 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(sign, 20) << "the percent sign";
    EXPECT_EQ(onFrame, 0) << "ink on or past the plate's right frame";
}

// The head bonus's label of a recovery draws the strip (u 0-128, v 128-144
// of "battle.itp") 1:1 from the screen's left edge at y 22, then its plate
// (u 96-160 of "battle2.itp") over it at x 30-106, y 2-34, in the kind's
// colour. The two read as one plate: past the plate the strip shows no
// more than a rule two rows deep, and the plate, in each recovery's
// colour, keeps its figure light on a dark ground.
TEST(SampleBonusCells, TheRecoveryLabelReadsAsOnePlateWithALightFigure)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas battle = sample_at_bar::BattleSheet();
    std::set<int32_t> rows;
    for (int32_t row = 0; row < 16; ++row) {
        for (int32_t u = 32; u < 128; ++u) {
            const bool underPlate = u >= 30 && u < 106 && row < 12;
            if (!underPlate && battle.At(u, 128 + row) >> 24 != 0) {
                rows.insert(row);
            }
        }
    }
    EXPECT_LE(rows.size(), 2u) << "rows of the strip beside or under the plate";

    const SampleCanvas labels = sample_at_bar::LabelSheet();
    const auto tinted = [](uint32_t argb, uint32_t colour) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            out |= (((argb >> shift) & 0xFF) * ((colour >> shift) & 0xFF) / 255) << shift;
        }
        return Luma(out);
    };
    for (uint32_t colour : {0xFFB030u, 0xD0D0FFu, 0x80FF80u}) {
        for (int plate = 0; plate < 2; ++plate) {
            const int32_t top = 32 * plate;
            int figure = 0;
            for (int32_t v = top; v < top + 20; ++v) {
                for (int32_t u = 112; u < 152; ++u) {
                    figure = std::max(figure, tinted(labels.At(u, v), colour));
                }
            }
            const int ground = tinted(labels.At(100, top + 28), colour);
            EXPECT_GE(figure - ground, 140)
                << "plate " << plate << " in colour " << std::hex << colour;
        }
    }
}

// The head bonus's label draws its kind's name (an 80 x 16 cell of
// "battle2.itp" from u 0) at its own offset from the head bonus's point
// (x 38), beside the head icon, whose frame covers x 1-32: every name's ink
// begins right of the frame, with a pixel between, and ends in its cell.
TEST(SampleBonusCells, EveryBonusNameStandsRightOfTheHeadFrame)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    struct Name {
        int kind;
        int32_t dx;
        int32_t v;
    };
    constexpr Name kNames[] = {{1, -8, 16},  {3, -8, 32},   {5, -8, 48},   {8, -8, 64},
                               {10, -16, 80}, {9, -10, 96}, {7, -12, 112}, {12, -24, 128},
                               {11, -14, 144}, {14, 0, 160}};
    constexpr int32_t kFrameEnd = 7 - 6 + 32;
    const SampleCanvas labels = sample_at_bar::LabelSheet();
    for (const Name& name : kNames) {
        int32_t first = 80;
        int32_t last = -1;
        for (int32_t u = 0; u < 96; ++u) {
            for (int32_t v = name.v; v < name.v + 16; ++v) {
                if (labels.At(u, v) >> 24 != 0) {
                    first = std::min(first, u);
                    last = std::max(last, u);
                }
            }
        }
        ASSERT_GE(last, 0) << "kind " << name.kind << " has a name";
        EXPECT_GT(38 + name.dx + first, kFrameEnd) << "kind " << name.kind;
        EXPECT_LT(last, 80) << "kind " << name.kind << " ends in its cell";
    }
}

// The result bonus window draws its total field (u 0-128, v 160-192 of
// "battle.itp") 1:1 at (216, 205) and the plate before the total (u
// 128-192) over it at (300, 225), the total's figures from x 352 on. The
// two read as one plate: the plate carries no edge where it lies inside the
// field (the first 10 rows of its left column, its top row), its right edge
// runs on from the field's (their columns 126 and 42 meet on the screen),
// its other edges close it, and its columns from 42 on, under the figures,
// stay clear. The field's last two columns are clear too, so the plate's
// first column, read filtered beside them, blends in no edge.
TEST(SampleBonusCells, ThePlateBeforeTheTotalJoinsTheFieldAndEndsBeforeTheFigures)
{
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const auto is = [&](int32_t u, int32_t v, uint32_t rgb) {
        return sheet.At(u, v) == (0xFF000000u | rgb);
    };
    const auto clear = [&](int32_t u, int32_t v) { return (sheet.At(u, v) >> 24) == 0; };
    constexpr int32_t kU = 128;
    constexpr int32_t kV = 160;
    for (int32_t v = kV; v < kV + 10; ++v) {
        EXPECT_TRUE(is(kU, v, sample_at_bar::kBonusFieldRgb)) << "left column, row " << v - kV;
    }
    for (int32_t u = kU; u < kU + 40; ++u) {
        EXPECT_TRUE(is(u, kV, sample_at_bar::kBonusFieldRgb)) << "top row, column " << u - kU;
    }
    int inkedUnderFigures = 0;
    for (int32_t v = kV; v < kV + 32; ++v) {
        EXPECT_TRUE(is(kU - 3, v, sample_at_bar::kBonusFieldEdgeRgb)) << "field's right, " << v;
        EXPECT_TRUE(is(kU + 41, v, sample_at_bar::kBonusFieldEdgeRgb)) << "plate's right, " << v;
        EXPECT_TRUE(clear(kU - 2, v) && clear(kU - 1, v)) << "field's last columns, " << v;
        for (int32_t u = kU + 42; u < kU + 64; ++u) {
            inkedUnderFigures += clear(u, v) ? 0 : 1;
        }
    }
    EXPECT_EQ(inkedUnderFigures, 0);
    EXPECT_TRUE(is(kU, kV + 20, sample_at_bar::kBonusFieldEdgeRgb)) << "left edge";
    EXPECT_TRUE(is(kU + 20, kV + 31, sample_at_bar::kBonusFieldEdgeRgb)) << "bottom edge";
}

// The bonus icons (16 x 16 cells of "battle.itp" from v 144, column
// (kind - 1) x 16) each read as an icon, not a blob: a light disc in the
// kind's colour with a dark letter on it, the two the tutorial shows among
// them (HP recovery and Vyrite) told apart by colour.
TEST(SampleBonusCells, EveryBonusIconIsALightDiscWithADarkLetter)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    for (int kind = 1; kind <= 15; ++kind) {
        const uint32_t rgb = sample_at_bar::BonusRgb(kind);
        EXPECT_GE(Luma(rgb), 110) << "kind " << kind << " is light";
        const int32_t x0 = (kind - 1) * 16;
        int disc = 0;
        int letter = 0;
        for (int32_t y = 146; y < 159; ++y) {
            for (int32_t x = x0 + 2; x < x0 + 15; ++x) {
                const uint32_t argb = sheet.At(x, y);
                disc += (argb & 0xFFFFFF) == rgb ? 1 : 0;
                letter += (argb >> 24) == 0xFF && Luma(argb) + 70 < Luma(rgb) ? 1 : 0;
            }
        }
        EXPECT_GT(disc, 40) << "kind " << kind << " shows its colour";
        EXPECT_GT(letter, 4) << "kind " << kind << " has its letter";
    }
    EXPECT_NE(sample_at_bar::BonusRgb(1), sample_at_bar::BonusRgb(7));
}

// The result windows blink the decide button's glyph (cell (48, 160) of the
// icon sheet) at their bottom right corner while a level-up waits: the cap
// carries a light arrow, so it reads as a prompt and not as a green dot.
TEST(SampleBonusCells, TheDecideGlyphCarriesItsArrow)
{
    ASSERT_TRUE(sample_face::IsOpen()) << "the CJK face (fonts-wqy-zenhei)";
    const SampleCanvas sheet = sample_sheets::IconSheet();
    const int32_t u = sample_sheets::kFirstButtonU;
    const int32_t v = sample_sheets::kButtonV;
    int cap = 0;
    int arrow = 0;
    for (int32_t y = v + 4; y < v + 13; ++y) {
        for (int32_t x = u + 4; x < u + 13; ++x) {
            const uint32_t rgb = sheet.At(x, y) & 0xFFFFFF;
            cap += rgb == sample_sheets::kDecideButtonRgb ? 1 : 0;
            arrow += Luma(sheet.At(x, y)) > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(cap, 20) << "the cap";
    EXPECT_GT(arrow, 6) << "its arrow";
}

} // namespace
