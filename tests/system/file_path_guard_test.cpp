#include "system/file_path_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fs/host_path.h"
#include "support/temp_root.h"

class FilePathGuardTest : public TempRootTest {
protected:
    void TearDown() override
    {
        SetDataRootWritable(false);
        TempRootTest::TearDown();
    }
};

TEST_F(FilePathGuardTest, ReadsStayUnderTheWorkingFolderOrTheUserFolder)
{
    const std::string user = HostUserDir();
    struct Case {
        std::string path;
        bool allowed;
    };
    const Case cases[] = {
        {"./data/cclm/a.bcc", true},
        {"data/x.bin", true},
        {user + "/savedata/SAV0001/SAVEDATA.DAT", true},
        {"./data/../../etc/passwd", false},
        {"data\\..\\..\\x", false},
        {"..", false},
        {"/etc/passwd", false},
        {user + "/../elsewhere/x", false},
        {user + "x/evil.bin", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsHostReadPathAllowed(c.path), c.allowed) << c.path;
    }
}

TEST_F(FilePathGuardTest, WritesGoToTheUserFolderOrInToolModeTheDataRoot)
{
    const std::string user = HostUserDir();
    EXPECT_TRUE(IsHostWritePathAllowed(user + "/config.bin"));
    EXPECT_FALSE(IsHostWritePathAllowed(user + "/../x"));
    EXPECT_FALSE(IsHostWritePathAllowed("./data/cclm/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("savedata/x"));
    EXPECT_FALSE(IsHostWritePathAllowed("/tmp/x"));

    SetDataRootWritable(true);
    EXPECT_TRUE(IsHostWritePathAllowed("./data/cclm/out.bcc"));
    EXPECT_TRUE(IsHostWritePathAllowed("DATA/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("data/../out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("database/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("out.bcc"));
}
