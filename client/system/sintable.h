#pragma once

#include <cstdint>

// The fast sine and cosine of the whole program: two 512-entry tables, entry
// k about sin (cos) of 2 pi k / 512, filled once by InitAngleTables at device
// creation and read-only afterwards. A lookup before that reads zeros.
constexpr int kAngleTableSize = 512;

extern float SinTable[kAngleTableSize];
extern float CosTable[kAngleTableSize];

void InitAngleTables();

// Table index of an angle in radians: the nearest entry for any angle from
// about -20 pi up, computed in double precision from single-precision
// constants and truncated toward zero. An angle whose scaled value is out of
// the 32-bit range, or not a number, reads entry 0. Every user of the tables
// goes through this one formula.
inline int AngleTableIndex(float a)
{
    constexpr double kTwentyPi = static_cast<double>(62.831852f);
    constexpr double kHalfStep = static_cast<double>(0.006135f);
    constexpr double kStepsPerRadian = static_cast<double>(81.48733f);
    double scaled = (static_cast<double>(a) + kTwentyPi + kHalfStep) * kStepsPerRadian;
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) {
        return 0;
    }
    return static_cast<int>(static_cast<int32_t>(scaled) & (kAngleTableSize - 1));
}

inline float TableSin(float a)
{
    return SinTable[AngleTableIndex(a)];
}

inline float TableCos(float a)
{
    return CosTable[AngleTableIndex(a)];
}
