/*
 * Builds small disc images, mounts them and checks lookup, refusal of damaged indexes and the
 * simulated seek times. An image is an index plus a data file; paths are looked up from the folder
 * that holds the index, so "game/data.lst" serves names under "game/". The mount, the loaded index
 * and the simulation switch are global state, which is why tests release the image or turn the
 * simulation off again. The seek tests replace the clock and the sleep call, so waits are recorded
 * as numbers and no time passes.
 */
#include "system/disc_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/cclm_builder.h"
#include "support/disc_image_builder.h"
#include "support/file_system_test.h"
#include "system/csafefile.h"

class DiscImageTest : public FileSystemTest {
protected:
    void Mount(const DiscImageBuilder& builder, const std::string& folder = "game")
    {
        // A failed ASSERT in this helper ends only the helper; the calling test runs on without a
        // mounted image.
        DiscImageBuilder::Image image = builder.Build();
        WriteFile(folder + "/data.lst", image.index);
        WriteFile(folder + "/data.psa", image.data);
        ASSERT_EQ(MountDiscImage((folder + "/data.lst").c_str(), (folder + "/data.psa").c_str()),
                  1);
    }
};

TEST_F(DiscImageTest, WalksFoldersFromTheIndexFolder)
{
    DiscImageBuilder builder;
    // big.bcc is longer than two 2,048-byte sectors, so reading it back crosses sector borders.
    // The 1234 fixes the start sector of sysonmem.bcc, which the lookup below must report.
    builder.File("data/cclm/map/big.bcc", std::string(5000, 'm'))
        .File("data/cclm/system/sysonmem.bcc", "resident", 1234)
        .File("data/cclm/system/sysstart.dat", "start")
        .File("data/text/t_item._dt", "items")
        .File("top.bin", "top");
    Mount(builder);

    uint32_t sector = 0;
    uint32_t size = 0;
    ASSERT_EQ(FindDiscImageFile("game/data/cclm/system/sysonmem.bcc", &sector, &size), 1);
    EXPECT_EQ(sector, 1234u);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(FindDiscImageFile("game/data/text/t_item._dt", nullptr, &size), 1);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(FindDiscImageFile("game/top.bin", nullptr, nullptr), 1);

    const char* absent[] = {
        "game/data/cclm/system/sysonmem.mcc",  // extension not in the table
        "game/data/cclm/system/sysonmem.bcc2", // extension longer than 3
        "game/data/cclm/system/sysonmem",      // no extension
        "game/data/cclm/sysonmem.bcc",         // wrong folder
        "game/data/cclm/system/sysonmem1.bcc", // name longer than 8
        "game/data/cclm.bcc",                  // a folder is no file
        "game/data/cclm/system/SysOnMem.bcc",  // names compare byte for byte
        "game",                                // shorter than the index folder
    };
    for (const char* path : absent) {
        EXPECT_EQ(FindDiscImageFile(path, nullptr, nullptr), 0) << path;
    }
    EXPECT_EQ(ReadByName("game/data/cclm/system/sysstart.dat"), "start");
    EXPECT_EQ(ReadByName("game/data/cclm/map/big.bcc"), std::string(5000, 'm'));
}

TEST_F(DiscImageTest, MountNeedsBothFiles)
{
    DiscImageBuilder::Image image = DiscImageBuilder().File("a.bin", "a").Build();
    WriteFile("img/data.lst", image.index);
    WriteFile("data.lst", image.index);
    EXPECT_EQ(MountDiscImage("img/missing.lst", "img/data.psa"), 0);
    EXPECT_EQ(MountDiscImage("data.lst", "data.psa"), 0) << "an index path needs a folder";
    // The index exists here but the data file does not. The mount fails, yet the index stays
    // loaded, and that is enough for lookups once the simulation is on.
    EXPECT_EQ(MountDiscImage("img/data.lst", "img/data.psa"), 0);
    EXPECT_FALSE(IsDiscImageMounted());
    EXPECT_TRUE(IsDiscIndexLoaded());
    EXPECT_EQ(FindDiscImageFile("img/a.bin", nullptr, nullptr), 0) << "only mounted or simulating";
    SetSeekSimulate(true);
    EXPECT_EQ(FindDiscImageFile("img/a.bin", nullptr, nullptr), 1);
    SetSeekSimulate(false);
}

TEST_F(DiscImageTest, CorruptIndexesAreRefused)
{
    DiscImageBuilder builder;
    builder.File("d1/a.bin", "a").File("d2/b.bin", "b").File("d2/c.bin", "c");
    const DiscImageBuilder::Image good = builder.Build();
    // Records: 0 root, 1 d1, 2 a, 3 d2, 4 b, 5 c.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        // Damage to the length or root size is refused at the mount. Damage inside the records
        // still mounts and must be caught by the lookup, so c.bin is not found in either case.
        bool mounts;
    };
    const Case cases[] = {
        {"shorter than its length word states", [](std::string& x) { x.resize(x.size() - 1); },
         false},
        {"too short for a root", [](std::string& x) { PutLE32(x, 0, 100); }, false},
        {"length word only", [](std::string& x) { x.resize(4); }, false},
        {"root spans more records than there are",
         [](std::string& x) { PutLE32(x, DiscImageBuilder::RecordWordAt(0, 2), 7); }, true},
        {"folder spans past its parent",
         [](std::string& x) { PutLE32(x, DiscImageBuilder::RecordWordAt(1, 2), 0xFFFFFFFFu); },
         true},
        {"folder spans nothing",
         [](std::string& x) { PutLE32(x, DiscImageBuilder::RecordWordAt(3, 2), 0); }, true},
        {"file past the end of the data",
         [](std::string& x) {
             // Fills the low 24 bits of the last file's word, a span of 16,777,215 that the three
             // one-byte files come nowhere near.
             PutLE32(x, DiscImageBuilder::RecordWordAt(5, 3), (2u << 24) | 0xFFFFFFu);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so faults do not add up from one case to the next.
        std::string index = good.index;
        c.damage(index);
        WriteFile("img/data.lst", index);
        WriteFile("img/data.psa", good.data);
        EXPECT_EQ(MountDiscImage("img/data.lst", "img/data.psa"), c.mounts ? 1 : 0) << c.what;
        EXPECT_EQ(ReadByName("img/d2/c.bin"), "<not found>") << c.what;
        ReleaseDiscImage();
    }
}

// The simulated drive, on a clock the test moves; sleeps are recorded.
class SeekSimulationTest : public DiscImageTest {
protected:
    void SetUp() override
    {
        DiscImageTest::SetUp();
        s_now = 0;
        s_sleeps.clear();
        // Neither lambda captures anything; they reach the clock and the list through static
        // members. Statics outlive a test, hence the resets above.
        SetSeekSimulateClock([] { return s_now; }, [](uint32_t ms) { s_sleeps.push_back(ms); });
        SetSeekSimulate(true);
    }

    // A read of one sector at `sector`; answers the wait it caused (0 none).
    static uint32_t ReadAt(int64_t sector)
    {
        int64_t position = sector * kDiscSectorSize;
        size_t before = s_sleeps.size();
        SeekSimulateRead(position, position, 2048, "test");
        // Comparing the count first keeps an earlier read's wait from being returned for a read
        // that did not sleep.
        return s_sleeps.size() > before ? s_sleeps.back() : 0;
    }

    static inline uint32_t s_now = 0;
    static inline std::vector<uint32_t> s_sleeps;
};

TEST_F(SeekSimulationTest, WaitsForHeadMovesAndIdleDrives)
{
    s_now = 7000;
    EXPECT_GE(ReadAt(0), 450u) << "the first read after a long idle time";
    s_now += 1000;
    // After one sector read at 0 the head stands at 1. The wait is 450 + 2000 * 1850 / 442560 =
    // 450 + 8, the fraction dropped.
    EXPECT_EQ(ReadAt(2001), 458u) << "2,000 sectors from the last read";
    s_now += 1000;
    EXPECT_EQ(ReadAt(4001), 0u) << "1,999 sectors: no seek";
    s_now += 1000;
    // The head is at 4002, so the move of 280,998 sectors costs 450 + 1174 = 1624 ms.
    EXPECT_EQ(ReadAt(285000), 450u + (285000 - 4002) * 1850 / 442560);
    s_now += 1000;
    // The fold is 2 * 442,560 - 600,000 = 285,120, just 119 sectors from the head at 285,001,
    // which is too near for a seek.
    EXPECT_EQ(ReadAt(600000), 0u) << "sector 600,000 folds to 285,120";
    s_now += 7000;
    // The distance is next to nothing, so the idle time alone causes the wait and the distance
    // part adds 0.
    EXPECT_EQ(ReadAt(600002), 450u) << "idle for more than 6 s";
    s_now += 100;
    int64_t position = 0;
    SeekSimulateRead(position, -1, 2048, "loose");
    // The four waits come from the reads at 0, 2001, 285000 and 600002. A disc position of -1
    // marks a file off the disc.
    EXPECT_EQ(s_sleeps.size(), 4u) << "files off the disc never wait";
    EXPECT_EQ(position, 0);
}

TEST_F(SeekSimulationTest, OnlyFilesOpenedWhileSimulatingWait)
{
    SetSeekSimulate(false);
    Mount(DiscImageBuilder().File("a.bin", "aaaa", 2100).File("b.bin", "bbbb", 10));
    EXPECT_FALSE(GetSeekSimulate()) << "mounting turns the simulation off";

    CSafeFile early;
    ASSERT_EQ(early.Open("game/a.bin", "rb"), 1);
    // The disc position is settled at Open. This file keeps -1, so turning the simulation on later
    // does not make its reads wait.
    EXPECT_EQ(early.GetDiscStart(), -1);
    SetSeekSimulate(true);
    s_now = 10000;
    char buffer[4];
    EXPECT_EQ(early.Read(buffer, 1, 4), 4);
    EXPECT_TRUE(s_sleeps.empty());
    early.Close();

    CSafeFile late;
    ASSERT_EQ(late.Open("game/a.bin", "rb"), 1);
    EXPECT_EQ(late.GetDiscStart(), 2100 * kDiscSectorSize);
    EXPECT_EQ(late.Read(buffer, 1, 4), 4);
    ASSERT_EQ(s_sleeps.size(), 1u);
    // A move of 2,100 sectors from the start of the disc gives 450 + 8.
    EXPECT_EQ(s_sleeps[0], 458u);
    late.Close();
    SetSeekSimulate(false);
}
