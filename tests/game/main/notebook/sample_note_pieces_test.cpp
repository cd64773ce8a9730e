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

// Texels 0-48 x 176-192 are the vertical bar's three pieces and the battle
// record's strip alike, their middles stretched down and across: one
// opaque colour throughout, which reads the same either way, lighter than
// the panels the bar stands on and darker than the page the strips lie on.
// The rows just above and below are the band as well: a piece's edge rows,
// filtered with them, otherwise draw a dark line across the vertical bar
// at each joint of its pieces and along each record strip.
TEST(SampleNotePieces, TheBarAndRecordStripTexelsAreOneEvenBand)
{
    const SampleCanvas sheet = sample_notebook::PieceSheet();
    for (int32_t y = 175; y < 193; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
            ASSERT_EQ(sheet.At(x, y), 0xFF000000u | sample_notebook::kBandRgb) << x << ", " << y;
        }
    }
    const auto level = [](uint32_t rgb) {
        return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
    };
    EXPECT_GT(level(sample_notebook::kBandRgb), level(sample_notebook::kPanelRgb));
    EXPECT_LT(level(sample_notebook::kBandRgb), level(sample_notebook::kPageRgb));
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
