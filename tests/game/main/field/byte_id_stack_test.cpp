/*
 * Checks a four-entry stack of byte ids at its edges: pushing when full, popping when empty, and a
 * top index out of range.
 */
#include <gtest/gtest.h>

#include "game/main/field/byte_id_stack.h"

namespace {

TEST(ByteIdStack, PushesFourPopsBackwardsAndAnswersEmptyPastTheBottom)
{
    ByteIdStack stack;
    for (uint8_t id = 1; id <= 5; ++id) {
        PushByteIdStack(&stack, id);
    }
    // The fifth push is dropped, so 4 comes off first.
    EXPECT_EQ(stack.m_btTop, 4);
    for (uint8_t want : {4, 3, 2, 1, 255}) {
        EXPECT_EQ(PopByteIdStack(&stack), want);
    }
    EXPECT_EQ(stack.m_btTop, 0);
    // Popped entries keep their values until pushed over or cleared.
    EXPECT_EQ(stack.m_abEntry[3], 4);
    ClearByteIdStack(&stack);
    EXPECT_EQ(stack.m_abEntry[3], 255);
}

TEST(ByteIdStack, ADamagedTopPopsTheTopEntry)
{
    ByteIdStack stack;
    PushByteIdStack(&stack, 7);
    stack.m_abEntry[3] = 9;
    stack.m_btTop = 200;
    // A top of 200 is treated as 4: entry 3 is returned and the top becomes 3.
    EXPECT_EQ(PopByteIdStack(&stack), 9);
    EXPECT_EQ(stack.m_btTop, 3);
}

} // namespace
