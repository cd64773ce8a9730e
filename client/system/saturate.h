#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// Float-to-integer conversions that are defined for every input. Values that
// come from saves, scripts and effect files can be huge, infinite or NaN, and
// a plain cast of those is undefined: these saturate at the target's range
// and turn NaN into 0. The fractional part is truncated, as a cast does.
template <std::signed_integral T>
constexpr T SaturateCast(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= lo) {
        return std::numeric_limits<T>::min();
    }
    if (value >= hi) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

inline int32_t SaturateToInt32(double value)
{
    return SaturateCast<int32_t>(value);
}

inline int16_t SaturateToInt16(double value)
{
    return SaturateCast<int16_t>(value);
}
