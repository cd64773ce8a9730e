#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_sheets.h"
#include "support/window_sheet_writer.h"

namespace {

// The frame's middle column ends a texel column short of the right column
// (units [16, 31) and [32, 48) of a style's block); a filtered read at either
// inner edge blends that column in, so it must carry the middle column's
// texels on or every window shows a seam where the two meet.
TEST(SampleWindowSheets, EachFrameRowCarriesItsMiddleOverTheColumnBeforeItsRight)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    for (int style = 0; style < 6; ++style) {
        for (int patch : {1, 4, 7}) {
            const stSheetRegion r = FrameSheetRegion("style " + std::to_string(style) + " patch " +
                                                     std::to_string(patch));
            ASSERT_LT(r.x0, r.x1);
            int differing = 0;
            for (int32_t y = r.y0; y < r.y1; ++y) {
                for (int32_t x = r.x1; x < r.x1 + kUnit; ++x) {
                    differing += sheet.At(x, y) != sheet.At(r.x1 - 1, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << "style " << style << " patch " << patch;
        }
    }
}

// The lists put the hand's 32 x 32 block about half a line above the line
// it points at: the hand lies in the block's lower part, its last row on the
// block's last.
TEST(SampleWindowSheets, TheListHandLiesLowInItsBlock)
{
    const SampleCanvas icons = sample_sheets::IconSheet();
    struct Block {
        int32_t x0, x1;
    };
    for (const Block& b : {Block{0, 32}, Block{32, 48}}) {
        int32_t top = 160;
        int32_t bottom = 0;
        for (int32_t y = 128; y < 160; ++y) {
            for (int32_t x = b.x0; x < b.x1; ++x) {
                if ((icons.At(x, y) >> 24) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_EQ(bottom, 159) << "the block at " << b.x0;
        EXPECT_GE(top + bottom, 2 * 148) << "its middle in the lower third, block at " << b.x0;
    }
}

// The message window draws its balloon from the frame sheet: three bands
// (rows 6-36, 48-80 and 92-122 in 1/256 of the sheet), each read at its
// left corner (columns 0-21), at columns 32 and 96 (stretched along the
// edge), and at its right corner (107-128), and the speaker's plate from
// columns 0-47, rows 128-160. Every texel read there must be solid enough
// to carry the text, or the messages float over whatever lies behind them.
TEST(SampleWindowSheets, TheMessageBalloonIsPaintedWhereTheWindowReadsIt)
{
    const SampleCanvas sheet = sample_sheets::FrameSheet();
    constexpr int32_t kUnit = kFrameSheetSide / 256;
    struct Area {
        int32_t u0, v0, u1, v1;
    };
    std::vector<Area> areas = {{0, 128, 47, 160}};
    for (const Area& band : {Area{0, 6, 0, 36}, Area{0, 48, 0, 80}, Area{0, 92, 0, 122}}) {
        for (const auto& [u0, u1] : {std::pair{0, 21}, {32, 33}, {96, 97}, {107, 128}}) {
            areas.push_back({u0, band.v0, u1, band.v1});
        }
    }
    constexpr uint32_t kSolid = 0xC0;
    for (const Area& a : areas) {
        int thin = 0;
        for (int32_t y = a.v0 * kUnit; y < a.v1 * kUnit; ++y) {
            for (int32_t x = a.u0 * kUnit; x < a.u1 * kUnit; ++x) {
                thin += (sheet.At(x, y) >> 24) < kSolid ? 1 : 0;
            }
        }
        EXPECT_EQ(thin, 0) << "columns " << a.u0 << "-" << a.u1 << ", rows " << a.v0 << "-" << a.v1;
    }
}

} // namespace
