/*
 * Checks the play statistics: Record notes a spot, a size, an attribute and a flag in one call,
 * GetTotal sums the counters up to a ceiling, and Reset clears all but the flag bits. Each case
 * starts from a zeroed object.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/savedata/cplaystats.h"

namespace {

// Reset would not do for a clean start, since it keeps m_wBits.
CPlayStats Empty()
{
    CPlayStats stats;
    std::memset(&stats, 0, sizeof(stats));
    return stats;
}

TEST(PlayStats, LatestSpotsMoveDownOrStay)
{
    CPlayStats stats = Empty();
    const uint8_t start[4] = {3, 1, 2, 0};
    std::memcpy(stats.m_abLast, start, 4);
    // Spot 3 is already in front, so nothing moves. The new spot 5 pushes the others down and
    // drops the last, 0; spot 2 then moves from the end to the front without being listed twice.
    stats.Record(3, 0, 64, 0);
    EXPECT_EQ(std::memcmp(stats.m_abLast, start, 4), 0);
    stats.Record(5, 0, 64, 0);
    const uint8_t after[4] = {5, 3, 1, 2};
    EXPECT_EQ(std::memcmp(stats.m_abLast, after, 4), 0);
    stats.Record(2, 0, 64, 0);
    const uint8_t moved[4] = {2, 5, 3, 1};
    EXPECT_EQ(std::memcmp(stats.m_abLast, moved, 4), 0);
}

TEST(PlayStats, TotalStopsAt9999)
{
    const struct {
        uint16_t a;
        uint16_t b;
        uint16_t total;
    } cases[] = {{6000, 6000, 9999}, {9998, 1, 9999}, {9997, 1, 9998}, {9998, 0, 9998}};
    // 6000 + 6000 would be 12000 and is cut, while 9998 passes unchanged.
    for (const auto& c : cases) {
        CPlayStats stats = Empty();
        stats.m_awCount[0] = c.a;
        stats.m_awCount[49] = c.b;
        EXPECT_EQ(stats.GetTotal(), c.total) << c.a << " + " << c.b;
    }
}

TEST(PlayStats, RecordCountsSetsBitsAndResetKeepsTheFlags)
{
    CPlayStats stats = Empty();
    stats.m_awCount[7] = 0xFFFF;
    stats.Record(7, 30, 63, 33);
    stats.Record(50, 12, 64, 0);
    stats.Record(1, 40, 9, 4);
    EXPECT_EQ(stats.m_awCount[7], 0xFFFF) << "the counter saturates";
    EXPECT_EQ(stats.m_awCount[1], 1);
    EXPECT_EQ(stats.m_wLargest, 40);
    EXPECT_TRUE(stats.TestAttr(63));
    EXPECT_TRUE(stats.TestAttr(9));
    EXPECT_FALSE(stats.TestAttr(8));
    EXPECT_FALSE(stats.TestAttr(64));
    // Flag 33 becomes bit 1 and flag 4 is bit 4, together 0x12; the call with flag 0 leaves bit 0
    // clear.
    EXPECT_EQ(stats.m_wBits, 0x0012) << "flag bits are taken modulo 32";
    stats.Reset();
    EXPECT_EQ(stats.GetTotal(), 0);
    EXPECT_EQ(stats.m_wLargest, 0);
    EXPECT_FALSE(stats.TestAttr(63));
    EXPECT_EQ(stats.m_abLast[0], 0);
    EXPECT_EQ(stats.m_wBits, 0x0012);
}

} // namespace
