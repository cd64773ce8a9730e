/*
 * Plays a two frame clip into the texture manager's movie texture and compares the texels the
 * device holds with the colours written to the clip. CreateMovieTexture hands out the slot,
 * CopyMovieFrame puts the movie's current picture into the texture, and the texels are read back
 * under a lock inside OnDevice. Each create call counts as a reference that the test has to
 * release.
 */
#include "platform/cmovie_texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "support/texmgr_window.h"
#include "platform/cmovie.h"
#include "support/movie_writer.h"

namespace {

class MovieTextureTest : public NullTexMgrWindowTest {
protected:
    void TearDown() override
    {
        // Removing a file that was never written is not an error, so this also holds when the test
        // ends early.
        std::filesystem::remove(m_path);
        NullTexMgrWindowTest::TearDown();
    }

    std::string m_path = ::testing::TempDir() + "movie_texture_test.dat";
};

TEST_F(MovieTextureTest, FramesGoIntoTheMovieTexture)
{
    TestMovie clip;
    clip.width = 40;
    clip.height = 30;
    clip.frames = 2;
    ASSERT_TRUE(WriteTestMovie(m_path, clip));
    CMovie movie;
    ASSERT_EQ(movie.Open(m_path.c_str()), 0);

    const int32_t slot = CreateMovieTexture(m_texMgr);
    ASSERT_GE(slot, 0);
    // The second call finds the same slot but adds a reference, which is why two releases are
    // needed below.
    EXPECT_EQ(CreateMovieTexture(m_texMgr), slot) << "one texture of that name";
    CDxTexture* texture = m_texMgr.GetTexture(slot);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_width, CMovie::kTextureSize);
    EXPECT_EQ(texture->m_format, CDxTexture::kFormat565);
    EXPECT_EQ(CopyMovieFrame(movie, *texture), 0) << "nothing decoded yet";

    movie.Play();
    movie.Update();
    // Two updates lead to frame 1, the frame whose colours are expected below.
    movie.Update();
    ASSERT_EQ(CopyMovieFrame(movie, *texture), 1);
    OnDevice([&](HostDevice& device) {
        int pitch = 0;
        auto* texels = static_cast<const uint8_t*>(device.LockTexture(texture->m_texture, &pitch));
        ASSERT_NE(texels, nullptr);
        // The last point, x = 40, lies just right of the 40 texel wide picture and must be black.
        for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {20, 15}, {39, 29}, {40, 0}}) {
            uint16_t texel;
            std::memcpy(&texel, texels + y * pitch + x * 2, sizeof(texel));
            TestRgb c = x < 40 ? TestMovieColour(1, x, y) : TestRgb{0, 0, 0};
            uint16_t expected =
                static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            EXPECT_EQ(texel, expected) << x << "," << y;
        }
        device.UnlockTexture(texture->m_texture);
    });

    // This texture is made outside the manager, so the test releases it itself.
    CDxTexture alpha;
    alpha.Clear();
    const uint8_t white[3] = {255, 255, 255};
    ASSERT_EQ(alpha.Create(1, 1, white, white, 0), 1);
    EXPECT_EQ(CopyMovieFrame(movie, alpha), 0) << "an A4R4G4B4 picture takes no movie frame";
    alpha.ReleaseTexture();
    // With two references held, the first release returns 1, the second 0, and a third finds
    // nothing to release.
    EXPECT_EQ(m_texMgr.Release(slot, 0), 1);
    EXPECT_EQ(m_texMgr.Release(slot, 0), 0);
    EXPECT_EQ(m_texMgr.Release(slot, 0), -1) << "both references gone";
}

} // namespace
