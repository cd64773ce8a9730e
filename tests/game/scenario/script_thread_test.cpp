/*
 * Checks the four-entry stack of a script thread, including a count out of range, and the counting
 * of front party members.
 */
#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "game/scenario/script_thread.h"
#include "support/null_global_fixture.h"

namespace {

TEST(ScriptStack, PushPopAndClear)
{
    ScriptStack stack{};
    stack.Clear();
    EXPECT_EQ(stack.m_btCount, 0);
    EXPECT_EQ(stack.m_anEntry[3], -1);
    EXPECT_EQ(stack.Pop(), -1) << "an empty stack pops -1";
    for (int32_t v : {10, 20, 30, 40, 50}) {
        stack.Push(v);
    }
    EXPECT_EQ(stack.m_btCount, 4) << "a fifth push is ignored";
    EXPECT_EQ(stack.Pop(), 40);
    EXPECT_EQ(stack.Pop(), 30);
    // The count is brought back to 4 before the pop, and 40 is still in the last slot because
    // popping does not erase it.
    stack.m_btCount = 200; // a damaged count
    EXPECT_EQ(stack.Pop(), 40);
    EXPECT_EQ(stack.m_btCount, 3);
}

using FrontMembers = NullGlobalTest;

TEST_F(FrontMembers, CountsPlayableEntriesAmongTheFirstFour)
{
    Make();
    // Only 0 and 1 count: 12 and 255 are passed over, and 3 stands fifth.
    const uint16_t party[8] = {0, 12, 1, 255, 3, 255, 255, 255};
    std::copy(std::begin(party), std::end(party), m_g->m_SaveData.m_Party);
    EXPECT_EQ(m_g->m_Script.GetFrontMemberNum(), 2);
}

} // namespace
