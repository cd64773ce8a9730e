#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/sample_notebook.h"

namespace {

// Each notebook draws its own banner row of the piece sheet over the top
// left of its screen: every row carries its title's letters, or the
// notebooks but one show a bare tab.
TEST(SampleNotePieces, EveryBannerRowCarriesItsNotebooksTitle)
{
    const SampleCanvas sheet = sample_notebook::PieceSheet();
    for (int row = 0; row < sample_notebook::kBannerRows; ++row) {
        int ink = 0;
        for (int32_t y = 32 * row; y < 32 * row + 32; ++y) {
            for (int32_t x = 0; x < 112; ++x) {
                const uint32_t argb = sheet.At(x, y);
                // The light letters on the dark tab, at any coverage past half.
                ink += ((argb >> 8) & 0xFF) > 0xA0 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 30) << sample_notebook::kBannerTitles[row];
    }
}

// Texels 0-48 x 176-192 are the vertical bar's three pieces, side by side,
// their middle stretched down: in each piece the same brown rule on the
// panels' body, so that the bar reads as one line dividing a panel. The
// row just above is the same, and the row just below (the horizontal bar's
// first) is an even light band: the stretched middle's edge rows, filtered
// with them, draw no dark line across the bar where its pieces meet. The
// battle record's strips lie apart, an even panel body a texel past their
// every side.
TEST(SampleNotePieces, TheVerticalBarIsOneBrownRuleAndTheRecordStripsAnEvenBody)
{
    using namespace sample_notebook;
    const SampleCanvas sheet = PieceSheet();
    for (int32_t y = 175; y < 192; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
            const bool rule = x % 16 >= kRuleX0 && x % 16 < kRuleX1;
            ASSERT_EQ(sheet.At(x, y), 0xFF000000u | (rule ? kFrameRgb : kPanelRgb))
                << x << ", " << y;
        }
    }
    for (int32_t x = 16; x < 32; ++x) {
        ASSERT_EQ(sheet.At(x, 192), 0xFF000000u | kBandRgb) << x;
    }
    for (int32_t y = kRecordStripV - 1; y < kRecordStripV + 17; ++y) {
        for (int32_t x = kRecordStripU - 1; x < kRecordStripU + 49; ++x) {
            ASSERT_EQ(sheet.At(x, y), 0xFF000000u | kPanelRgb) << x << ", " << y;
        }
    }
}

// The panels' nine pieces (texels 0-48 x 208-256) frame their plate in
// brown and leave their foot rows clear, so the frame's bottom edge stands
// above the bottom a panel is drawn to: the pages set their page counter 5
// pixels above a panel's bottom, on the page below the frame.
TEST(SampleNotePieces, ThePanelsFrameEndsAboveThePiecesFoot)
{
    using namespace sample_notebook;
    const SampleCanvas sheet = PieceSheet();
    const int32_t foot = 256 - kPanelFootRows;
    for (int32_t x = 0; x < 48; ++x) {
        for (int32_t y = foot; y < 256; ++y) {
            ASSERT_EQ(sheet.At(x, y), 0u) << x << ", " << y;
        }
        EXPECT_EQ(sheet.At(x, foot - 1), 0xFF000000u | kFrameRgb) << x;
        EXPECT_EQ(sheet.At(x, 208), 0xFF000000u | kFrameRgb) << x;
    }
    EXPECT_EQ(sheet.At(24, foot - 5), 0xFF000000u | kPanelRgb);
    EXPECT_GE(kPanelFootRows, 5) << "the page counter's top on the frame";
}

// The hand's cell (texels 0-32 x 128-160, drawn 24 x 24 from 8 or 9 left
// of its page) shares its middle rows with the monster tab's left end
// (0-92 x 134-154). Nothing lies in the cell's left 12 texels, which the
// lists draw left of the book's page; the pointer's ink stands in the
// cell's right part, and in the tab only below the rows its name is set in
// (5 to 14 below its top), which stay plate from where the hand draws on
// the page.
TEST(SampleNotePieces, TheHandPointsFromThePageAndTheMonsterTabKeepsItsName)
{
    using namespace sample_notebook;
    const SampleCanvas sheet = PieceSheet();
    int pointer = 0;
    for (int32_t y = 128; y < 160; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const uint32_t argb = sheet.At(x, y);
            if (x < kMonsterTabX0) {
                EXPECT_EQ(argb >> 24, 0u) << x << ", " << y;
            }
            const bool ink = (argb >> 24) != 0 && ((argb >> 8) & 0xFF) < 0x40;
            if (ink) {
                ++pointer;
                EXPECT_GE(x, 16) << y;
            }
        }
    }
    EXPECT_GT(pointer, 40) << "the pointer";
    for (int32_t y = 134; y < 148; ++y) {
        for (int32_t x = kMonsterTabOpaqueX; x < 92; ++x) {
            ASSERT_EQ(sheet.At(x, y), sheet.At(60, 140)) << x << ", " << y;
        }
    }
    EXPECT_EQ(sheet.At(60, 140) >> 24, 0xFFu) << "the tab's body";
}

// The lists stand on the book's left page (the book drawn at (6, 15), the
// page windows at x 5): the monster places' plates from x 9, the other
// lists' plates from x 11, the hand's pointer from 9 left of the page plus
// its cell's pointer column at 24/32 scale. Every texel under them, down
// the rows the lists take, is the page's, none the cover's rim.
TEST(SampleNotePieces, TheListsPlatesAndHandStandOnTheBooksLeftPage)
{
    using namespace sample_notebook;
    const SampleCanvas book = BookSheet();
    constexpr int32_t kBookX = 6;
    constexpr int32_t kPageX = 5;
    const int32_t pointerX = kPageX - 9 + kPointerX0 * 24 / 32;
    const int32_t leftmost = std::min(kPageX + 4, pointerX) - kBookX;
    for (int32_t y = 35; y < 235; ++y) {
        for (int32_t x = leftmost; x < 100; ++x) {
            ASSERT_EQ(book.At(x, y), 0xFF000000u | kPageRgb) << x << ", " << y;
        }
    }
}

// The catch shows the fish's own picture "fishnote/fish%02d.itp": the two
// fish of the sample read apart.
TEST(SampleNotePieces, EachFishHasAPictureOfItsOwn)
{
    std::map<std::string, std::string> files;
    for (auto& [name, bytes] : sample_notebook::Files()) {
        files[name] = bytes;
    }
    ASSERT_EQ(files.count("fishnote/fish00.itp"), 1u);
    ASSERT_EQ(files.count("fishnote/fish01.itp"), 1u);
    EXPECT_NE(files["fishnote/fish00.itp"], files["fishnote/fish01.itp"]);
}

} // namespace
