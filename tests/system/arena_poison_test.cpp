#include <gtest/gtest.h>

#include <cstdint>

#include "support/core_arena.h"
#include "system/arena_poison.h"
#include "system/cpu.h"

namespace {

// Under AddressSanitizer the arena's headers and free space are
// unaddressable: a byte written past a block lands on the next header, a
// freed block's bytes lie in free space.
class ArenaPoisonDeathTest : public CoreArenaTest {
protected:
    void SetUp() override
    {
#if !defined(VARNEL_ARENA_POISON)
        GTEST_SKIP() << "the arena poisons its memory only under AddressSanitizer";
#endif
        CoreArenaTest::SetUp();
    }
};

void Poke(void* p, int32_t at)
{
    static_cast<volatile uint8_t*>(p)[at] = 1;
}

TEST_F(ArenaPoisonDeathTest, OverrunsAndFreedBlocksAreReported)
{
    auto* block = static_cast<uint8_t*>(CPU::New(48, "block"));
    void* above = CPU::New(16, "above");
    ASSERT_NE(block, nullptr);
    for (int32_t i = 0; i < 48; ++i) {
        Poke(block, i);
    }
    EXPECT_DEATH(Poke(block, 48), "use-after-poison");
    EXPECT_DEATH(Poke(above, -1), "use-after-poison");
    CPU::Del(block);
    EXPECT_DEATH(Poke(block, 0), "use-after-poison");
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
}

TEST_F(ArenaPoisonDeathTest, MovedBlocksOpenTheirNewPlaceAndCloseTheOld)
{
    // One block is copied into the lowest hole; the other, larger than the
    // free space below it, slides down into it. Each payload opens at its
    // new place; the top of the old place of the slid block is free again.
    void* hole = CPU::New(256, "hole");
    uint8_t* taken = nullptr;
    ASSERT_NE(CPU::NewMovable(&taken, 128, "taken"), nullptr);
    void* gap = CPU::New(32, "gap");
    uint8_t* slid = nullptr;
    ASSERT_NE(CPU::NewMovable(&slid, 512, "slid"), nullptr);
    void* guard = CPU::New(16, "guard");
    uint8_t* const takenFrom = taken;
    uint8_t* const slidFrom = slid;
    CPU::Del(hole);
    CPU::Del(gap);
    ASSERT_EQ(CPU::Compaction(1), 1);
    ASSERT_NE(taken, takenFrom);
    ASSERT_NE(slid, slidFrom);
    for (int32_t i = 0; i < 128; ++i) {
        Poke(taken, i);
    }
    for (int32_t i = 0; i < 512; ++i) {
        Poke(slid, i);
    }
    EXPECT_DEATH(Poke(taken, 128), "use-after-poison");
    EXPECT_DEATH(Poke(slid, 512), "use-after-poison");
    EXPECT_DEATH(Poke(slidFrom, 511), "use-after-poison");
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
    (void)guard;
}

} // namespace
