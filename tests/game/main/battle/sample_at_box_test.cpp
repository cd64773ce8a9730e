#include <gtest/gtest.h>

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
                const uint32_t texel = across ? frame.At(t, (208 + 24) * r) : frame.At(24 * r, 208 * r + t);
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

} // namespace
