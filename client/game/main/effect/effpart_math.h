#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/system/crt_rand.h"

// Small conversions of effect part values read from files.

// The integer part of `value`, held to the 32-bit range (NaN gives 0), so a
// wild file value cannot overflow the conversion.
inline int32_t SaturateToInt(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483520.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// UV frames in one row of the texture for a frame width of `du`: at least
// one, also for frames wider than the texture.
inline int32_t UvFramesPerRow(float du)
{
    const int32_t c = SaturateToInt(1.0f / std::fabs(du));
    return c < 1 ? 1 : c;
}

// A colour held as bytes A, R, G, B in memory, as a 32-bit ARGB value.
inline uint32_t ArgbOf(uint32_t bytes)
{
    return (bytes & 0xFFu) << 24 | (bytes & 0xFF00u) << 8 | (bytes >> 8 & 0xFF00u) | bytes >> 24;
}

// One draw of the runtime generator in 0..1 in 256 steps.
inline float RandUnit()
{
    return static_cast<float>(CrtRand() & 255) / 255.0f;
}
