/*
 * Runs archives through the pack cache: a built pack is written to disk and requested into one
 * slot, its directory is loaded, and entries are then requested by name and read back. A request
 * can wait for its result or be left to Step, which moves the archive from state to state. The
 * tests check that sequence, name matching, the entry limit, and how damaged directories and
 * entries fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/cclm_builder.h"
#include "support/pack_cache_fixture.h"
#include "system/cadr.h"
#include "system/csafefile.h"
#include "system/handheld_calls.h"

namespace {

constexpr uint8_t kBattlePack = 9;
constexpr int kSlot = 20;

class CADRTest : public PackCacheTest {
protected:
    // Loads `bytes` as the archive of kSlot; answers the slot's state.
    int LoadArchive(const std::string& bytes)
    {
        WritePack(0x31, 0, kBattlePack, bytes);
        Ccc().Request(kSlot, 0x31, 0, 100, false, CCC::kArchive, kBattlePack);
        // A failed wait is reported as kFree without asking the slot, so the tests for refused
        // archives need only one comparison.
        return Ccc().WaitSlot(kSlot) == 1 ? Ccc().GetSlotState(kSlot) : CCC::kFree;
    }
    const CADR* Archive() { return Ccc().GetSlot(kSlot).archive; }
};

TEST_F(CADRTest, RawPackedAndEmptyEntries)
{
    const std::string big(20000, 'q');
    ClearLoadBusy();
    ASSERT_EQ(LoadArchive(CCLmBuilder()
                              .Raw("raw.dat", "raw bytes")
                              .Packed("big.dat", big)
                              .Raw("empty.dat", "")
                              .Raw("map01.dat", "the map")
                              .Build()),
              CCC::kOnMemory);
    ASSERT_NE(Archive(), nullptr);
    EXPECT_EQ(Archive()->GetCount(), 4);
    EXPECT_EQ(Archive()->GetStored(0), 0u) << "raw: stored size 0";
    EXPECT_EQ(Archive()->GetUnpacked(0), 9u);
    EXPECT_EQ(ReadByName("raw.dat"), "<not found>") << "only the directory is in memory";

    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "raw.dat", 0, 1), 1);
    EXPECT_EQ(ReadByName("raw.dat"), "raw bytes");
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "data/x/big.dat", 0, 1), 1);
    EXPECT_TRUE(ReadByName("big.dat") == big);
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "empty.dat", 0, 1), 0);
    EXPECT_EQ(Ccc().GetADRState(kSlot), CADR::kReady) << "usable after a failed entry";
    // With a last argument of 0 the call answers 2 at once and leaves the work to Step: the first
    // step starts the read, the second completes it. Case is ignored as well as the folder.
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "data/any/where/Map01.DAT", 0, 0), 2);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetADRState(kSlot), CADR::kDataReading);
    Ccc().Step(-1, 1);
    EXPECT_EQ(ReadByName("MAP01.dat"), "the map");
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "nothere.dat", 0, 1), 0);
    EXPECT_EQ(Ccc().RequestADRFile(0, "raw2.dat", 0, 1), 0) << "no archive";
    EXPECT_EQ(GetLoadBusy(), 0) << "every load cleared the loading mark it set";
}

TEST_F(CADRTest, DataRequestDuringTheDirectoryReadRunsAfterIt)
{
    WritePack(0x31, 0, kBattlePack, CCLmBuilder().Raw("a.dat", "A").Build());
    Ccc().Request(kSlot, 0x31, 0, 100, false, CCC::kArchive, kBattlePack);
    ASSERT_EQ(Ccc().GetADRState(kSlot), CADR::kListRequested);
    Ccc().Step(-1, 1); // the read starts and completes; the state machine sees it next
    ASSERT_EQ(Ccc().GetADRState(kSlot), CADR::kListReading);
    // The directory is not taken in yet, so the name cannot be looked up; the request is held and
    // answered with 2.
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "a.dat", 0, 0), 2);
    // This one step takes in the directory and turns the held request into a data read still to
    // come, so kReady is not seen in between.
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetADRState(kSlot), CADR::kDataRequested);
    EXPECT_EQ(Ccc().GetSlotState(kSlot), CCC::kOnMemory);
    Ccc().Step(-1, 1);
    Ccc().Step(-1, 1);
    EXPECT_EQ(Ccc().GetADRState(kSlot), CADR::kReady);
    EXPECT_EQ(ReadByName("a.dat"), "A");
}

TEST_F(CADRTest, LargeDirectoriesServeTheirFirst256Entries)
{
    CCLmBuilder builder;
    // Indices 0 to 255 are kept, so e255.dat is the last entry that can be found and e256.dat the
    // first that cannot.
    for (int i = 0; i < 300; ++i) {
        builder.Raw("e" + std::to_string(i) + ".dat", std::to_string(i));
    }
    ASSERT_EQ(LoadArchive(builder.Build()), CCC::kOnMemory);
    EXPECT_EQ(Archive()->GetCount(), 256);
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "e255.dat", 0, 1), 1);
    EXPECT_EQ(ReadByName("e255.dat"), "255");
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "e256.dat", 0, 1), 0);
}

TEST_F(CADRTest, DamagedEntriesFailAndTheArchiveStaysUsable)
{
    std::string bytes =
        CCLmBuilder().Packed("lie.dat", std::string(1000, 'z')).Raw("good.dat", "good").Build();
    // The packed entry's length word claims more stream than it stores.
    PutLE32(bytes, GetLE32(bytes, CCLmBuilder::OffsetFieldAt(0)), 0x00FFFFFF);
    ASSERT_EQ(LoadArchive(bytes), CCC::kOnMemory);
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "lie.dat", 0, 1), 0);
    EXPECT_EQ(Ccc().GetADRState(kSlot), CADR::kReady);
    EXPECT_EQ(Ccc().RequestADRFile(kSlot, "good.dat", 0, 1), 1);
}

TEST_F(CADRTest, DamagedDirectoriesAreRefused)
{
    const std::string good = CCLmBuilder().Raw("a.dat", "A").Raw("b.dat", "B").Build();
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"entry past the end of the pack", CCLmBuilder::OffsetFieldAt(1), 0x7FFFFFF0},
        {"size past the end of the pack", CCLmBuilder::StoredFieldAt(0), 0x10000000},
        {"entry inside the directory", CCLmBuilder::OffsetFieldAt(0), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages one field of a fresh copy, so a refusal can only come from that field.
        std::string bytes = good;
        PutLE32(bytes, c.at, c.value);
        EXPECT_EQ(LoadArchive(bytes), CCC::kFree);
    }
    // A 16-character name without its terminating zero.
    std::string unended = good;
    // All 16 bytes of the name field are replaced one for one, so the fields after it keep their
    // places.
    unended.replace(CCLmBuilder::EntryAt(0), 16, "abcdefghijklmnop");
    EXPECT_EQ(LoadArchive(unended), CCC::kFree);
}

TEST_F(CADRTest, MissingOrShortArchiveEndsFree)
{
    EXPECT_EQ(LoadArchive("CCLm"), CCC::kFree);
    EXPECT_EQ(Archive(), nullptr);
    m_temp.WriteFile(PackPath(0x31, 0, kBattlePack).substr(2), "");
    // The request itself is accepted and answers its slot; the lack of a pack shows only in the
    // wait.
    EXPECT_EQ(Ccc().Request(kSlot, 0x32, 0, 100, false, CCC::kArchive, kBattlePack), kSlot);
    EXPECT_EQ(Ccc().WaitSlot(kSlot), 0);
}

TEST_F(CADRTest, StopReturnsAtOnceOnAStoppedArchive)
{
    ASSERT_EQ(LoadArchive(CCLmBuilder().Raw("a.dat", "A").Build()), CCC::kOnMemory);
    CADR* archive = Ccc().GetSlot(kSlot).archive;
    ASSERT_TRUE(archive->RequestData("a.dat", 0));
    archive->Stop(true); // finishes the pending read first
    EXPECT_EQ(archive->GetState(), CADR::kReady);
    EXPECT_EQ(ReadByName("a.dat"), "A");
    // Counts from here, so 0 shows that the second Stop returned without waiting.
    s_sleeps = 0;
    ASSERT_TRUE(archive->RequestData("a.dat", 0));
    archive->Stop(true);
    EXPECT_EQ(s_sleeps, 0);
    EXPECT_EQ(archive->GetState(), CADR::kDataRequested) << "a stopped archive does not step";
    // Lifting the stop lets the pending request go on, and two steps finish it.
    archive->Stop(false);
    Ccc().Step(-1, 1);
    Ccc().Step(-1, 1);
    EXPECT_EQ(archive->GetState(), CADR::kReady);
}

} // namespace
