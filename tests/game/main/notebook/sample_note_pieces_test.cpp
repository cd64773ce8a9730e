#include <gtest/gtest.h>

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
