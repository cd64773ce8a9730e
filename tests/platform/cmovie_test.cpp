/*
 * Writes generated clips into a temporary data folder, opens them by name with CMovie, steps them
 * and copies the decoded picture into plain memory standing for a texture. The order of calls
 * matters: opening leaves the movie stopped, Play starts it, each Update then decodes one frame,
 * and CopyFrame returns 0 until there is one. The texture memory starts out filled with a marker
 * byte, so texels beside or below the picture show whether a copy went too far.
 */
#include "platform/cmovie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "support/movie_writer.h"
#include "support/temp_root.h"

namespace {

constexpr uint8_t kUntouched = 0xCD;

// A movie texture's memory with its own pitch; exactly as large as it says,
// so a write past it is caught by the address sanitizer.
struct Texture {
    // A pitch of 0 means tightly packed rows, for example 40 texels of 16 bits give 80 bytes. The
    // target keeps a raw pointer into bytes, so a Texture has to be used where it was built and
    // not copied.
    Texture(int32_t width, int32_t height, int32_t bits, int32_t pitch = 0)
        : bytes(static_cast<size_t>(pitch ? pitch : width * bits / 8) * height, kUntouched)
    {
        target = {bytes.data(), width, height, pitch ? pitch : width * bits / 8, bits};
    }

    TestRgb At32(int x, int y) const
    {
        // A 32 bit texel lies in memory as blue, green, red, so red is the third byte.
        const uint8_t* p = bytes.data() + y * target.pitch + x * 4;
        return {p[2], p[1], p[0]};
    }

    uint16_t At16(int x, int y) const
    {
        uint16_t texel;
        std::memcpy(&texel, bytes.data() + y * target.pitch + x * 2, sizeof(texel));
        return texel;
    }

    std::vector<uint8_t> bytes;
    stMovieTarget target;
};

uint16_t Packed(TestRgb c)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue: (255, 128, 8) gives 31, 32 and 1,
    // packed as 0xFC01.
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

class MovieTest : public TempRootTest {
protected:
    void WriteMovie(const char* name, const TestMovie& movie)
    {
        ASSERT_TRUE(WriteTestMovie(m_dataDir + "/movie/" + name, movie));
    }
    void SetUp() override
    {
        TempRootTest::SetUp();
        // The folder must exist before WriteMovie opens a file in it.
        std::filesystem::create_directories(m_dataDir + "/movie");
    }

    CMovie m_movie;
};

TEST_F(MovieTest, PlaysEveryFrameIntoTheTextureThenStops)
{
    WriteMovie("opening.dat", TestMovie{});
    // The file on disk is movie/opening.dat, so the folder prefix, the backslash and the capitals
    // in the name must not matter.
    ASSERT_EQ(m_movie.OpenByName("./data/", "Movie\\OPENING"), 0);
    EXPECT_EQ(m_movie.m_width, 64);
    EXPECT_EQ(m_movie.m_height, 48);
    EXPECT_TRUE(m_movie.IsStopped()) << "stopped until played";

    Texture texture(CMovie::kTextureSize, CMovie::kTextureSize, 32);
    // An Update on a stopped movie decodes nothing, so the copy after it has no picture to give.
    m_movie.Update();
    EXPECT_EQ(m_movie.CopyFrame(texture.target), 0) << "nothing decoded before Play";

    m_movie.Play();
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_FALSE(m_movie.IsStopped()) << frame;
        m_movie.Update();
        // Frames count from 0, so the first Update after Play shows frame 0 and the thirtieth
        // shows 29.
        EXPECT_EQ(m_movie.GetFrame(), frame);
        ASSERT_EQ(m_movie.CopyFrame(texture.target), 1);
        if (frame == 0 || frame == 15 || frame == 29) {
            for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {31, 24}, {63, 47}}) {
                TestRgb expected = TestMovieColour(frame, x, y);
                TestRgb actual = texture.At32(x, y);
                EXPECT_EQ(actual.r, expected.r) << frame << " @" << x << "," << y;
                EXPECT_EQ(actual.g, expected.g) << frame << " @" << x << "," << y;
                EXPECT_EQ(actual.b, expected.b) << frame << " @" << x << "," << y;
            }
        }
    }
    // Byte 64 * 4 = 256 is the first one after the 64 texels of the top row.
    EXPECT_EQ(texture.bytes[64 * 4], kUntouched) << "right of the picture";
    EXPECT_EQ(texture.bytes[48 * texture.target.pitch], kUntouched) << "below the picture";

    // Decoding the last frame does not stop the movie; only the next Update meets the end of the
    // stream. The frame number then stays at 29.
    EXPECT_FALSE(m_movie.IsStopped());
    m_movie.Update();
    EXPECT_TRUE(m_movie.IsStopped()) << "the end of the stream stops the movie";
    m_movie.Update();
    EXPECT_EQ(m_movie.GetFrame(), 29);
    m_movie.Play();
    m_movie.Update();
    EXPECT_TRUE(m_movie.IsStopped()) << "nothing left to play";
}

TEST_F(MovieTest, OddWidthIntoA16BitTextureWithPaddedRows)
{
    TestMovie movie;
    movie.width = 63;
    movie.height = 47;
    movie.frames = 3;
    WriteMovie("odd.dat", movie);
    ASSERT_EQ(m_movie.OpenByName("data", "odd"), 0);
    m_movie.Play();
    // Each row has 6 bytes more than its texels need, so a copy that ignored the pitch would shift
    // every row after the first.
    Texture texture(CMovie::kTextureSize, CMovie::kTextureSize, 16, CMovie::kTextureSize * 2 + 6);
    for (int frame = 0; frame < 3; ++frame) {
        m_movie.Update();
        ASSERT_EQ(m_movie.CopyFrame(texture.target), 1);
    }
    for (auto [x, y] : {std::pair{0, 0}, {62, 0}, {30, 20}, {62, 46}}) {
        EXPECT_EQ(texture.At16(x, y), Packed(TestMovieColour(2, x, y))) << x << "," << y;
    }
    // Multiplying by 0x101 repeats the marker in both bytes, 0xCDCD, which is what an untouched 16
    // bit texel reads as.
    EXPECT_EQ(texture.At16(63, 0), kUntouched * 0x101);
}

TEST_F(MovieTest, FramesNeverSpillPastTheTarget)
{
    TestMovie movie;
    movie.width = 600;
    movie.height = 300;
    movie.frames = 1;
    WriteMovie("big.dat", movie);
    ASSERT_EQ(m_movie.OpenByName("data/", "big"), 0);
    // The 600 x 300 picture is opened at 512 x 256, which keeps its 2 to 1 shape.
    EXPECT_EQ(m_movie.m_width, 512);
    EXPECT_EQ(m_movie.m_height, 256);
    m_movie.Play();
    m_movie.Update();

    Texture full(CMovie::kTextureSize, CMovie::kTextureSize, 32);
    EXPECT_EQ(m_movie.CopyFrame(full.target), 1);
    EXPECT_EQ(full.bytes[256 * full.target.pitch], kUntouched);

    // Targets smaller than the picture still accept the frame, but must not be written outside
    // their own rows. In the 32 bit one a row holds 33 * 4 = 132 bytes of texels and 4 of padding,
    // and byte 132 is the first of that padding.
    Texture small(40, 10, 16);
    EXPECT_EQ(m_movie.CopyFrame(small.target), 1);
    Texture small32(33, 7, 32, 33 * 4 + 4);
    EXPECT_EQ(m_movie.CopyFrame(small32.target), 1);
    EXPECT_EQ(small32.bytes[33 * 4], kUntouched);

    Texture wrongDepth(64, 64, 24);
    EXPECT_EQ(m_movie.CopyFrame(wrongDepth.target), 0);
    // 64 texels of 32 bits need 256 bytes a row, and a pitch of 128 cannot hold them, so the
    // target is refused.
    Texture shortPitch(64, 64, 32, 64 * 2);
    EXPECT_EQ(m_movie.CopyFrame(shortPitch.target), 0);
}

TEST_F(MovieTest, MissingMovieIsLoggedAndStaysStopped)
{
    testing::internal::CaptureStderr();
    EXPECT_NE(m_movie.OpenByName("./data/", "nothing"), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Error:Can't open [./data/movie/nothing.dat]"), std::string::npos) << log;
    // Play after a failed open must not start anything: there is no stream, so the movie stays
    // stopped at frame 0.
    m_movie.Play();
    m_movie.Update();
    EXPECT_TRUE(m_movie.IsStopped());
    EXPECT_EQ(m_movie.GetFrame(), 0);
    Texture texture(64, 64, 32);
    EXPECT_EQ(m_movie.CopyFrame(texture.target), 0);

    testing::internal::CaptureStderr();
    // The name ends in a slash, so no file name is left to open. The capture only keeps the
    // expected error out of the test output.
    EXPECT_NE(m_movie.OpenByName("./data/", "../movie/"), 0);
    testing::internal::GetCapturedStderr();
}

TEST_F(MovieTest, ReopeningReplacesTheMovie)
{
    WriteMovie("a.dat", TestMovie{});
    TestMovie other;
    other.width = 32;
    other.height = 16;
    other.frames = 2;
    WriteMovie("b.dat", other);
    ASSERT_EQ(m_movie.OpenByName("data", "a"), 0);
    m_movie.Play();
    m_movie.Update();
    // Two updates bring the first movie to frame 1, so the 0 read after the second open shows that
    // the position was reset.
    m_movie.Update();
    EXPECT_EQ(m_movie.GetFrame(), 1);
    ASSERT_EQ(m_movie.OpenByName("data", "b"), 0);
    EXPECT_TRUE(m_movie.IsStopped());
    EXPECT_EQ(m_movie.GetFrame(), 0);
    EXPECT_EQ(m_movie.m_width, 32);
    m_movie.Close();
    EXPECT_TRUE(m_movie.IsStopped());
    EXPECT_EQ(m_movie.m_width, 0);
}

} // namespace
