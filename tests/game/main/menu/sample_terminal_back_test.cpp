// The sample's terminal background fits the way a full-screen picture is
// drawn: its last 16 screen rows come from turned columns at its right.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/sample_canvas.h"
#include "support/sample_quests.h"

namespace {

// The texel that draws screen pixel (x, y) of the bottom 16 rows: the left
// half from u 496 (the strip's top) down to 480, the right half from 512
// down to 496, v running along the row.
uint32_t StripTexel(const SampleCanvas& sheet, int32_t x, int32_t y)
{
    const int32_t down = y - 256;
    return x < 240 ? sheet.At(495 - down, x) : sheet.At(511 - down, x - 240);
}

bool Grid(uint32_t texel)
{
    return (texel & 0xFFFFFFu) == sample_quests::kGridRgb;
}

// The grid's columns run on down the bottom strip, its next row lies along
// the strip's top and a last one closes it at the screen's bottom; the two
// columns where the strip's halves meet (the left half's top row and the
// right half's bottom row, which a filtered read blends) match all along.
TEST(SampleTerminalBack, TheGridRunsOnDownTheBottomStrip)
{
    const SampleCanvas sheet = sample_quests::BackgroundSheet();
    for (int32_t y = 256; y < 272; ++y) {
        for (int32_t x = 0; x < 480; ++x) {
            const bool line = x % 32 == 0 || y == 256 || y == 271;
            EXPECT_EQ(Grid(StripTexel(sheet, x, y)), line) << "screen " << x << ", " << y;
        }
    }
    for (int32_t v = 0; v < 240; ++v) {
        EXPECT_EQ(sheet.At(495, v), sheet.At(496, v)) << "texel row " << v;
    }
}

} // namespace
