// The sample's report card picture fits what the card draws over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "support/sample_canvas.h"
#include "support/sample_quests.h"

namespace {

bool Card(const SampleCanvas& sheet, int32_t x, int32_t y)
{
    return (sheet.At(x, y) & 0xFFFFFFu) == sample_quests::kCardRgb;
}

// The card counts the DP total up at the right, under the rank title's
// plate, in digits of its own: the picture names the number there ("Total
// DP" left of the digits, on the plain card) and leaves the digits' place
// clear.
TEST(SampleReportCard, TheDPTotalStandsBesideItsLabelUnderThePlate)
{
    using namespace sample_quests;
    const SampleCanvas sheet = ReportCardSheet();
    int32_t inkRight = -1;
    int ink = 0;
    for (int32_t y = kDPRowTop; y < kDPRowBottom; ++y) {
        for (int32_t x = kRankPlateLeft; x < kRankPlateRight; ++x) {
            if (!Card(sheet, x, y)) {
                ++ink;
                inkRight = std::max(inkRight, x + 1);
            }
        }
    }
    EXPECT_GT(ink, 40) << "no label in the DP total's row";
    EXPECT_LE(inkRight, kDPDigitsLeft - 4) << "the label runs into the digits";
}

// The screen's bottom 16 rows come from two turned columns side by side:
// the left half's top row reads column 495 and the right half's bottom row
// column 496, and a filtered read at twice the size blends the two. The two
// columns agree along the whole row, margins included, so no line of the
// other half shows in the card's body or in its frame; the margins keep the
// frame's colour (the left half's first 8 texels, the right half's last 8).
TEST(SampleReportCard, TheBottomStripsHalvesMeetWithoutALine)
{
    const SampleCanvas sheet = sample_quests::ReportCardSheet();
    for (int32_t v = 0; v < 240; ++v) {
        EXPECT_EQ(sheet.At(495, v), sheet.At(496, v)) << "texel row " << v;
    }
    for (int32_t v = 0; v < 8; ++v) {
        EXPECT_EQ(sheet.At(495, v) & 0xFFFFFFu, sample_quests::kCardFrameRgb)
            << "left margin " << v;
        EXPECT_EQ(sheet.At(496, 232 + v) & 0xFFFFFFu, sample_quests::kCardFrameRgb)
            << "right margin " << v;
    }
}

} // namespace
