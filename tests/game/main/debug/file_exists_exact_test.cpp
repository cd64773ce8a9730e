/*
 * Checks that FileExistsExact compares the letter case of the last path part with the name on
 * disk, while the folders above may be spelled in another case. A file that is missing altogether
 * gives false too.
 */
#include <gtest/gtest.h>

#include "game/main/debug/cdebug.h"
#include "support/temp_root.h"

namespace {

using FileExistsExactTest = TempRootTest;

TEST_F(FileExistsExactTest, OnlyTheStoredSpellingOfTheFileNameCounts)
{
    WriteFile("data/chr/CH00010.itc", "x");
    WriteFile("data/chr/ch00020.itc", "x");
    // Folder and file share a name, so a search for the spelling anywhere in the path would
    // wrongly succeed.
    WriteFile("data/chr/ch00030.itc/ch00030.itc", "x");
    WriteFile("data/chr/X/X", "x");
    struct Case {
        const char* path;
        bool exact;
    };
    for (const Case c : {
             Case{"./data/chr/ch00010.itc", false},
             Case{"./data/chr/CH00010.itc", true},
             Case{"./data/chr/ch00020.itc", true},
             Case{"./data/CHR/ch00020.itc", true},
             Case{"./data/chr/ch00099.itc", false},
             // Only a folder of the path spells the stored name.
             Case{"./data/chr/ch00030.itc/CH00030.ITC", false},
             Case{"./data/chr/X/x", false},
         }) {
        EXPECT_EQ(CDebug::FileExistsExact(c.path), c.exact) << c.path;
    }
}

} // namespace
