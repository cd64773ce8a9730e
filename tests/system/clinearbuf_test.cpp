/*
 * Checks a buffer that hands out memory front to back and takes it back only as a whole, by Rewind
 * or Release. It either gets its memory from the shared heap, whose free size shows whether
 * Release returned it, or works inside memory given by the caller, which it never gives to the
 * heap.
 */
#include <gtest/gtest.h>

#include "support/core_arena.h"
#include "system/clinearbuf.h"
#include "system/cpu.h"

namespace {

using CLinearBufTest = CoreArenaTest;

TEST_F(CLinearBufTest, TakesInOrderUntilFullAndRewinds)
{
    int32_t freeBefore = CPU::sm_heap.m_freesize;
    CLinearBuf buf;
    EXPECT_EQ(buf.Init(256), 0);
    ASSERT_NE(buf.m_base, nullptr);
    EXPECT_EQ(buf.m_extern, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buf.m_base) % 16, 0u);

    EXPECT_EQ(buf.Take(0), nullptr);
    EXPECT_EQ(buf.Take(-4), nullptr);
    // 100 + 60 + 96 uses up the 256 bytes exactly. The refused request for 97 in between must not
    // change the rest.
    EXPECT_EQ(buf.Take(100), buf.m_base);
    EXPECT_EQ(buf.Take(60), buf.m_base + 100);
    EXPECT_EQ(buf.Take(97), nullptr) << "only 96 left";
    EXPECT_EQ(buf.Take(96), buf.m_base + 160);
    EXPECT_EQ(buf.m_rest, 0);
    EXPECT_EQ(buf.Take(1), nullptr);

    buf.Rewind();
    // Rewind notes how much was left before it starts over: 0 after the full buffer, then 256 - 16
    // = 240.
    EXPECT_EQ(buf.m_lastrest, 0);
    EXPECT_EQ(buf.Take(16), buf.m_base);
    buf.Rewind();
    EXPECT_EQ(buf.m_lastrest, 240);

    buf.Release();
    EXPECT_EQ(buf.Take(16), nullptr) << "nothing is handed out after Release";
    EXPECT_EQ(CPU::sm_heap.m_freesize, freeBefore);
}

TEST_F(CLinearBufTest, GivenMemoryIsUsedFromItsFirstAlignedByteAndKept)
{
    alignas(16) static uint8_t memory[128];
    CLinearBuf buf;
    buf.Init(120, memory + 3);
    EXPECT_EQ(buf.m_extern, 1);
    EXPECT_EQ(buf.m_base, memory + 16);
    EXPECT_EQ(buf.m_size, 107) << "the 13 bytes in front of the aligned start are lost";
    EXPECT_EQ(buf.Take(108), nullptr);
    EXPECT_EQ(buf.Take(107), memory + 16);
    int32_t freeBefore = CPU::sm_heap.m_freesize;
    buf.Release();
    EXPECT_EQ(CPU::sm_heap.m_freesize, freeBefore);
}

} // namespace
