#include <gtest/gtest.h>

#include <algorithm>

#include "support/sample_emotion_sheet.h"

namespace {

// The bite mark's frames 2-7: a white "!" on a red disc growing from frame
// to frame. The mark plays them once and stays on the last; a player sees
// each, so in every one the whole "!" stands inside its disc: down the
// mark's middle column the disc shows above the bar and below the dot, and
// on each row of the "!" the disc shows left and right of it.
TEST(SampleEmotionSheet, EachBiteFrameHoldsItsWholeMarkInsideItsDisc)
{
    const SampleCanvas sheet = sample_emotion_sheet::Sheet();
    constexpr int32_t kCell = 32;
    constexpr uint32_t kRgb = 0xFFFFFF;
    const auto red = [&](int32_t x, int32_t y) {
        return sheet.At(x, y) == (0xFF000000u | sample_emotion_sheet::kBiteRgb);
    };
    for (int frame = 2; frame <= 7; ++frame) {
        const int32_t x0 = frame % 8 * kCell;
        const int32_t y0 = frame / 8 * kCell;
        int32_t top = kCell;
        int32_t bottom = -1;
        int ink = 0;
        for (int32_t y = 0; y < kCell; ++y) {
            int32_t left = kCell;
            int32_t right = -1;
            for (int32_t x = 0; x < kCell; ++x) {
                if ((sheet.At(x0 + x, y0 + y) & 0xFFFFFF) == kRgb &&
                    sheet.At(x0 + x, y0 + y) >> 24) {
                    ++ink;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            if (right >= 0) {
                EXPECT_TRUE(left > 0 && red(x0 + left - 1, y0 + y))
                    << "frame " << frame << " row " << y;
                EXPECT_TRUE(right < kCell - 1 && red(x0 + right + 1, y0 + y))
                    << "frame " << frame << " row " << y;
            }
        }
        ASSERT_GT(ink, 30) << "frame " << frame << " shows its \"!\"";
        const int32_t middle = x0 + kCell / 2;
        EXPECT_TRUE(top > 0 && red(middle, y0 + top - 1)) << "frame " << frame << " above the bar";
        EXPECT_TRUE(bottom < kCell - 1 && red(middle, y0 + bottom + 1))
            << "frame " << frame << " below the dot";
    }
}

} // namespace
