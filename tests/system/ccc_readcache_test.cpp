/*
 * Exercises two small fixed-size stores of the pack cache: the ring of files to be read ahead and
 * the list of volatile sounds. The ring is driven by Step and holds back while a slot loads; the
 * sound list is filled directly and emptied by DelVolatile. Both are pushed past their capacity,
 * where they behave differently: the ring refuses, the list overwrites its last place.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/log_lines.h"
#include "support/pack_cache_fixture.h"
#include "system/log_capture.h"

namespace {

using CCCReadCacheTest = PackCacheTest;

TEST_F(CCCReadCacheTest, RingWaitsWhileASlotLoadsAndHoldsSeven)
{
    WriteOneEntryPack(0x11, 0, 9, "foe.dat", "foe");
    WriteDataFile("warm.dat", std::string(70000, 'w'));
    ASSERT_EQ(Ccc().Request(0, 0x11, 0, 100, false, 0, 9), 0);
    // The loading slot keeps the ring from draining, so the seven reads pile up and the eighth is
    // turned away with 0.
    ASSERT_EQ(Ccc().GetSlotState(0), CCC::kLoading);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Ccc().QueueReadCache("data/warm.dat", 0, 0), 1) << i;
    }
    CapturedOutput out = Capture([&] { EXPECT_EQ(Ccc().QueueReadCache("data/warm.dat", 0, 0), 0); });
    EXPECT_NE(out.log.find("ReadDiscCache cue is full, read canceled : data/warm.dat"),
              std::string::npos)
        << out.log;
    EXPECT_TRUE(Ccc().HasReadCacheWork());
    out = Capture([&] {
        for (int i = 0; i < 8; ++i) {
            Ccc().Step(-1, 1);
        }
    });
    EXPECT_EQ(CountOf(out.log, "ReadDiscCache Done : \"data/warm.dat\" readsize=70000"), 7u)
        << out.log;
    EXPECT_FALSE(Ccc().HasReadCacheWork());
    // A second-level entry is skipped when the game runs from loose files.
    out = Capture([&] { Ccc().QueueReadCache("data/warm.dat", 10, 1); });
    EXPECT_NE(out.log.find(" -> host起動なので飛ばす : data/warm.dat"), std::string::npos)
        << out.log;
    EXPECT_FALSE(Ccc().HasReadCacheWork());
}

TEST_F(CCCReadCacheTest, VolatileSoundList)
{
    EXPECT_EQ(Ccc().AddVolatileSe(70), -1);
    EXPECT_EQ(Ccc().AddVolatileSe(505), -1);
    EXPECT_EQ(Ccc().AddVolatileSe(828), -1);
    EXPECT_EQ(Ccc().AddVolatileSe(170), 1);
    EXPECT_EQ(Ccc().AddVolatileSe(170), -1);
    for (uint16_t n = 2000; Ccc().GetVolatileCount() < CCC::kVolatileSize; ++n) {
        Ccc().AddVolatileSe(n);
    }
    // 170 sits at index 0 and the loop adds 2000 onwards from index 1, so index 63 holds 2000 + 62
    // = 2062.
    EXPECT_EQ(Ccc().GetVolatile(63), 2062);
    // A full list still accepts a sound and returns its size, 64.
    EXPECT_EQ(Ccc().AddVolatileSe(3000), 64);
    EXPECT_EQ(Ccc().GetVolatile(63), 3000) << "the 65th replaces the 64th";
    EXPECT_EQ(Ccc().GetVolatile(62), 2061);

    CapturedOutput out = Capture([] { DelVolatile(); });
    EXPECT_NE(out.log.find("DelVolatile (x64) CCC"), std::string::npos) << out.log;
    EXPECT_EQ(CountOf(out.log, "    \""), 64u);
    EXPECT_EQ(Ccc().GetVolatileCount(), 0);
    EXPECT_EQ(Ccc().GetVolatile(0), CCC::kNoSound);
    EXPECT_EQ(Ccc().GetVolatile(63), CCC::kNoSound);
    EXPECT_EQ(Ccc().ReadAheadPack(0x11, 0, 9, 1), 1);
}

} // namespace
