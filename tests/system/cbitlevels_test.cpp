/*
 * Compares the bit set's searches and tests with a std::set after every random step, then checks
 * the plain word functions on hand-made words, the last of which is only partly used.
 */
#include <gtest/gtest.h>

#include <set>

#include "system/bit_table.h"
#include "system/cbitlevels.h"

namespace {

// Random sets and clears over a range that spans all three levels, each
// search checked against a plain ordered set.
TEST(CBitLevels, SearchesAgreeWithAnOrderedSet)
{
    const uint32_t count = 64 * 64 * 3 + 17;
    CBitLevels bits;
    ASSERT_TRUE(bits.Init(count));
    std::set<uint32_t> reference;
    uint32_t state = 99;
    auto next = [&] {
        // A fixed seed repeats the same run each time; the low 8 bits are dropped because they
        // repeat soonest in such a generator.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    EXPECT_EQ(bits.NextFrom(0), -1);
    EXPECT_EQ(bits.PrevFrom(count - 1), -1);
    for (int step = 0; step < 4000; ++step) {
        // Mostly sparse, so that searches cross empty words and levels.
        uint32_t index = next() % count;
        if (reference.size() < 40 && next() % 2 == 0) {
            bits.Set(index);
            reference.insert(index);
        } else if (!reference.empty()) {
            // Picks the first member at or after the index, or the smallest one when there is
            // none, so the bit cleared is one that is set.
            auto it = reference.lower_bound(index);
            if (it == reference.end()) {
                it = reference.begin();
            }
            bits.Clear(*it);
            reference.erase(it);
        }
        uint32_t probe = next() % count;
        auto up = reference.lower_bound(probe);
        ASSERT_EQ(bits.NextFrom(probe), up == reference.end() ? -1 : int64_t{*up}) << probe;
        // The member before upper_bound is the largest one not above the probe, so a set probe
        // finds itself.
        auto down = reference.upper_bound(probe);
        ASSERT_EQ(bits.PrevFrom(probe), down == reference.begin() ? -1 : int64_t{*std::prev(down)})
            << probe;
        ASSERT_EQ(bits.Test(probe), reference.count(probe) == 1);
    }
    EXPECT_EQ(bits.NextFrom(count), -1);
}

TEST(BitTable, FirstClearWrapsAndSkipsBitsBeyondTheCount)
{
    uint64_t words[2] = {~uint64_t{0}, 0};
    const int32_t count = 70; // bits 64..69 in the second word
    EXPECT_EQ(BitFirstClearFrom(words, count, 10), 64);
    // Bits 70 to 127 are still clear but lie past the count, so the answer is -1.
    words[1] = 0x3F; // 64..69 all set
    EXPECT_EQ(BitFirstClearFrom(words, count, 10), -1);
    BitClear(words, 3);
    EXPECT_EQ(BitFirstClearFrom(words, count, 66), 3) << "wraps to the start";
    EXPECT_EQ(BitNextSet(words, count, 3), 4);
    EXPECT_EQ(BitPrevSet(words, count, 3), 2);
}

} // namespace
