/*
 * Runs ByteRanges through a table: each case lays down the held ranges, fills one more, and
 * compares the gaps passed to the callback and the ranges held afterwards.
 */
#include "host/device/byte_ranges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<size_t, size_t>>;

TEST(ByteRanges, FillsOnlyWhatIsNotHeldAndMergesWhatTouches)
{
    struct Case {
        Ranges held;
        std::pair<size_t, size_t> fill;
        Ranges filled;
        Ranges after;
    };
    // Ends are exclusive, so 10..20 and 20..30 touch and merge. An empty fill such as 15..15
    // reports nothing. Filling 3..22 over three ranges reports the gaps 5..10 and 15..20 in rising
    // order, then leaves one range, 0..25.
    const Case cases[] = {
        {{}, {10, 20}, {{10, 20}}, {{10, 20}}},
        {{{10, 20}}, {12, 18}, {}, {{10, 20}}},
        {{{10, 20}}, {5, 25}, {{5, 10}, {20, 25}}, {{5, 25}}},
        {{{10, 20}, {30, 40}}, {15, 35}, {{20, 30}}, {{10, 40}}},
        {{{10, 20}}, {20, 30}, {{20, 30}}, {{10, 30}}},
        {{{10, 20}}, {0, 10}, {{0, 10}}, {{0, 20}}},
        {{{10, 20}}, {30, 40}, {{30, 40}}, {{10, 20}, {30, 40}}},
        {{{30, 40}}, {0, 5}, {{0, 5}}, {{0, 5}, {30, 40}}},
        {{{0, 5}, {10, 15}, {20, 25}}, {3, 22}, {{5, 10}, {15, 20}}, {{0, 25}}},
        {{{10, 20}}, {15, 15}, {}, {{10, 20}}},
    };
    for (const Case& c : cases) {
        ByteRanges ranges;
        for (const auto& range : c.held) {
            ranges.Fill(range.first, range.second, [](size_t, size_t) {});
        }
        Ranges filled;
        ranges.Fill(c.fill.first, c.fill.second,
                    [&](size_t begin, size_t end) { filled.emplace_back(begin, end); });
        EXPECT_EQ(filled, c.filled) << c.fill.first << ".." << c.fill.second;
        EXPECT_EQ(ranges.Ranges(), c.after) << c.fill.first << ".." << c.fill.second;
    }
}

}  // namespace
