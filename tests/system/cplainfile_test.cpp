/*
 * Checks that an open file has exactly one owner for its stream and its read window. Counting the
 * process's open descriptors shows whether streams are really closed, both when objects go out of
 * scope and when a move assignment replaces an open target. Moves must also carry over the name,
 * the length and the read position.
 */
#include "system/cplainfile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/file_system_test.h"
#include "support/open_descriptors.h"

using PlainFileTest = FileSystemTest;

TEST_F(PlainFileTest, GoingOutOfScopeClosesTheStreamAndFreesTheReadWindow)
{
    WriteFile("data/a.bin", "abcdef");
    const int before = OpenDescriptorCount();
    {
        // Holds kWindowCount windows at once, so a window that was not given back would leave the
        // later file without one.
        CPlainFile files[CPlainFile::kWindowCount];
        for (CPlainFile& file : files) {
            ASSERT_EQ(file.Open("data/a.bin", "rb", true), 1);
            EXPECT_TRUE(file.HasWindow());
        }
        EXPECT_EQ(OpenDescriptorCount(), before + CPlainFile::kWindowCount);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);

    CPlainFile next;
    ASSERT_EQ(next.Open("data/a.bin", "rb", true), 1);
    EXPECT_TRUE(next.HasWindow()) << "the windows of the destroyed files are free again";
}

TEST_F(PlainFileTest, AMoveHandsTheStreamOverAndTheSourceOwnsNothing)
{
    WriteFile("data/a.bin", "abcdef");
    WriteFile("data/b.bin", "xyz");
    char buffer[4] = {};

    CPlainFile first;
    ASSERT_EQ(first.Open("data/a.bin", "rb", true), 1);
    ASSERT_EQ(first.Read(buffer, 2), 2);
    CPlainFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(first.HasWindow());
    EXPECT_EQ(first.GetLength(), 0);
    EXPECT_EQ(first.Read(buffer, 2), 0);
    EXPECT_TRUE(second.HasWindow());
    EXPECT_STREQ(second.GetName(), "a.bin");
    EXPECT_EQ(second.Tell(), 2);

    CPlainFile third;
    ASSERT_EQ(third.Open("data/b.bin", "rb", false), 1);
    // Two streams are open at this point, one in second and one in third.
    const int before = OpenDescriptorCount();
    third = std::move(second);
    EXPECT_EQ(OpenDescriptorCount(), before - 1) << "the target's own stream is closed";
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(first.Close()) << "closing a moved-from file touches nothing";
    ASSERT_EQ(third.Read(buffer, 4), 4);
    // Two bytes were read before both moves, so reading resumes at the third.
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(third.GetLength(), 6);
}
