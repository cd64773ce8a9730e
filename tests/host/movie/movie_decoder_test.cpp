/*
 * Tests the movie decoder on small files that the tests write themselves, comparing decoded pixels
 * with the colour formula of the test movie. A decoder is opened with a maximum picture size, then
 * DecodeNext is called until it stops returning Frame; after a Frame, the pixels, pitch and frame
 * number describe the current picture. Lossless video must match exactly and compressed video
 * within a tolerance, while unreadable files are refused and damaged ones may end early.
 */
#include "host/movie/movie_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/movie_writer.h"
#include "support/temp_root.h"

namespace {

class MovieDecoderTest : public TempRootTest {
protected:
    std::string Write(const char* name, const TestMovie& movie)
    {
        std::string path = m_root + "/" + name;
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(WriteTestMovie(path, movie));
        return path;
    }

    static TestRgb PixelAt(const HostMovieDecoder& decoder, int x, int y)
    {
        // Rows are Pitch bytes apart and a pixel takes 4 bytes, in the order blue, green, red, so
        // the indexes are reversed.
        const uint8_t* p = decoder.Pixels() + y * decoder.Pitch() + x * 4;
        return {p[2], p[1], p[0]};
    }

    // Decodes every frame; checks the frame numbers count 0, 1, 2 ... and
    // calls `check` on each frame.
    template <typename Check> static int DecodeAll(HostMovieDecoder& decoder, Check check)
    {
        int frames = 0;
        HostMovieDecoder::Step step;
        while ((step = decoder.DecodeNext()) == HostMovieDecoder::Step::Frame) {
            EXPECT_EQ(decoder.FrameNumber(), frames);
            check(frames);
            ++frames;
        }
        EXPECT_EQ(step, HostMovieDecoder::Step::End);
        // The end must stay the end when the caller asks again.
        EXPECT_EQ(decoder.DecodeNext(), HostMovieDecoder::Step::End);
        return frames;
    }
};

void ExpectColour(TestRgb actual, TestRgb expected, int tolerance, int frame, int x, int y)
{
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << frame << " @" << x << "," << y;
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << frame << " @" << x << "," << y;
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << frame << " @" << x << "," << y;
}

TEST_F(MovieDecoderTest, LosslessFramesArriveExactlyAndInOrder)
{
    // 65 adds an odd width, where a row of 260 bytes may be padded; hence the pitch check is a
    // lower bound.
    for (int width : {64, 65}) {
        TestMovie movie;
        movie.width = width;
        movie.height = 47;
        auto decoder = HostMovieDecoder::Open(Write("lossless.mkv", movie), 512, 512);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->Width(), width);
        EXPECT_EQ(decoder->Height(), 47);
        EXPECT_NEAR(decoder->FrameSeconds(), 1.0 / 30, 1e-9);
        EXPECT_GE(decoder->Pitch(), width * 4);
        int frames = DecodeAll(*decoder, [&](int frame) {
            for (auto [x, y] :
                 {std::pair{0, 0}, {width - 1, 0}, {width / 2, 23}, {width - 1, 46}}) {
                ExpectColour(PixelAt(*decoder, x, y), TestMovieColour(frame, x, y), 0, frame, x, y);
            }
        });
        EXPECT_EQ(frames, 30);
    }
}

TEST_F(MovieDecoderTest, CompressedStreamDecodesCloseToTheSource)
{
    TestMovie movie;
    movie.codec = TestMovie::Codec::Mpeg4;
    movie.frames = 20;
    auto decoder = HostMovieDecoder::Open(Write("mpeg4.avi", movie), 512, 512);
    ASSERT_NE(decoder, nullptr);
    int frames = DecodeAll(*decoder, [&](int frame) {
        for (auto [x, y] : {std::pair{8, 8}, {40, 24}, {56, 40}}) {
            // Lossy coding shifts the colours, so each channel may be off by up to 12.
            ExpectColour(PixelAt(*decoder, x, y), TestMovieColour(frame, x, y), 12, frame, x, y);
        }
    });
    EXPECT_EQ(frames, 20);
}

TEST_F(MovieDecoderTest, LargePicturesAreScaledDownToFit)
{
    TestMovie movie;
    movie.width = 200;
    movie.height = 50;
    movie.frames = 2;
    // Fitting 200 by 50 into 100 by 100 halves both sides to keep the shape: 100 by 25.
    auto decoder = HostMovieDecoder::Open(Write("wide.mkv", movie), 100, 100);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->StreamWidth(), 200);
    EXPECT_EQ(decoder->Width(), 100);
    EXPECT_EQ(decoder->Height(), 25);
    ASSERT_EQ(decoder->DecodeNext(), HostMovieDecoder::Step::Frame);
    // Row 12 of 25 shows source rows 24 and 25 (blue 5 per row).
    TestRgb middle = PixelAt(*decoder, 50, 12);
    EXPECT_EQ(middle.r, 0);
    // Rows 24 and 25 have blue 120 and 125, so a mix of about 122 is within 8 of 120.
    EXPECT_NEAR(middle.b, 5 * 24, 8);
    TestRgb last = PixelAt(*decoder, 99, 24);
    EXPECT_NEAR(last.b, 5 * 48, 8);
}

TEST_F(MovieDecoderTest, UnreadableFilesAreRefused)
{
    TestMovie movie;
    std::string good = Write("good.mkv", movie);
    WriteFile("noise.dat", std::string(4096, '\x5a'));
    WriteFile("empty.dat", "");
    for (const char* name : {"missing.dat", "noise.dat", "empty.dat"}) {
        // Captured both to keep the output quiet and to check that the message names the file.
        testing::internal::CaptureStderr();
        EXPECT_EQ(HostMovieDecoder::Open(m_root + "/" + name, 512, 512), nullptr) << name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(name), std::string::npos);
    }
    // The file is good; the zero maximum width is what is refused.
    EXPECT_EQ(HostMovieDecoder::Open(good, 0, 512), nullptr);
}

TEST_F(MovieDecoderTest, TruncatedOrDamagedStreamsEndWithoutHarm)
{
    TestMovie movie;
    Write("good.mkv", movie);
    std::string bytes = ReadFile("good.mkv");
    std::string damaged = bytes;
    // Changes every seventh byte from one third on, so the start of the file stays intact.
    for (size_t i = bytes.size() / 3; i < bytes.size(); i += 7) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0xA5);
    }
    WriteFile("truncated.mkv", bytes.substr(0, bytes.size() / 2));
    WriteFile("damaged.mkv", damaged);
    for (const char* name : {"truncated.mkv", "damaged.mkv"}) {
        testing::internal::CaptureStderr();
        auto decoder = HostMovieDecoder::Open(m_root + "/" + name, 512, 512);
        // Open may refuse the file or return a decoder; a decoder must stop before the full 30
        // frames.
        if (decoder != nullptr) {
            int frames = 0;
            while (decoder->DecodeNext() == HostMovieDecoder::Step::Frame) {
                ++frames;
            }
            EXPECT_LT(frames, 30) << name;
        }
        // Ends the capture even though the text is not needed, as GoogleTest allows one stderr
        // capture at a time.
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
