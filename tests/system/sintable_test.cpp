/*
 * Checks the sine and cosine tables, the function that turns an angle into an index, and the
 * lookups that join the two. The tables are globals filled by InitAngleTables, which has to run
 * before an entry is read.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "system/sintable.h"

namespace {

class AngleTables : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so a test run alone through a filter still finds
    // the tables filled.
    static void SetUpTestSuite() { InitAngleTables(); }
};

TEST_F(AngleTables, IndexIsTheNearestEntryAndAlwaysInRange)
{
    const float pi = 3.14159265f;
    const struct {
        float angle;
        int index;
    } cases[] = {
        {0.0f, 0},
        {0.0061f, 0},
        {0.0062f, 1},
        {pi / 2, 128},
        {pi, 256},
        {-pi / 2, 384},
        {2 * pi, 0},
        {10 * pi, 0},
        {-20 * pi, 0},
        {-63.0f, 499},
        {1e10f, 0},
        {-1e10f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AngleTableIndex(c.angle), c.index) << "angle " << c.angle;
    }
}

TEST_F(AngleTables, EachQuarterIsEvaluatedFromItsOwnArgument)
{
    EXPECT_EQ(SinTable[0], 0.0f);
    EXPECT_EQ(SinTable[128], 1.0f);
    EXPECT_EQ(CosTable[0], 1.0f);
    EXPECT_EQ(CosTable[256], -1.0f);
    // Not copied from a neighbouring quarter: the small cosine of the
    // rounded quarter turn, not an exact 0.
    EXPECT_EQ(CosTable[128], std::cos(1.5707965f));
    EXPECT_NE(CosTable[128], 0.0f);
    for (int k = 0; k < kAngleTableSize; ++k) {
        double angle = 2.0 * M_PI * k / kAngleTableSize;
        ASSERT_NEAR(SinTable[k], std::sin(angle), 2e-6) << k;
        ASSERT_NEAR(CosTable[k], std::cos(angle), 2e-6) << k;
    }
}

TEST_F(AngleTables, LookupsReadTheIndexedEntries)
{
    EXPECT_EQ(TableSin(3.14159265f / 2), 1.0f);
    EXPECT_EQ(TableCos(3.14159265f), -1.0f);
    EXPECT_EQ(TableSin(-63.0f), SinTable[499]);
    EXPECT_EQ(TableCos(-63.0f), CosTable[499]);
    // The nearest entry is at most half a step away, about 0.0061, and sine changes no faster than
    // its argument, so 0.007 covers the gap.
    EXPECT_NEAR(TableSin(1.0f), std::sin(1.0f), 0.007f);
}

} // namespace
