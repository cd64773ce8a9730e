#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/main/battle/cbattlemagmenu.h"
#include "support/sample_at_bar.h"
#include "support/sample_sheets.h"
#include "support/window_sheet_writer.h"

namespace {

// The AT bar lays the preview's icon at x 7 (y 40 in the second slot) and
// its AT box 96 x 32 from 40 units right of the icon and 8 above it, where
// the open list's window (at CBattleMagMenu::kX, kY) covers its right part.
// The frame's edges (style 0, whose block starts at u 0, v 208 of the frame
// sheet) are read from the sample's frame sheet: the box's plate begins
// under the frame's first inked column and row, so that no part of the
// plate shows beside or above the list, and the plate's inside (past its
// 2-texel edge) holds the three digits of an AT value drawn from 78 units
// right of the icon, 8 units a digit, from 3 units under it.
TEST(SampleAtBox, ThePlateBeginsUnderTheListsFrameEdgesAndHoldsTheATValue)
{
    constexpr int32_t kIconX = 7;
    constexpr int32_t kIconY = 40;
    constexpr int32_t kBoxX = kIconX + 40;
    constexpr int32_t kBoxY = kIconY - 8;
    const SampleCanvas frame = sample_sheets::FrameSheet();
    const int32_t r = kFrameSheetSide / 256;
    // The first unit, across the left column's middle row or down the
    // middle column's top row, with an inked texel.
    auto edge = [&](bool across) {
        for (int32_t unit = 0; unit < 16; ++unit) {
            for (int32_t t = unit * r; t < (unit + 1) * r; ++t) {
                const uint32_t texel =
                    across ? frame.At(t, (208 + 24) * r) : frame.At(24 * r, 208 * r + t);
                if (texel >> 24 != 0) {
                    return unit;
                }
            }
        }
        return 16;
    };
    EXPECT_EQ(CBattleMagMenu::kX + edge(true) - kBoxX, sample_at_bar::kBoxPlate);
    EXPECT_EQ(CBattleMagMenu::kY + edge(false) - kBoxY, sample_at_bar::kBoxPlateTop);

    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const sample_at_bar::BoxCell box = sample_at_bar::kBoxCell;
    int outside = 0;
    for (int32_t v = box.y0; v < box.y1; ++v) {
        for (int32_t u = box.x0; u < box.x1; ++u) {
            const bool plate =
                u >= box.x0 + sample_at_bar::kBoxPlate && v >= box.y0 + sample_at_bar::kBoxPlateTop;
            outside += !plate && sheet.At(u, v) >> 24 != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "texels beside or above the list's edges";
    for (int32_t y = kIconY + 3; y < kIconY + 3 + 12; ++y) {
        for (int32_t x = kIconX + 78 + 2; x < kIconX + 78 + 2 + 3 * 8; ++x) {
            EXPECT_EQ(sheet.At(box.x0 + x - kBoxX, box.y0 + y - kBoxY) & 0xFFFFFFFFu,
                      0xFF000000u | sample_at_bar::kBoxRgb)
                << "under the AT value at (" << x << ", " << y << ")";
        }
    }
}

// The two pointers (16 x 16 cells at u 0, v 64 and 80: the one over a
// target out of reach, which the attack tutorial shows on its page, and
// the one over a target in reach) are drawn from the sheet's first column,
// and at twice the screen's scale their left edge reads the sheet's last
// column wrapped round: the AT box's cell ends there, under the open list's
// window, and keeps that column clear, so no line stands beside a pointer.
TEST(SampleAtBox, TheSheetsLastColumnIsClearBesideThePointers)
{
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    for (int32_t v = 64; v < 96; ++v) {
        EXPECT_EQ(sheet.At(255, v) >> 24, 0u) << "row " << v;
    }
}

// The AT box is drawn from its cell's top row and left column with the
// sheet's filtering, which blends the row above the cell (v 63) into the
// box's top edge and the column left of it (u 159) into its left edge:
// both are clear, so that no line shows above or beside the box where its
// plate has not begun.
TEST(SampleAtBox, NothingLiesAboveOrLeftOfTheBoxsCell)
{
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const sample_at_bar::BoxCell box = sample_at_bar::kBoxCell;
    for (int32_t u = box.x0; u < box.x1; ++u) {
        EXPECT_EQ(sheet.At(u, box.y0 - 1) >> 24, 0u) << "column " << u;
    }
    for (int32_t v = box.y0; v < box.y1; ++v) {
        EXPECT_EQ(sheet.At(box.x0 - 1, v) >> 24, 0u) << "left of the cell, row " << v;
    }
}

// The plate's caption: ink other than the plate's ground inside its edge
// stands right of the widest AT value the box draws (four digits from 82
// units right of the icon, the small sheet's last slot 8 units a digit from
// 24 units in, ending 114 units right of the icon) and in the rows of the
// digits' ink (12 units drawn from 3 under the icon's top, the small digits
// keeping to the top 14 of their 24 texels).
TEST(SampleAtBox, TheCaptionStandsOnThePlateBesideTheATValue)
{
    constexpr int32_t kIconToBox = 40;
    constexpr int32_t kValueEnd = 82 + 24 + 8 - kIconToBox; // cell column
    constexpr int32_t kDigitTop = 3 + 8;                    // cell row
    constexpr int32_t kDigitBottom = kDigitTop + 12 * 14 / 24;
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const sample_at_bar::BoxCell box = sample_at_bar::kBoxCell;
    int32_t left = 96;
    int32_t right = -1;
    int32_t top = 32;
    int32_t bottom = -1;
    for (int32_t v = box.y0 + sample_at_bar::kBoxPlateTop + 2;
         v < box.y0 + sample_at_bar::kBoxPlateBottom - 2; ++v) {
        for (int32_t u = box.x0 + sample_at_bar::kBoxPlate + 2; u < box.x1 - 2; ++u) {
            if ((sheet.At(u, v) & 0xFFFFFFu) != sample_at_bar::kBoxRgb) {
                left = std::min(left, u - box.x0);
                right = std::max(right, u - box.x0);
                top = std::min(top, v - box.y0);
                bottom = std::max(bottom, v - box.y0);
            }
        }
    }
    ASSERT_GE(right, 0) << "no caption on the plate";
    EXPECT_GT(left, kValueEnd) << "the caption runs into the value's digits";
    EXPECT_LE(top, kDigitBottom);
    EXPECT_GE(bottom, kDigitTop);
    EXPECT_GE(bottom - top, 6) << "a caption as tall as the digits";
}

// The preview's arrow (u 128-160, v 80-96) points left at the icon: its tip
// is a narrow point, its head grows to the cell's full height, and its
// shaft keeps to the middle rows with clear rows above and below it, so it
// does not read as a plate. The bar draws it from 24 units right of the
// icon (x 7), drifting up to 5 units left, and the turn's bonus icon (16 x
// 16 cells of the same sheet from v 144) centred 31 units right of the
// icon: the arrow's ink stays right of every bonus icon's ink at every
// drift, so the bonus of the place the preview lands on shows.
TEST(SampleAtBox, ThePreviewArrowPointsLeftAtTheIconAndLeavesItsBonusInSight)
{
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    auto rows = [&](int32_t c) {
        int n = 0;
        for (int32_t r = 0; r < 16; ++r) {
            n += sheet.At(128 + c, 80 + r) >> 24 != 0 ? 1 : 0;
        }
        return n;
    };
    int32_t tip = 0;
    while (tip < 32 && rows(tip) == 0) {
        ++tip;
    }
    ASSERT_LT(tip, 24) << "an arrow with room for its head and shaft";
    EXPECT_LE(rows(tip), 3) << "the tip";
    int32_t back = tip;
    while (back < 32 && rows(back) < 16) {
        ++back;
    }
    ASSERT_LT(back, 28) << "the head grows to the cell's height";
    for (int32_t c = back + 2; c < 30; ++c) {
        EXPECT_LE(rows(c), 8) << "the shaft at column " << c;
        EXPECT_EQ(sheet.At(128 + c, 80 + 1) >> 24, 0u);
        EXPECT_EQ(sheet.At(128 + c, 80 + 14) >> 24, 0u);
        EXPECT_EQ(sheet.At(128 + c, 80 + 8) & 0xFFFFFFu, sample_at_bar::kArrowRgb);
    }

    int32_t iconRight = -1;
    for (int kind = 1; kind <= 15; ++kind) {
        for (int32_t v = 144; v < 160; ++v) {
            for (int32_t c = 0; c < 16; ++c) {
                if (sheet.At((kind - 1) * 16 + c, v) >> 24 != 0) {
                    iconRight = std::max(iconRight, c);
                }
            }
        }
    }
    constexpr int32_t kIconX = 7;
    constexpr int32_t kMostDrift = 5;
    EXPECT_GT(kIconX + 24 - kMostDrift + tip, kIconX + 31 - 8 + iconRight)
        << "the arrow's tip over the bonus icon";
}

// The superseded mark (u 128-144, v 64-80), drawn over the left of the icon
// whose place a preview takes, reads as a mark and not as a square: a light
// cross along both diagonals in a dark outline, clear between its arms and
// at its edges, so that the portrait shows under it.
TEST(SampleAtBox, TheSupersededMarkIsACrossOverAClearGround)
{
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const auto at = [&](int32_t c, int32_t r) { return sheet.At(128 + c, 64 + r); };
    int clear = 0;
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < 16; ++c) {
            clear += at(c, r) >> 24 == 0 ? 1 : 0;
        }
        EXPECT_EQ(at(0, r) >> 24, 0u) << "left edge, row " << r;
        EXPECT_EQ(at(r, 0) >> 24, 0u) << "top edge, column " << r;
    }
    EXPECT_GE(clear, 128) << "the portrait shows under the mark";
    for (int32_t i : {4, 7, 8, 11}) {
        EXPECT_EQ(at(i, i), 0xFF000000u | sample_at_bar::kSupersededRgb) << "diagonal " << i;
        EXPECT_EQ(at(15 - i, i), 0xFF000000u | sample_at_bar::kSupersededRgb)
            << "anti-diagonal " << i;
    }
    for (auto [c, r] : {std::pair{7, 3}, {3, 7}, {12, 8}, {8, 12}}) {
        EXPECT_EQ(at(c, r) >> 24, 0u) << "between the arms at (" << c << ", " << r << ")";
    }
    const auto dark = [](uint32_t argb) {
        return argb >> 24 == 0xFF && (argb & 0xFF) < 0x40 && ((argb >> 8) & 0xFF) < 0x40;
    };
    EXPECT_TRUE(dark(at(7, 5)) && dark(at(5, 7))) << "the outline beside the arms";
}

} // namespace

// Beside the target and move cursors the whole box shows: the AT value's
// ink (cell rows 11-18, as above) stands in the middle of the plate's
// inside, and the caption keeps clear of the plate's edge on every side.
TEST(SampleAtBox, TheValueSitsInThePlatesMiddleAndTheCaptionClearOfItsEdge)
{
    constexpr int32_t kDigitTop = 3 + 8;
    constexpr int32_t kDigitBottom = kDigitTop + 12 * 14 / 24 - 1;
    constexpr int32_t kEdge = 2;
    const SampleCanvas sheet = sample_at_bar::BattleSheet();
    const sample_at_bar::BoxCell box = sample_at_bar::kBoxCell;
    const int32_t u = box.x0 + sample_at_bar::kBoxPlate + kEdge + 1;
    int32_t last = sample_at_bar::kBoxPlateTop;
    while (last + 1 < box.y1 - box.y0 && sheet.At(u, box.y0 + last + 1) >> 24 != 0) {
        ++last;
    }
    const int32_t above = kDigitTop - (sample_at_bar::kBoxPlateTop + kEdge);
    const int32_t below = (last - kEdge) - kDigitBottom;
    EXPECT_LE(std::abs(above - below), 1)
        << "rows above the value " << above << ", below " << below;

    int32_t right = -1;
    int32_t bottom = -1;
    for (int32_t v = box.y0 + sample_at_bar::kBoxPlateTop + kEdge; v <= box.y0 + last - kEdge;
         ++v) {
        for (int32_t c = box.x0 + sample_at_bar::kBoxPlate + kEdge; c < box.x1 - 1 - kEdge; ++c) {
            if ((sheet.At(c, v) & 0xFFFFFFu) != sample_at_bar::kBoxRgb) {
                right = std::max(right, c - box.x0);
                bottom = std::max(bottom, v - box.y0);
            }
        }
    }
    ASSERT_GE(right, 0) << "no caption on the plate";
    // The cell's last column stays clear, so the plate's last inside column
    // is the third from the cell's end.
    const int32_t lastInside = box.x1 - box.x0 - 2 - kEdge;
    EXPECT_LE(right, lastInside - 4) << "the caption touches the right edge";
    EXPECT_LE(bottom, last - kEdge - 3) << "the caption touches the bottom edge";
}
