/*
 * Follows a pack through the cache from request to release. Request only records or starts a load;
 * Step carries it on, so the tests call Step between checks to see the states in between. A pack
 * requested with registration also takes a pack slot, after which its entries are found by name
 * ahead of loose files. The later tests cover what disturbs this path: repeated or competing
 * requests, locks, bad files, and a pack slot held busy by an open reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/cclm_builder.h"
#include "support/log_lines.h"
#include "support/pack_cache_fixture.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"
#include "system/log_capture.h"

namespace {

constexpr uint8_t kMapPack = 1;
constexpr uint8_t kBattlePack = 9;

class CCCRequestTest : public PackCacheTest {
protected:
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_mapPath = WriteOneEntryPack(kMapKey, 0, kMapPack, "town.dat", "packed town");
        m_battlePath = WriteOneEntryPack(0x11, 0, kBattlePack, "foe.dat", "packed foe");
        m_battle2Path = WriteOneEntryPack(0x12, 0, kBattlePack, "foe2.dat", "second foe");
        // The loose file bears the same name as the entry in the map pack but other text, so a
        // read by name tells which of the two was served.
        WriteDataFile("map/town.dat", "loose town");
    }

    uint32_t SizeOf(uint32_t key, uint8_t kind) { return Ccc().GetPackSize(key, 0, kind); }
    int RequestMap(int slot, bool doRegister, uint16_t flags = 0)
    {
        return Ccc().Request(slot, kMapKey, 0, SizeOf(kMapKey, kMapPack), doRegister, flags,
                             kMapPack);
    }
    int RequestBattle(int slot, uint32_t key, bool doRegister, uint16_t flags = 0)
    {
        return Ccc().Request(slot, key, 0, SizeOf(key, kBattlePack), doRegister, flags,
                             kBattlePack);
    }

    std::string m_mapPath;
    std::string m_battlePath;
    std::string m_battle2Path;
};

TEST_F(CCCRequestTest, RegisteredPackServesItsEntriesUntilUnloaded)
{
    EXPECT_EQ(ReadByName("data/map/town.dat"), "loose town");
    EXPECT_EQ(RequestMap(0, true), 0);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kLoading);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kOnMemory);
    EXPECT_TRUE(Ccc().IsOnMemory(kMapKey, 0, kMapPack));
    EXPECT_EQ(Ccc().GetFileSlot(0), 5);
    // kRegister stands for a registration still to be done, so it is gone once the pack has its
    // pack slot.
    EXPECT_EQ(Ccc().GetFlags(0, 0) & CCC::kRegister, 0);
    EXPECT_EQ(ReadByName("data/map/town.dat"), "packed town");

    EXPECT_EQ(Ccc().Unload(0), 1);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree);
    EXPECT_EQ(Ccc().GetFileSlot(0), -1);
    EXPECT_EQ(ReadByName("data/map/town.dat"), "loose town");
}

TEST_F(CCCRequestTest, RepeatedRequestStartsNoSecondLoad)
{
    CapturedOutput out = Capture([&] {
        RequestMap(0, false);
        RequestMap(0, true);
    });
    // The second request for the same pack joins the load under way; it is logged as such and
    // starts nothing.
    EXPECT_EQ(CountOf(out.log, "Load Start"), 1u) << out.log;
    EXPECT_EQ(CountOf(out.log, "now loading"), 1u) << out.log;
    // The last request decides the registration.
    EXPECT_NE(Ccc().GetFlags(0, 0) & CCC::kRegister, 0);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetFileSlot(0), 5);
}

TEST_F(CCCRequestTest, AnotherPackIntoALoadingSlotWaitsAndFreesTheFirst)
{
    RequestBattle(0, 0x11, false);
    // The request's own step ends the first load and promotes the queued one.
    RequestBattle(0, 0x12, false);
    // At this point image and record disagree: the image is still that of pack 0x11, while
    // record[0] already names 0x12. Code that reads the slot in state kRequested must not take one
    // for the other.
    const CCLmImage* first = Ccc().GetSlot(0).image;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Ccc().GetSlot(0).record[0].key, 0x12u);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kRequested);
    Ccc().Step(-1, 1); // the second starts and drops the first
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kLoading);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kOnMemory);
    EXPECT_TRUE(Ccc().IsOnMemory(0x12, 0, kBattlePack));
    EXPECT_FALSE(Ccc().IsOnMemory(0x11, 0, kBattlePack));
}

TEST_F(CCCRequestTest, UnloadOfALoadingSlotFreesThePackAStepAfterTheLoad)
{
    RequestBattle(0, 0x11, false);
    EXPECT_EQ(Ccc().Unload(0), 1);
    // A load under way is not broken off. The first Step finishes it and leaves the image in place
    // with kUnloadPending, and the second Step frees it.
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kLoading);
    Ccc().Step(-1, 1);
    EXPECT_NE(Ccc().GetSlot(0).image, nullptr);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kUnloadPending);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree);
    EXPECT_EQ(Ccc().GetSlot(0).image, nullptr);
}

TEST_F(CCCRequestTest, LockedSlotRefusesUnloadButYieldsToANewRequest)
{
    RequestBattle(0, 0x11, false);
    Ccc().Step(-1, 1);
    Ccc().SetFlags(0, CCC::kLocked);
    CapturedOutput out = Capture([&] { EXPECT_EQ(Ccc().Unload(0), 0); });
    EXPECT_NE(out.log.find(">> CCC[0] : Locked. unload cancel."), std::string::npos) << out.log;
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kOnMemory);
    Ccc().MakeRoom(0, 0xFFFFF, 0xFFFFF); // never a victim
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kOnMemory);

    // The lock guards against Unload and MakeRoom, not against a new request for the same slot,
    // which replaces the pack.
    RequestBattle(0, 0x12, false);
    Ccc().Step(-1, 1);
    EXPECT_TRUE(Ccc().IsOnMemory(0x12, 0, kBattlePack));
}

TEST_F(CCCRequestTest, FailedLoadsEndFree)
{
    WritePack(0x13, 0, kBattlePack, "CCL"); // opens, too short for a pack
    struct Case {
        uint32_t key;
        const char* what;
    };
    for (const Case& c : {Case{0x14, "missing"}, Case{0x13, "unreadable"}}) {
        // Request answers with the slot number even for a missing file; the failure shows only
        // after Step, as a slot that is free again.
        EXPECT_EQ(Ccc().Request(2, c.key, 0, 100, true, 0, kBattlePack), 2) << c.what;
        Ccc().Step(-1, 1);
        EXPECT_EQ(Ccc().GetSlotState(2), CCC::kFree) << c.what;
        EXPECT_EQ(Ccc().GetSlot(2).image, nullptr) << c.what;
    }
}

TEST_F(CCCRequestTest, SlotChoiceAndRefusedRanges)
{
    EXPECT_EQ(Ccc().Request(96, 0x11, 0, 10, false, 0, kBattlePack), -1);
    EXPECT_EQ(Ccc().PickSlot(0, 96, 0x11, 0, kBattlePack), -1);
    EXPECT_EQ(Ccc().PickSlot(-1, 3, 0x11, 0, kBattlePack), -1);
    // Both slots of the range are unused, and the lower one is taken.
    EXPECT_EQ(Ccc().PickSlot(2, 3, 0x11, 0, kBattlePack), 2); // never used
    RequestBattle(2, 0x11, true);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().PickSlot(2, 3, 0x11, 0, kBattlePack), 2); // the same pack
    Tick();
    RequestBattle(3, 0x12, false, CCC::kForced);
    Ccc().Step(-1, 1);
    // Slot 2 holds a registered pack and slot 3 a forced one.
    EXPECT_EQ(Ccc().PickSlot(2, 3, 0x99, 0, kBattlePack), -1);
    // A range request first looks for the pack itself: 0x12 is already in slot 3, so that slot is
    // the answer although it is forced.
    EXPECT_EQ(Ccc().RequestRange(2, 3, 0x12, 0, 0, kBattlePack, 0), 3);
}

TEST_F(CCCRequestTest, RegistrationIntoAPackSlotInUseIsNotRecorded)
{
    RequestBattle(0, 0x11, true);
    Ccc().Step(-1, 1);
    ASSERT_EQ(Ccc().GetFileSlot(0), 5);
    CSafeFile reader;
    // The open reader keeps pack slot 5 busy, and a busy pack slot accepts no other image. Cache
    // slot 1 needs that same pack slot.
    ASSERT_EQ(reader.Open("foe.dat", "rb"), 1); // read in place from pack slot 5

    s_sleeps = 0;
    RequestBattle(1, 0x12, true);
    Ccc().Step(-1, 1);
    // Registration waits for the pack slot to come free, sleeping 2001 times before it gives up.
    // The load itself still counts as done, so the pack is on memory but its entries cannot be
    // found by name.
    EXPECT_EQ(s_sleeps, 2001);
    EXPECT_EQ(Ccc().GetSlotState(1), CCC::kOnMemory);
    EXPECT_EQ(Ccc().GetFileSlot(1), -1);
    EXPECT_NE(Ccc().GetFlags(1, 0) & CCC::kRegister, 0) << "kept for a retry";
    EXPECT_EQ(ReadByName("foe2.dat"), "<not found>");

    // Unloading the pack under the reader keeps its image with the slot.
    EXPECT_EQ(Ccc().Unload(0), 1);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree);
    // The reader points into this image, so it outlives the slot's state: the slot reads as free
    // while the image is still held. It goes with the first Step after the reader closes.
    EXPECT_NE(Ccc().GetSlot(0).image, nullptr);
    EXPECT_EQ(ReadRest(reader), "packed foe");
    reader.Close();
    Ccc().Step(-1, 0);
    EXPECT_EQ(Ccc().GetSlot(0).image, nullptr);

    // Touch makes up for the registration that failed, now that pack slot 5 is free, and clears
    // the flag.
    Ccc().Touch(1);
    EXPECT_EQ(Ccc().GetFileSlot(1), 5);
    EXPECT_EQ(Ccc().GetFlags(1, 0) & CCC::kRegister, 0);
    EXPECT_EQ(ReadByName("foe2.dat"), "second foe");
}

TEST_F(CCCRequestTest, WaitSlotAndFlagsByKey)
{
    RequestBattle(4, 0x11, false, 0x0008);
    EXPECT_EQ(Ccc().WaitSlot(4), 1);
    EXPECT_EQ(Ccc().GetFlagsByKey(0x11, 0, kBattlePack), 0x0008);
    Ccc().ClearFlagsByKey(0x11, 0, kBattlePack, 0x0008);
    EXPECT_EQ(Ccc().GetFlags(4, 0), 0);
    EXPECT_EQ(Ccc().FindSlot(0x11, 0, kBattlePack), 4);
    EXPECT_EQ(Ccc().FindSlotByState(CCC::kOnMemory, 4), -1);
    EXPECT_EQ(Ccc().Request(5, 0x14, 0, 100, false, 0, kBattlePack), 5);
    EXPECT_EQ(Ccc().WaitSlot(5), 0); // missing: ends free
    // A blocking clear by mask frees only the marked slots.
    RequestBattle(6, 0x12, false, 0x0010);
    Ccc().WaitSlot(6);
    // Slot 6 carries 0x0010 and is freed; slot 4 has no flags left and stays.
    Ccc().Clear(1, 0x0010);
    EXPECT_EQ(Ccc().GetSlotState(6), CCC::kFree);
    EXPECT_EQ(Ccc().GetSlotState(4), CCC::kOnMemory);
}

} // namespace
