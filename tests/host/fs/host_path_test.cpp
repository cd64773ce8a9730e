/*
 * Tests file lookup that ignores letter case, atomic writes and the choice of the user folder,
 * inside a temporary root made by the fixture. The sync tests read back which paths were synced,
 * in order; taking that list also empties it, so they discard earlier entries first. A file's data
 * is synced before its rename and the folder after it, so a crash does not leave the new name on
 * unfinished data.
 */
#include "host/fs/host_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/fs/host_durable_writes.h"
#include "support/fsync_recorder.h"
#include "support/temp_root.h"

namespace {

// Reads from the current position in 256-byte pieces until fread returns 0; the caller still
// closes the file.
std::string ReadAll(FILE* file)
{
    std::string text;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace

class HostPathTest : public TempRootTest {};

TEST_F(HostPathTest, MixedCaseNameOpensLowerCaseFile)
{
    WriteFile("data/scena/a.bin", "lower");
    FILE* file = HostOpenFile("Data/Scena/A.BIN", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "lower");
    std::fclose(file);
}

TEST_F(HostPathTest, MixedCaseNameOpensFileInMixedCaseFolder)
{
    // The folder is mixed case on disk, so simply lower-casing the requested path would not find
    // it.
    WriteFile("data/Scena/a.bin", "mixed");
    FILE* file = HostOpenFile("Data/Scena/A.BIN", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "mixed");
    std::fclose(file);
}

TEST_F(HostPathTest, MissingFileIsNotFound)
{
    EXPECT_EQ(HostOpenFile("data/none.bin", "rb"), nullptr);
    // A missing folder in the middle gives an empty path, not the part that matched.
    EXPECT_TRUE(HostFindPath("data/none/x.bin").empty());
    EXPECT_FALSE(HostPathExists("data/none.bin"));
}

TEST_F(HostPathTest, WritingCreatesUnderTheMatchedFolder)
{
    WriteFile("data/Save/keep.txt", "");
    // The folder matches the existing Save; new.bin does not exist yet, so its name is used as
    // given.
    FILE* file = HostOpenFile("data/save/new.bin", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    EXPECT_EQ(ReadFile("data/Save/new.bin"), "x");
}

TEST_F(HostPathTest, AtomicWriteReplacesTheWholeFile)
{
    // Longer than the new text, so writing over the old bytes without truncation would leave a
    // tail.
    WriteFile("user/a.ini", "old contents that are longer");
    ASSERT_TRUE(HostWriteFileAtomic(m_userDir + "/a.ini", "new", 3));
    EXPECT_EQ(ReadFile("user/a.ini"), "new");
    EXPECT_FALSE(HostPathExists(m_userDir + "/a.ini.tmp"));
}

TEST_F(HostPathTest, AtomicWriteSyncsTheFileAndThenItsFolder)
{
    WriteFile("user/keep.txt", "");
    (void)TakeSyncedPaths();
    ASSERT_TRUE(HostWriteFileAtomic(m_userDir + "/b.ini", "data", 4));
    // Resolves symbolic links so that the folder compares equal to the recorded paths.
    const std::string folder = std::filesystem::canonical(m_userDir).string();
    const std::vector<std::string> synced = TakeSyncedPaths();
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced[0], folder + "/b.ini.tmp") << "the data, before the rename";
    EXPECT_EQ(synced[1], folder) << "the rename";
}

TEST_F(HostPathTest, DurableWritesSyncEachFileThenEachFolderOnce)
{
    WriteFile("user/keep.txt", "");
    const std::string user = std::filesystem::canonical(m_userDir).string();
    (void)TakeSyncedPaths();
    HostDurableWrites writes;
    // Makes two levels: user takes new, and new takes deep. Folder syncs wait until Finish.
    ASSERT_TRUE(writes.MakeDirs(m_userDir + "/new/deep"));
    ASSERT_TRUE(writes.WriteAtomic(m_userDir + "/new/deep/a.bin", "a", 1));
    ASSERT_TRUE(writes.WriteAtomic(m_userDir + "/new/deep/b.bin", "bb", 2));
    ASSERT_TRUE(writes.WriteAtomic(m_userDir + "/c.bin", "ccc", 3));
    EXPECT_EQ(TakeSyncedPaths(),
              std::vector<std::string>({user + "/new/deep/a.bin.tmp", user + "/new/deep/b.bin.tmp",
                                        user + "/c.bin.tmp"}))
        << "each file's data before its rename";
    EXPECT_EQ(ReadFile("user/new/deep/b.bin"), "bb");
    ASSERT_TRUE(writes.Finish());
    // user gained both new and c.bin yet is synced once; parents come before their children.
    EXPECT_EQ(TakeSyncedPaths(),
              std::vector<std::string>({user, user + "/new", user + "/new/deep"}))
        << "the folders that took a new folder or name, once each";
    ASSERT_TRUE(writes.Finish());
    EXPECT_TRUE(TakeSyncedPaths().empty()) << "nothing new to sync";
}

TEST_F(HostPathTest, UserDirFollowsTheEnvironment)
{
    EXPECT_EQ(HostUserDir(), m_userDir);

    ::unsetenv("VARNEL_USER_DIR");
    std::string xdg = m_root + "/xdg";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_EQ(HostUserDir(), xdg + "/varnel");
    // Nothing else in the test makes this folder, so HostUserDir must have created it.
    EXPECT_TRUE(HostPathExists(xdg + "/varnel"));
    ::unsetenv("XDG_DATA_HOME");
}

TEST(HostProgramDir, IsTheFolderOfTheTestProgram)
{
    std::string dir = HostProgramDir();
    ASSERT_FALSE(dir.empty());
    // No trailing slash, so a caller can append "/name".
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(HostPathExists(dir));
}
