#include <gtest/gtest.h>

#include "support/sample_at_bar.h"

namespace {

constexpr int32_t kCellX1 = 16;
constexpr int32_t kCellY0 = 96; // v 0.375 of "battle.itp", the billboard's top
constexpr int32_t kCellY1 = 128; // v 0.5, its foot on the cursor's cell

// The opaque columns of row `y` of the cell: how many, and the first and
// last of them (-1 when none).
struct Span {
    int32_t count = 0;
    int32_t first = -1;
    int32_t last = -1;
};

Span OpaqueSpan(const TexturePicture& sheet, int32_t y)
{
    Span span;
    for (int32_t x = 0; x < kCellX1; ++x) {
        if (sheet.Colour(x, y)[3] == 0xFF) {
            ++span.count;
            span.first = span.first < 0 ? x : span.first;
            span.last = x;
        }
    }
    return span;
}

// The cell cursor that stands on the chosen cell reads as an arrow pointing
// down at it, not as a block: a slim shaft in its upper rows, a head much
// wider than the shaft under it, narrowing row by row to a tip in the
// middle of the bottom row; most of the cell stays clear so that the field
// and the bodies show round it.
TEST(SampleCellCursor, TheCellCursorIsAnArrowPointingDownAtItsCell)
{
    TexturePicture sheet;
    ASSERT_TRUE(sample_at_bar::BattleSheet().ToPicture(&sheet));
    int32_t opaque = 0;
    int32_t widest = 0;
    int32_t widestRow = -1;
    for (int32_t y = kCellY0; y < kCellY1; ++y) {
        const Span span = OpaqueSpan(sheet, y);
        opaque += span.count;
        if (span.count > widest) {
            widest = span.count;
            widestRow = y;
        }
    }
    EXPECT_LT(2 * opaque, kCellX1 * (kCellY1 - kCellY0)) << "most of the cell is clear";
    ASSERT_GE(widest, 12) << "the arrow's head";
    const Span shaft = OpaqueSpan(sheet, kCellY0 + 4);
    EXPECT_GT(shaft.count, 0) << "the shaft over the head";
    EXPECT_LE(2 * shaft.count, widest) << "the shaft is slimmer than the head";
    EXPECT_GT(widestRow, kCellY0 + 4) << "the head is under the shaft";
    int32_t above = widest;
    for (int32_t y = widestRow; y < kCellY1; ++y) {
        const Span span = OpaqueSpan(sheet, y);
        EXPECT_LE(span.count, above) << "row " << y << ": the head narrows toward its tip";
        above = span.count;
    }
    const Span tip = OpaqueSpan(sheet, kCellY1 - 1);
    EXPECT_GT(tip.count, 0) << "the tip touches the cell";
    EXPECT_LE(tip.count, 3);
    EXPECT_LE(tip.first, kCellX1 / 2);
    EXPECT_GE(tip.last, kCellX1 / 2 - 1);
}

} // namespace
