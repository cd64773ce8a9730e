#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/debug/heap_block_order.h"
#include "support/core_arena.h"
#include "support/log_lines.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

// The layout check on a small arena, the tag table of four packed blocks
// altered by hand to show a gap or a moved block.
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

    std::vector<int32_t> m_index;
};

// The compaction manager's table lies at the arena's top, apart from the
// blocks below: the free space between is no gap.
TEST_F(HeapCheckTest, PackedBlocksPrintNothing)
{
    EXPECT_EQ(Check(), "");
    void* top = CPU::NewBack(100, "top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Check(), "");
    CPU::Del(top);
}

TEST_F(HeapCheckTest, AHoleAmongTheTopBlocksIsReported)
{
    void* higher = CPU::NewBack(100, "higher");
    void* lower = CPU::NewBack(100, "lower");
    ASSERT_NE(higher, nullptr);
    ASSERT_NE(lower, nullptr);
    CPU::Del(higher);
    const std::string log = Check();
    EXPECT_EQ(CountOf(log, "DAN PEN"), 1u) << log;
    EXPECT_NE(log.find("\"sm_memcomp\""), std::string::npos) << log;
    CPU::Del(lower);
}

TEST_F(HeapCheckTest, AGapIsReportedOnceAtTheBlockAfterIt)
{
    // The first block ends 16 bytes earlier: the rest lie 16 bytes on.
    Size(0) -= 16;
    const std::string log = Check();
    EXPECT_EQ(CountOf(log, "DAN PEN"), 1u) << log;
    EXPECT_NE(log.find("[1] \"second\""), std::string::npos) << log;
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

TEST(HeapBlockOrder, BlocksSortByAddressAsUnsigned)
{
    const stBlockAddr low{0x10, 0};
    const stBlockAddr high{~uintptr_t{0} - 0xF, 1};
    EXPECT_EQ(CompareBlockAddr(&low, &high), -1);
    EXPECT_EQ(CompareBlockAddr(&high, &low), 1);
    EXPECT_EQ(CompareBlockAddr(&low, &low), 0);
}

} // namespace
