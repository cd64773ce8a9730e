#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/debug/heap_block_order.h"
#include "support/core_arena.h"
#include "support/log_lines.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// The layout check on a small arena: four blocks of 40 bytes from the
// arena's bottom, their tag-table entries altered by hand to show a gap or
// a block off its place.
class HeapCheckTest : public CoreArenaTest {
protected:
    void SetUp() override
    {
        CoreArenaTest::SetUp();
        for (const char* tag : {"first", "second", "third", "fourth"}) {
            int32_t index = -1;
            ASSERT_NE(CPU::New(40, tag, CPU::kPlaceGeneral, nullptr, 1, &index), nullptr);
            m_index.push_back(index);
        }
    }
    static std::string Check()
    {
        return Capture([] { CGlobal::CheckHeapLayout(); }).log;
    }
    void*& Address(int block) { return CPU::sm_tagptr[m_index[static_cast<size_t>(block)]]; }
    int32_t& Size(int block) { return CPU::sm_tagsize[m_index[static_cast<size_t>(block)]]; }
    // Every listed block from `from` on, the compaction manager's table at
    // the top included, `bytes` further.
    void Shift(int from, intptr_t bytes)
    {
        const uintptr_t first = reinterpret_cast<uintptr_t>(Address(from));
        for (void*& address : CPU::sm_tagptr) {
            if (address != nullptr && reinterpret_cast<uintptr_t>(address) >= first) {
                address = static_cast<uint8_t*>(address) + bytes;
            }
        }
    }

    std::vector<int32_t> m_index;
};

// Free space is the arena's, wherever it lies: between the bottom blocks
// and those from the top (the compaction manager's table is one), in a hole
// a freed block left at either end, and in the tail of a block the arena
// handed out whole because its remainder was too small to split.
TEST_F(HeapCheckTest, FreeSpaceOfTheArenaIsNoFault)
{
    EXPECT_EQ(Check(), "");
    void* higher = CPU::NewBack(100, "higher");
    void* lower = CPU::NewBack(100, "lower");
    ASSERT_NE(higher, nullptr);
    ASSERT_NE(lower, nullptr);
    CPU::Del(higher);
    CPU::Del(Address(1));
    m_index.erase(m_index.begin() + 1);
    EXPECT_EQ(Check(), "") << "holes at both ends";

    int32_t whole = -1;
    ASSERT_NE(CPU::New(24, "whole", CPU::kPlaceGeneral, nullptr, 1, &whole), nullptr);
    ASSERT_EQ(CPU::sm_tagptr[whole], static_cast<uint8_t*>(Address(0)) + 48 + 32)
        << "the hole of the freed block, taken whole";
    EXPECT_EQ(Check(), "") << "a 48-byte block holding 24 bytes";
    CPU::Del(lower);
}

TEST_F(HeapCheckTest, AGapIsReportedOnceAtTheBlockAfterIt)
{
    Shift(1, 16);
    const std::string log = Check();
    EXPECT_EQ(CountOf(log, "DAN PEN"), 1u) << log;
    EXPECT_NE(log.find("[1] \"second\""), std::string::npos) << log;
    Shift(1, -16);
}

TEST_F(HeapCheckTest, AMovedBlockIsReportedWithTheBlockAfterIt)
{
    const uintptr_t second = reinterpret_cast<uintptr_t>(Address(1));
    Address(1) = reinterpret_cast<void*>(second + 16);
    const std::string log = Check();
    EXPECT_EQ(CountOf(log, "DAN PEN"), 2u) << log;
    EXPECT_NE(log.find("[1] \"second\""), std::string::npos) << log;
    EXPECT_NE(log.find("[2] \"third\""), std::string::npos) << log;
    Address(1) = reinterpret_cast<void*>(second);
}

// A block whose recorded size runs into the next, and two entries for one
// place: the second in address order is reported against the end of the
// first, the one after them against the end of the second.
TEST_F(HeapCheckTest, OverlapsAreReported)
{
    Size(0) += 64;
    std::string log = Check();
    EXPECT_EQ(CountOf(log, "DAN PEN"), 1u) << log;
    EXPECT_NE(log.find("[1] \"second\""), std::string::npos) << log;
    Size(0) -= 64;

    void* third = Address(2);
    Address(2) = Address(1);
    log = Check();
    char expected[64];
    std::snprintf(expected, sizeof(expected), " != 0x%016" PRIXPTR "\n",
                  reinterpret_cast<uintptr_t>(third));
    EXPECT_EQ(CountOf(log, "DAN PEN"), 2u) << log;
    EXPECT_NE(log.find("[2] \""), std::string::npos) << log;
    EXPECT_NE(log.find(expected), std::string::npos) << "the end of the first of the two\n" << log;
    Address(2) = third;
}

TEST(HeapBlockOrder, BlocksSortByAddressAsUnsigned)
{
    const stBlockAddr low{0x10, 0};
    const stBlockAddr high{~uintptr_t{0} - 0xF, 1};
    EXPECT_EQ(CompareBlockAddr(&low, &high), -1);
    EXPECT_EQ(CompareBlockAddr(&high, &low), 1);
    EXPECT_EQ(CompareBlockAddr(&low, &low), 0);
}

} // namespace
