/*
 * Checks that AsyncRead finishes a read and calls back before it returns, and that ReadAhead
 * reports on a file without handing over data. Record appends each callback's arguments to one
 * global list, which SetUp empties before each test, so the checks can count calls and compare
 * them by position.
 */
#include "system/async_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_system_test.h"

namespace {

struct Completion {
    int ok;
    int bytes;
    int id;
    void* user;
};

std::vector<Completion> g_completions;

int Record(int ok, int bytes, int id, void* user)
{
    g_completions.push_back({ok, bytes, id, user});
    return 0;
}

} // namespace

class AsyncReadTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        g_completions.clear();
    }
};

TEST_F(AsyncReadTest, CompletesInsideTheCall)
{
    WriteFile("data/a.bin", "twelve bytes");
    char buffer[64] = {};
    int32_t status = 0;
    int user = 5;
    int id = AsyncRead("data/a.bin", buffer, sizeof(buffer), &status, Record, &user);
    ASSERT_EQ(g_completions.size(), 1u);
    EXPECT_EQ(g_completions[0].ok, 1);
    EXPECT_EQ(g_completions[0].bytes, 12);
    EXPECT_EQ(g_completions[0].id, id);
    EXPECT_EQ(g_completions[0].user, &user);
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(buffer, "twelve bytes");

    // A missing file still calls back and still takes an id; the failure shows in ok 0 and status
    // -1.
    id = AsyncRead("data/missing.bin", buffer, sizeof(buffer), &status, Record, nullptr);
    ASSERT_EQ(g_completions.size(), 2u);
    EXPECT_EQ(g_completions[1].ok, 0);
    EXPECT_EQ(g_completions[1].bytes, 0);
    EXPECT_EQ(g_completions[1].id, id);
    EXPECT_EQ(status, -1);
}

TEST_F(AsyncReadTest, ReadIdsWrapAfter1024)
{
    int first = AsyncRead("data/none", nullptr, 0, nullptr, nullptr, nullptr);
    // Both functions draw ids from one sequence: the first read and 1023 read-aheads use up all
    // 1024, so the next read gets the first id again.
    for (int i = 1; i < kAsyncReadIds; ++i) {
        EXPECT_EQ(ReadAhead("data/none", 0, nullptr, nullptr), 1);
    }
    EXPECT_EQ(AsyncRead("data/none", nullptr, 0, nullptr, nullptr, nullptr), first);
}

TEST_F(AsyncReadTest, ReadAheadOnlyTestsTheFile)
{
    WriteFile("data/a.bin", "abc");
    EXPECT_EQ(ReadAhead("data/a.bin", 4096, nullptr, nullptr), 1);
    EXPECT_TRUE(g_completions.empty());
    EXPECT_EQ(ReadAhead("data/a.bin", 4096, Record, nullptr), 1);
    EXPECT_EQ(ReadAhead("data/missing.bin", 300, Record, nullptr), 1);
    ASSERT_EQ(g_completions.size(), 2u);
    EXPECT_EQ(g_completions[0].ok, 1);
    // The size asked for comes back, not the file's 3 bytes, and a missing file differs only in
    // ok.
    EXPECT_EQ(g_completions[0].bytes, 4096);
    EXPECT_EQ(g_completions[1].ok, 0);
    EXPECT_EQ(g_completions[1].bytes, 300);
    EXPECT_EQ(g_completions[1].id, (g_completions[0].id + 1) % kAsyncReadIds);
}
