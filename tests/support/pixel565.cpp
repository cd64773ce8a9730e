/*
 * Compares a 565 pixel with an 8-bit colour channel by channel, either widened to 8 bits or in 565
 * steps.
 */
#include "support/pixel565.h"

#include <cstdlib>

bool Shows565(uint16_t pixel, uint32_t rgb, float scale)
{
    // Shifting leaves the low bits zero: full red, 31, widens to 248, which is 7 short of 255 and
    // within the 8 + 2 allowed.
    const int32_t got[3] = {(pixel >> 11) << 3, ((pixel >> 5) & 0x3F) << 2, (pixel & 0x1F) << 3};
    const int32_t step[3] = {8, 4, 8};
    for (int32_t i = 0; i < 3; ++i) {
        const auto want =
            static_cast<int32_t>(static_cast<float>((rgb >> (16 - 8 * i)) & 0xFF) * scale);
        if (std::abs(got[i] - want) > step[i] + 2) {
            return false;
        }
    }
    return true;
}

bool Within565(uint16_t pixel, uint32_t rgb, int32_t steps)
{
    const int32_t r = pixel >> 11;
    const int32_t g = (pixel >> 5) & 0x3F;
    const int32_t b = pixel & 0x1F;
    return std::abs(r - static_cast<int32_t>((rgb >> 16 & 0xFF) >> 3)) <= steps &&
           std::abs(g - static_cast<int32_t>((rgb >> 8 & 0xFF) >> 2)) <= steps &&
           std::abs(b - static_cast<int32_t>((rgb & 0xFF) >> 3)) <= steps;
}
