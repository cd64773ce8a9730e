/*
 * Drives the file pool through the pack cache fixture: which entry a full pool gives up, how
 * entries are named, how one is lent to the file cache, and how files read ahead are treated.
 * Eviction goes by the time of last use, so the tests call Tick between steps to give each load or
 * use a stamp of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/pack_cache_fixture.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

class CFilePoolTest : public PackCacheTest {
protected:
    // Creates the file and returns the path to load it by. The pool finds the entry by its bare
    // name, so Face(0) is looked up as "f0.itp".
    std::string Face(int i)
    {
        std::string path = "face/f" + std::to_string(i) + ".itp";
        WriteDataFile(path, "face " + std::to_string(i));
        return "data/" + path;
    }
};

TEST_F(CFilePoolTest, FullPoolDropsTheLeastRecentlyUsed)
{
    // Fills all 84 entries, f0 to f83, from oldest to newest.
    for (int i = 0; i < CFilePool::kEntries; ++i) {
        ASSERT_EQ(Pool().Load(Face(i).c_str(), 0, 0), 1);
        Tick();
    }
    Pool().Get("f0.itp", nullptr); // f0 is used again: f1 is now the oldest
    Tick();
    ASSERT_EQ(Pool().Load(Face(84).c_str(), 0, 0), 1);
    EXPECT_GE(Pool().Find("f0.itp"), 0);
    EXPECT_LT(Pool().Find("f1.itp"), 0);
    EXPECT_GE(Pool().Find("f84.itp"), 0);
    EXPECT_EQ(Pool().CountFree(), 0);

    // A limit above the number of entries is cut to 84; a limit of 0 turns away both kinds of
    // load.
    Pool().SetLimit(100);
    EXPECT_EQ(Pool().GetLimit(), 84);
    Pool().SetLimit(0);
    EXPECT_EQ(Pool().Load(Face(90).c_str(), 0, 0), 0);
    EXPECT_EQ(Pool().LoadAsync(Face(90).c_str()), 0);
    EXPECT_EQ(Pool().Load("data/face/missing.itp", 0, 0), 0);
}

TEST_F(CFilePoolTest, KeysAreTheFileCacheNameKeys)
{
    WriteDataFile("a/portrait.itp", "A");
    WriteDataFile("b/portrait.itp", "B");
    WriteDataFile("a/portrait_long01.itp", "long 1");
    WriteDataFile("a/portrait_long02.itp", "long 2");
    ASSERT_EQ(Pool().Load("data/a/portrait.itp", 0, 0), 1);
    // Same file name in another folder: the folder is not part of the key, so no second entry is
    // taken. The two long names differ only near their end and still get one entry each.
    ASSERT_EQ(Pool().Load("data/b/portrait.itp", 0, 0), 1);
    EXPECT_EQ(Pool().CountFree(), CFilePool::kEntries - 1);
    ASSERT_EQ(Pool().Load("data/a/portrait_long01.itp", 0, 0), 1);
    ASSERT_EQ(Pool().Load("data/a/portrait_long02.itp", 0, 0), 1);
    EXPECT_EQ(Pool().CountFree(), CFilePool::kEntries - 3);

    EXPECT_TRUE(Pool().Use("portrait_long02.itp"));
    // While the entry is lent, the file cache serves it under its name from whatever folder is
    // asked for.
    EXPECT_EQ(ReadByName("data/zz/portrait_long02.itp"), "long 2");
    EXPECT_FALSE(Pool().Use("nothere.itp"));
    // Slot 0 lent by another holder: the pool cannot lend.
    Pool().ReleaseLent();
    ASSERT_EQ(ClaimFileCacheSlot("other.dat", 1, "x", 0), 0);
    EXPECT_FALSE(Pool().Use("portrait.itp"));
    Pool().ReleaseLent(); // the pool holds no lend: the other one stays
    EXPECT_EQ(ReadByName("other.dat"), "x");
    ReleaseFileCacheSlot(0);

    // Freeing the lent entry ends the lend.
    ASSERT_TRUE(Pool().Use("portrait.itp"));
    EXPECT_TRUE(Pool().Remove("data/q/portrait.itp"));
    EXPECT_EQ(Pool().GetLent(), -1);
    EXPECT_EQ(ReadByName("portrait.itp"), "<not found>");
}

TEST_F(CFilePoolTest, ReadAheadEntryIsEvictedAfterEveryStampedOne)
{
    Pool().SetLimit(3);
    Tick();
    // Read ahead and finished by one Step, but not used yet, so f0 carries no stamp.
    ASSERT_EQ(Pool().LoadAsync(Face(0).c_str()), 1);
    EXPECT_EQ(Pool().Step(), CFilePool::kDone);
    // f1 and f2 fill the pool to its limit of 3. Loading f3 then has to drop an entry, and takes
    // f1 although f0 was loaded earlier.
    for (int i = 1; i <= 3; ++i) {
        Tick();
        ASSERT_EQ(Pool().Load(Face(i).c_str(), 0, 0), 1);
    }
    EXPECT_GE(Pool().Find("f0.itp"), 0) << "pinned until used";
    EXPECT_LT(Pool().Find("f1.itp"), 0);
    Tick();
    // The first use gives f0 a stamp, newer than those of f2 and f3. From here it ages like the
    // others, so f4 drops f2 and f5 drops f3.
    Pool().Get("f0.itp", nullptr);
    Tick();
    ASSERT_EQ(Pool().Load(Face(4).c_str(), 0, 0), 1);
    EXPECT_LT(Pool().Find("f2.itp"), 0);
    Tick();
    ASSERT_EQ(Pool().Load(Face(5).c_str(), 0, 0), 1);
    EXPECT_LT(Pool().Find("f3.itp"), 0) << "f0 was used after f3 was loaded";
    EXPECT_GE(Pool().Find("f0.itp"), 0);
    // The answer 2 means that the file is already in the pool; 1 above meant that a read was
    // started.
    EXPECT_EQ(Pool().LoadAsync(Face(5).c_str()), 2);
}

} // namespace
