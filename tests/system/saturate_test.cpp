/*
 * Runs one table of doubles through both saturating conversions, so each row shows where the
 * 32-bit and 16-bit results part.
 */
#include "system/saturate.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Saturate, OutOfRangeValuesStopAtTheTargetsEndsAndNanIsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double value;
        int32_t as32;
        int16_t as16;
    };
    // Fractions are cut toward zero, so 1.9 gives 1 and -1.9 gives -1. -40000.0 fits 32 bits but
    // stops at -32768 in 16.
    const Row rows[] = {
        {0.0, 0, 0},
        {1.9, 1, 1},
        {-1.9, -1, -1},
        {32767.5, 32767, 32767},
        {-40000.0, -40000, -32768},
        {2147483647.0, 2147483647, 32767},
        {4e9, 2147483647, 32767},
        {-4e9, INT32_MIN, -32768},
        {inf, 2147483647, 32767},
        {-inf, INT32_MIN, -32768},
        {nan, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SaturateToInt32(row.value), row.as32) << row.value;
        EXPECT_EQ(SaturateToInt16(row.value), row.as16) << row.value;
    }
}
