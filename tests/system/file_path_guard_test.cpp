/*
 * Checks which host paths may be read or written and how "data/" paths are mapped to the data
 * root. Reads are confined to the data root and the user folder; writes go to the user folder, and
 * to the data root only while SetDataRootWritable is on. Root folder and write switch are global
 * settings.
 */
#include "system/file_path_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fs/host_path.h"
#include "support/temp_root.h"

class FilePathGuardTest : public TempRootTest {
protected:
    void TearDown() override
    {
        // Both settings outlive a test, so they go back to their defaults before the base class
        // cleans up.
        SetDataRootWritable(false);
        SetDataRootFolder(nullptr);
        TempRootTest::TearDown();
    }
};

TEST_F(FilePathGuardTest, ReadsStayUnderTheDataRootOrTheUserFolder)
{
    const std::string user = HostUserDir();
    struct Case {
        std::string path;
        bool allowed;
    };
    // "database/" begins with "data" and user + "x" begins with the user folder, so a plain prefix
    // comparison would let them in; the match has to end at a separator. Paths that climb out
    // through ".." are refused with either slash.
    const Case cases[] = {
        {"./data/cclm/a.bcc", true},
        {"data/x.bin", true},
        {"Data\\x.bin", true},
        {user + "/savedata/SAV0001/SAVEDATA.DAT", true},
        {"config.ini", false},
        {"./config.ini", false},
        {"database/x.bin", false},
        {"data", false},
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

TEST_F(FilePathGuardTest, DataPathsResolveAgainstTheDataRootThatIsSet)
{
    struct Case {
        const char* path;
        const char* resolved;
    };
    const Case byDefault[] = {
        {"data/map/a.it3", "./data/map/a.it3"},
        {"./data//map/a.it3", "./data/map/a.it3"},
        {"config.ini", "config.ini"},
        {"database/a", "database/a"},
        {"/data/a", "/data/a"},
    };
    for (const Case& c : byDefault) {
        EXPECT_EQ(ResolveDataRootPath(c.path), c.resolved) << c.path;
    }

    const std::string root = m_root + "/assets";
    SetDataRootFolder(root.c_str());
    // The folder was set without a closing slash; the stored form has one.
    EXPECT_EQ(GetDataRootFolder(), root + "/");
    // The "data" part is replaced by the new root, whatever its case or slashes, rather than
    // appended to it.
    EXPECT_EQ(ResolveDataRootPath("./DATA\\map/a.it3"), root + "/map/a.it3");
    EXPECT_EQ(ResolveDataRootPath("config.ini"), "config.ini");
    // Allowed because the path is judged by where it resolves, which is now under the new root.
    EXPECT_TRUE(IsHostReadPathAllowed("data/map/a.it3"));
    EXPECT_TRUE(IsHostReadPathAllowed(root + "/map/a.it3"));
    EXPECT_FALSE(IsHostReadPathAllowed(m_root + "/data/map/a.it3")) << "the old root is outside";
    EXPECT_FALSE(IsHostReadPathAllowed("map/a.it3"));
    SetDataRootWritable(true);
    EXPECT_TRUE(IsHostWritePathAllowed("data/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed(m_root + "/data/out.bcc"));

    // Null restores the default root.
    SetDataRootFolder(nullptr);
    EXPECT_EQ(GetDataRootFolder(), "./data/");
}

TEST_F(FilePathGuardTest, WritesGoToTheUserFolderOrInToolModeTheDataRoot)
{
    const std::string user = HostUserDir();
    EXPECT_TRUE(IsHostWritePathAllowed(user + "/config.bin"));
    EXPECT_FALSE(IsHostWritePathAllowed(user + "/../x"));
    EXPECT_FALSE(IsHostWritePathAllowed("./data/cclm/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("savedata/x"));
    EXPECT_FALSE(IsHostWritePathAllowed("/tmp/x"));

    // The same path was refused a few lines above. The switch opens the data root alone: climbing
    // out of it or naming a file beside it still fails.
    SetDataRootWritable(true);
    EXPECT_TRUE(IsHostWritePathAllowed("./data/cclm/out.bcc"));
    EXPECT_TRUE(IsHostWritePathAllowed("DATA/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("data/../out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("database/out.bcc"));
    EXPECT_FALSE(IsHostWritePathAllowed("out.bcc"));
}
