/*
 * Checks CDataPaths by itself, without a window. SetDataRoot and SetRoot store directories, and
 * MakeDataPath and MakeRootPath join names onto them in a shared ring of eight buffers. A result
 * stays valid only until eight more paths have been made. Input that is too long or has a bad
 * index is logged and refused, leaving the stored directories as they were.
 */
#include "platform/data_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "system/log_capture.h"

namespace {

class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override { m_paths.Init(); }
    CDataPaths m_paths{};
};

TEST_F(DataPathsTest, JoinsNamesOntoTheDataRootAndTheRoots)
{
    m_paths.SetDataRoot("./data/");
    m_paths.SetRoot("/save/", 1);
    EXPECT_STREQ(m_paths.MakeDataPath("text/t_name._dt"), "./data/text/t_name._dt");
    EXPECT_STREQ(m_paths.MakeRootPath("slot00", 1), "/save/slot00");
    EXPECT_STREQ(m_paths.MakeRootPath("x", 0), "/x") << "an unset root is empty";
}

TEST_F(DataPathsTest, OnlyOneTrailingSeparatorIsRemoved)
{
    // The empty string and the lone slash are the edge cases: the first has no last character to
    // look at, the second becomes empty.
    struct Case {
        const char* dir;
        const char* stored;
    } cases[] = {
        {"./data/", "./data"}, {"./data//", "./data/"}, {"./data", "./data"}, {"", ""}, {"/", ""}};
    for (const Case& c : cases) {
        m_paths.SetDataRoot(c.dir);
        EXPECT_STREQ(m_paths.m_szDataRoot, c.stored) << c.dir;
        m_paths.SetRoot(c.dir, 0);
        EXPECT_STREQ(m_paths.m_aszRoot[0], c.stored) << c.dir;
    }
}

TEST_F(DataPathsTest, NinthPathReusesTheFirstBuffer)
{
    m_paths.SetDataRoot("./data");
    char* first = m_paths.MakeDataPath("a0");
    // Seven root paths after one data path fill the ring, which shows that both kinds take their
    // buffers from the same place.
    for (int i = 1; i < 8; ++i) {
        EXPECT_NE(m_paths.MakeRootPath("b", 0), first) << "path " << i + 1;
    }
    char* ninth = m_paths.MakeDataPath("c8");
    EXPECT_EQ(ninth, first);
    EXPECT_STREQ(first, "./data/c8");
}

TEST_F(DataPathsTest, TooLongNamesAndDirectoriesAreRefused)
{
    m_paths.SetDataRoot("./data");
    std::string name(57, 'n'); // "./data/" + 57 = 64 characters: one too many
    CapturedOutput out = Capture([&] { EXPECT_STREQ(m_paths.MakeDataPath(name.c_str()), ""); });
    EXPECT_NE(out.log.find("too long"), std::string::npos) << out.log;
    // With 56 characters the path is 63 long, which leaves room for the terminator in 64 bytes.
    name.pop_back();
    EXPECT_EQ(std::string(m_paths.MakeDataPath(name.c_str())), "./data/" + name);

    std::string dir(64, 'd');
    out = Capture([&] { m_paths.SetDataRoot(dir.c_str()); });
    EXPECT_NE(out.log.find("too long"), std::string::npos);
    EXPECT_STREQ(m_paths.m_szDataRoot, "./data") << "the old root stays";
    // Still 64 characters, but the last is now a separator. It is accepted because the length is
    // judged after the separator is gone, leaving 63.
    dir.back() = '/';
    m_paths.SetDataRoot(dir.c_str());
    EXPECT_EQ(std::string(m_paths.m_szDataRoot), std::string(63, 'd'));

    // Only roots 0 and 1 exist; a name joined onto another index gives an empty string.
    out = Capture([&] { EXPECT_STREQ(m_paths.MakeRootPath("x", 2), ""); });
    EXPECT_NE(out.log.find("no root 2"), std::string::npos);
    // The refused index must not write over a neighbouring root.
    Capture([&] { m_paths.SetRoot("y", -1); });
    EXPECT_STREQ(m_paths.m_aszRoot[0], "");
}

} // namespace
