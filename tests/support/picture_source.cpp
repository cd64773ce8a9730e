/*
 * Fills an RGB buffer from pixel coordinates plus seeded mt19937 noise, up to 7 in red and 2 in
 * blue, with sums wrapping at 256.
 */
#include "support/picture_source.h"

#include <random>

std::vector<uint8_t> GradientPicture(uint32_t width, uint32_t height, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> rgb(3ull * width * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgb[3ull * (y * width + x)];
            p[0] = static_cast<uint8_t>(x + rng() % 8);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = static_cast<uint8_t>((x ^ y) + rng() % 3);
        }
    }
    return rgb;
}
