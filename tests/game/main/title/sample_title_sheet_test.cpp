#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/play_data_writer.h"
#include "support/sample_canvas.h"

namespace {

// The difficulty menu lays its strips from window x -12, and a resting row
// stands at that x (one texel right of it before its first move): the
// strip's first 12 texels lie left of the screen. Its word must keep clear
// of the screen's edge and of the strip's right end, or the longest one
// reads as filling its box edge to edge.
TEST(SampleTitleSheet, EachDifficultyWordKeepsClearOfItsStripsShownEnds)
{
    const SampleCanvas sheet = TitleSheet();
    constexpr int32_t kHiddenTexels = 12;
    constexpr int32_t kClearance = 10;
    for (int32_t row = 0; row < 4; ++row) {
        const stSheetRegion strip = TitleSheetRegion("difficulty " + std::to_string(row));
        ASSERT_LT(strip.x0, strip.x1);
        const uint32_t body = sheet.At(strip.x1 - 1, (strip.y0 + strip.y1) / 2);
        int32_t inkX0 = strip.x1;
        int32_t inkX1 = strip.x0;
        for (int32_t y = strip.y0 + 1; y < strip.y1 - 1; ++y) {
            for (int32_t x = strip.x0; x < strip.x1; ++x) {
                if (sheet.At(x, y) != body) {
                    inkX0 = std::min(inkX0, x);
                    inkX1 = std::max(inkX1, x + 1);
                }
            }
        }
        const std::string word = play_data::DifficultyEntry(row).text;
        ASSERT_LT(inkX0, inkX1) << word << " is lettered";
        EXPECT_GE(inkX0 - strip.x0, kHiddenTexels + kClearance) << word;
        EXPECT_GE(strip.x1 - inkX1, kClearance) << word;
    }
}

} // namespace
