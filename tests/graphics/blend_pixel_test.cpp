/*
 * Blends one colour into one pixel of a 32-bit, 1555 or 565 buffer and compares the stored bits.
 * Screen supplies the buffer; its rows are 512 pixels apart although 480 are visible, so an
 * address worked out from the visible width would miss the pixel checked. The functions answer 1
 * for a pixel written and 0 for one refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/blend_pixel.h"

namespace {

// A 480 x 272 buffer with rows padded past the screen width.
template <class T> struct Screen {
    static constexpr int32_t kPitch = 512 * static_cast<int32_t>(sizeof(T));
    std::vector<T> pixels = std::vector<T>(512 * 272, 0);

    T& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * 512 + x]; }
};

TEST(BlendPixel, EachFieldMovesTowardTheNewColourByTheWeight)
{
    Screen<uint32_t> screen32;
    // The last visible pixel, at index 271 * 512 + 479 = 139231.
    screen32.At(479, 271) = 0xAA102030;
    EXPECT_EQ(BlendPixel32(screen32.pixels.data(), 479, 271, Screen<uint32_t>::kPitch, 0xF0, 0x00,
                           0x81, 0.5f),
              1);
    // (16 + 240) / 2, 32 / 2, (48 + 129) / 2 truncated; the top byte stays.
    EXPECT_EQ(screen32.At(479, 271), 0xAA801058u);

    Screen<uint16_t> screen1555;
    screen1555.At(3, 2) = 0x8000 | 4 << 10 | 8 << 5 | 31;
    EXPECT_EQ(BlendPixel1555(screen1555.pixels.data(), 3, 2, Screen<uint16_t>::kPitch, 0xFF, 0x00,
                             0x00, 0.25f),
              1);
    // Red 0.75 x 4 + 0.25 x 31 = 10.75, green 6, blue 23.25.
    EXPECT_EQ(screen1555.At(3, 2), 0x8000 | 10 << 10 | 6 << 5 | 23);

    Screen<uint16_t> screen565;
    screen565.At(0, 0) = 0;
    EXPECT_EQ(BlendPixel565(screen565.pixels.data(), 0, 0, Screen<uint16_t>::kPitch, 0xFF, 0xFF,
                            0xFF, 1.0f),
              1);
    // At full weight the old value drops out and each field reaches its maximum: 31, 63 and 31.
    EXPECT_EQ(screen565.At(0, 0), 0xFFFF) << "six bits of green";
}

TEST(BlendPixel, PixelsOutsideTheScreenAreLeftAlone)
{
    Screen<uint32_t> screen;
    const std::vector<uint32_t> before = screen.pixels;
    // One step past each edge. Column 480 still lies inside the padded row, so a stray write there
    // would show in the comparison at the end.
    const int32_t outside[4][2] = {{480, 0}, {-1, 0}, {0, 272}, {0, -1}};
    for (const auto& at : outside) {
        EXPECT_EQ(BlendPixel32(screen.pixels.data(), at[0], at[1], Screen<uint32_t>::kPitch, 255,
                               255, 255, 1.0f),
                  0);
        // The 32-bit buffer serves the 16-bit formats too, since the position must be refused
        // before a pixel is touched.
        EXPECT_EQ(BlendPixel1555(screen.pixels.data(), at[0], at[1], Screen<uint32_t>::kPitch,
                                 255, 255, 255, 1.0f),
                  0);
        EXPECT_EQ(BlendPixel565(screen.pixels.data(), at[0], at[1], Screen<uint32_t>::kPitch, 255,
                                255, 255, 1.0f),
                  0);
    }
    EXPECT_EQ(screen.pixels, before);
}

} // namespace
