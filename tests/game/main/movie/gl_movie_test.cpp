/*
 * Plays a generated ten-frame clip through the game's frame loop and reads the window back,
 * checking that the picture sits centred, is black just outside its four edges and keeps the
 * colours of its own columns and rows. Three frames run before the capture, which compares chosen
 * points with the colours the clip writer gives for them. Further frames then run the clip to its
 * end, where the game must drop its movie object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/menu/gl_started_fixture.h"
#include "game/main/movie/savimgr.h"
#include "support/movie_writer.h"
#include "system/log_capture.h"

namespace {

using GlMovieTest = GlStartedTest;

// Green and blue of packed pixels (the movie's column and row) within one
// step: the picture is sampled linearly.
bool SameColumnAndRow(uint16_t got, uint16_t want)
{
    // Green is the six bits from bit 5 and blue the low five; red is not compared. A wanted green
    // of 31 accepts 30 to 32.
    const int green = ((got >> 5) & 0x3F) - ((want >> 5) & 0x3F);
    const int blue = (got & 0x1F) - (want & 0x1F);
    return green >= -1 && green <= 1 && blue >= -1 && blue <= 1;
}

TEST_F(GlMovieTest, APlayingMovieIsDrawnCentredInItsOwnColours)
{
    TestMovie clip;
    clip.width = 200; // two 128-pixel strips
    clip.height = 100;
    clip.frames = 10;
    std::filesystem::create_directories(m_temp.m_dataDir + "/movie");
    ASSERT_TRUE(WriteTestMovie(m_temp.m_dataDir + "/movie/op.dat", clip));
    ASSERT_EQ(m_g->StartMovie("op", 0, -1), 0);
    ASSERT_NE(m_g->m_pMovie, nullptr);
    for (int i = 0; i < 3; ++i) {
        Capture([&] { EXPECT_EQ(m_g->Frame(), 1); });
    }
    ASSERT_EQ(m_g->m_pMovie->m_nWidth, 200);
    std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);

    // The picture spans units 140-339 across and 86-185 down.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {127, 50}, {128, 50}, {100, 99}, {199, 99}}) {
        // Columns 127 and 128 lie on either side of the strip boundary, so a gap or shift between
        // the strips shows here.
        const TestRgb c = TestMovieColour(0, x, y);
        const uint16_t want = gl_capture::Packed565(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
        const uint16_t got = gl_capture::At(frame, 140 + x, 86 + y);
        EXPECT_TRUE(SameColumnAndRow(got, want)) << x << "," << y << ": " << got << " " << want;
    }
    for (auto [x, y] : {std::pair{139, 136}, {340, 136}, {240, 85}, {240, 186}}) {
        EXPECT_EQ(gl_capture::At(frame, x, y), 0) << "black outside, " << x << "," << y;
    }
    // The limit turns a movie that does not end into a failed check instead of an endless loop.
    for (int i = 0; i < 100 && m_g->m_pMovie != nullptr; ++i) {
        Capture([&] { m_g->Frame(); });
    }
    EXPECT_EQ(m_g->m_pMovie, nullptr);
}

} // namespace
