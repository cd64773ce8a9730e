/*
 * Pins the random generator to a fixed sequence for seed 1 and checks that the same seed replays
 * its first value and that results stay within 0 and kCrtRandMax.
 */
#include "host/system/crt_rand.h"

#include <gtest/gtest.h>

TEST(CrtRand, FollowsTheOriginalRuntimeSequence)
{
    CrtSrand(1);
    EXPECT_EQ(CrtRand(), 41);
    EXPECT_EQ(CrtRand(), 18467);
    EXPECT_EQ(CrtRand(), 6334);
    EXPECT_EQ(CrtRand(), 26500);
    EXPECT_EQ(CrtRand(), 19169);
}

TEST(CrtRand, ReseedingRestartsAndStaysInRange)
{
    CrtSrand(12345);
    int first = CrtRand();
    for (int i = 0; i < 10000; ++i) {
        int value = CrtRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kCrtRandMax);
    }
    CrtSrand(12345);
    EXPECT_EQ(CrtRand(), first);
}
