/*
 * Checks the monster notebook's records and the two data files behind them. The t_mons list
 * decides which ids are monsters; FindMonsNoteEntry, AddMonsNoteItem and AddMonsNoteDefeat consult
 * it while they find, claim and fill entries in the global object's note block, and the counting
 * functions read that block back. The fixture therefore starts the global object, loads a small
 * list and clears the block before each test. The last test needs none of this: it gives
 * CMonsNoteData intact and damaged bytes and expects an invalid record for the damaged ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/notebook/cmonsnotedata.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "support/notebook_writers.h"
#include "support/null_global_fixture.h"
#include "support/record_table_writer.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kWolf = 0x30000101;
constexpr uint32_t kBat = 0x30000102;
constexpr uint32_t kSlime = 0x30000103;
constexpr uint32_t kUnlisted = 0x30000999;

// The started global object with a three-monster "t_mons" loaded and an
// empty notebook.
class MonsNoteRecords : public NullGlobalTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
        m_temp.WriteFile("data/text/t_mons._dt",
                         WriteMonsDef({{kWolf, 0, 1, 0}, {kBat, 0, 1, 1}, {kSlime, 0, 2, 0}}));
        // The data root has to be set and the file written before this load, which fills the list
        // that decides which ids count as monsters.
        LoadMonsNoteTable();
        std::memset(m_g->m_abNoteBlock, 0, sizeof(m_g->m_abNoteBlock));
        ASSERT_NE(MonsNoteEntries(), nullptr) << "the note block holds aligned entries";
    }
    void TearDown() override
    {
        FreeMonsNoteTable();
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }

    TempRoot m_temp;
};

TEST_F(MonsNoteRecords, HitsUnlockTheInformationGroupsBandByBandAndStopAt255)
{
    AddMonsNoteItem(kWolf, 0, -1);
    CMonsNoteEntry* wolf = FindMonsNoteEntry(kWolf);
    ASSERT_EQ(wolf, &MonsNoteEntries()[0]);
    EXPECT_EQ(wolf->m_byItems, 0) << "slot -1 registers without item bits";
    struct Step {
        int hits;
        uint8_t info;
    };
    // Each band adds bits to those already there: 4 hits add 0x06, 8 add 0x20, 12 add 0x10 and 16
    // add 0x48, which completes 0x7F.
    const Step steps[] = {{1, 0x01}, {3, 0x01}, {4, 0x07}, {8, 0x27}, {12, 0x37}, {16, 0x7F}};
    for (const Step& s : steps) {
        while (wolf->m_byHits < s.hits) {
            AddMonsNoteDefeat(wolf, 1);
        }
        EXPECT_EQ(wolf->m_byInfo, s.info) << s.hits << " hits";
    }
    wolf->m_byHits = 255;
    // Info is set back to 0x01 while the hits stay at 255, so working the groups out again would
    // show up as 0x7F.
    wolf->m_byInfo = 0x01;
    AddMonsNoteDefeat(wolf, 0x44);
    EXPECT_EQ(wolf->m_byHits, 255);
    EXPECT_EQ(wolf->m_byInfo, 0x01) << "no new groups at 255";
    EXPECT_EQ(wolf->m_byElements, 0x45) << "the elements still grow";
    AddMonsNoteDefeat(nullptr, 1);
}

TEST_F(MonsNoteRecords, AFreeEntryIsClaimedByItsFirstHitAndSurvivesValidation)
{
    CMonsNoteEntry* bat = FindMonsNoteEntry(kBat);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(std::memcmp(bat, "\0\0\0\0\0\0\0\0", 8), 0) << "a free entry reads 0";
    CMonsNoteEntry* slime = FindMonsNoteEntry(kSlime);
    EXPECT_NE(slime, bat) << "another unregistered monster gets another entry";
    AddMonsNoteDefeat(bat, 2);
    // The entry held only zeros and the call passes no id, so the link from this entry to the bat,
    // made by FindMonsNoteEntry, is kept outside the entry until the first hit writes it.
    EXPECT_EQ(bat->m_dwId, kBat);
    EXPECT_EQ(bat->m_byHits, 1);
    EXPECT_EQ(bat->m_byInfo, 0x01);
    AddMonsNoteItem(kWolf, 0, -1);
    EXPECT_EQ(bat->m_dwId, kBat) << "validation keeps the claimed entry";
    EXPECT_EQ(FindMonsNoteEntry(kBat), bat);
    EXPECT_EQ(FindMonsNoteEntry(kUnlisted), nullptr);
}

TEST_F(MonsNoteRecords, ItemRegistrationTakesOnlyListedMonstersAndTheTwoDropSlots)
{
    AddMonsNoteItem(kUnlisted, 0x7F, 0);
    EXPECT_EQ(CountMonsNoteEntries(0), 0) << "an id missing from t_mons changes nothing";
    EXPECT_EQ(std::memcmp(MonsNoteEntries(), "\0\0\0\0\0\0\0\0", 8), 0);

    // An analysis registers slots 0 to 7.
    for (int slot = 0; slot < 8; ++slot) {
        // Only slots 0 and 1 set a bit, 0x01 and 0x02, which gives 0x03; slots 2 to 7 leave
        // nothing.
        AddMonsNoteItem(kWolf, 0, slot);
    }
    EXPECT_EQ(MonsNoteEntries()[0].m_dwId, kWolf);
    EXPECT_EQ(MonsNoteEntries()[0].m_byItems, 0x03) << "no has-drop or stray bits";
    AddMonsNoteItem(kBat, 0x20, -1);
    EXPECT_EQ(MonsNoteEntries()[1].m_byInfo, 0x20);
    EXPECT_EQ(CountMonsNoteEntries(0), 2);
}

TEST_F(MonsNoteRecords, ValidationClearsEntriesWhoseIdIsNotAMonster)
{
    CMonsNoteEntry* e = MonsNoteEntries();
    e[0] = {0x40000101, 3, 1, 1, 0};
    e[1] = {0, 0, 0, 0x01, 0}; // stray bits without an id
    e[2] = {kSlime, 3, 1, 1, 0};
    // Registering a monster validates the entries first and only then takes a free one, which is
    // why the wolf lands in e[0] with 0 hits instead of the 3 left there.
    AddMonsNoteItem(kWolf, 0, -1);
    EXPECT_EQ(e[0].m_dwId, kWolf) << "the cleared entry is the first free one";
    EXPECT_EQ(e[0].m_byHits, 0);
    EXPECT_EQ(e[1].m_byInfo, 0);
    EXPECT_EQ(e[2].m_dwId, kSlime);
    EXPECT_EQ(e[2].m_byHits, 3);
}

// Info must hold all of 0x7F, and its bit 0x80 raises the elements needed from 0x0F to 0x7F. In
// the item byte, 0x10 and 0x20 say that a drop exists, 0x01 and 0x02 that it was obtained: 0x21
// has drop 1 but lacks its 0x02, so it is incomplete, while 0x33 has both pairs.
TEST_F(MonsNoteRecords, CompleteEntriesNeedEveryGroupTheirElementsAndTheirDrops)
{
    struct Case {
        const char* name;
        CMonsNoteEntry entry;
        bool complete;
    };
    const Case cases[] = {
        {"four elements, no drops", {kWolf, 16, 0x0F, 0x7F, 0x00}, true},
        {"seven elements shown, four seen", {kWolf, 16, 0x0F, 0xFF, 0x00}, false},
        {"seven elements shown and seen", {kWolf, 16, 0x7F, 0xFF, 0x00}, true},
        {"a group missing", {kWolf, 16, 0x0F, 0x77, 0x00}, false},
        {"drop 1 not obtained", {kWolf, 16, 0x0F, 0x7F, 0x21}, false},
        {"both drops obtained", {kWolf, 16, 0x0F, 0x7F, 0x33}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(m_g->m_abNoteBlock, 0, sizeof(m_g->m_abNoteBlock));
        // Entries 5 and 6 follow five free ones, so the count must go past gaps rather than stop
        // at the first free entry.
        MonsNoteEntries()[5] = c.entry;
        MonsNoteEntries()[6] = {kBat, 1, 0, 0x01, 0};
        EXPECT_EQ(IsMonsNoteEntryComplete(c.entry), c.complete);
        EXPECT_EQ(CountMonsNoteEntries(0), 2);
        EXPECT_EQ(CountMonsNoteEntries(1), c.complete ? 1 : 0);
    }

    // The records' monster-notebook condition counts the complete entries.
    const std::string table = WriteRecordTable({{0, 10, 5, 0, "A", "a"}, {0, 10, 1, 1, "B", "b"}});
    std::string bytes = table;
    m_g->m_pTRecord = bytes.data();
    m_g->m_nTRecordBytes = static_cast<int32_t>(bytes.size());
    MonsNoteEntries()[5] = {kWolf, 16, 0x0F, 0x77, 0x00};
    EXPECT_EQ(m_g->CountRecordCondition(1), 0);
    MonsNoteEntries()[5].m_byInfo = 0x7F;
    EXPECT_EQ(m_g->CountRecordCondition(1), 1);
    // The buffer is local to this test, so the global object must drop its pointer before TearDown
    // runs.
    m_g->m_pTRecord = nullptr;
    m_g->m_nTRecordBytes = 0;
}

TEST_F(MonsNoteRecords, TheMonsterListIsReadWithinItsFile)
{
    // TearDown calls this again, so it has to accept a list that is already freed.
    FreeMonsNoteTable();
    EXPECT_FALSE(IsMonsNoteId(kWolf)) << "without t_mons nothing is listed";
    EXPECT_EQ(FindMonsNoteEntry(kWolf), nullptr);

    // No ending record and a cut record: only the whole records count.
    std::string bytes = WriteMonsDef({{kWolf, 1, 3, 7}, {kBat, 0, 1, 0}});
    // Two 8-byte records and 5 bytes of the ending one make 21 bytes, which hold 21 / 8 = 2 whole
    // records.
    bytes.resize(8 * 2 + 5);
    const CMonsDef def(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(def.Count(), 2);
    EXPECT_EQ(def.Record(0).kind, 1);
    EXPECT_EQ(def.Record(0).place, 3);
    EXPECT_EQ(def.Record(0).order, 7);
    // An index past the count gives a record with id 0 instead of reading the cut bytes.
    EXPECT_EQ(def.Record(2).id, 0u);
}

TEST_F(MonsNoteRecords, ACutOrUnendedListIsLoggedWithTheFileAndTheReason)
{
    const std::string three = WriteMonsDef({{kWolf, 0, 1, 0}, {kBat, 0, 1, 1}, {kSlime, 0, 2, 0}});
    std::string many;
    for (uint32_t i = 0; i < 300; ++i) {
        // The first 8 bytes are the record alone; dropping the ending record that WriteMonsDef
        // adds keeps the 300 in one unbroken run.
        many += WriteMonsDef({{kWolf + i, 0, 1, 0}}).substr(0, 8);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
        int count;
    };
    const Case cases[] = {
        {"ended", three, "", 3},
        {"cut inside a record", three.substr(0, 8 * 2 + 5),
         "t_mons._dt: the 21 bytes end inside record 2", 2},
        {"no ending id", three.substr(0, 8 * 3), "t_mons._dt: the 3 records end without", 3},
        {"300 records", many, "t_mons._dt: no ending id in the first 264 of 300 records; cut", 264},
    };
    for (const Case& c : cases) {
        m_temp.WriteFile("data/text/t_mons._dt", c.bytes);
        const std::string log = Capture([] { LoadMonsNoteTable(); }).log;
        EXPECT_EQ(GetMonsDef().Count(), c.count) << c.name;
        // Searching for an empty text succeeds on every log, so a case without an expected message
        // needs the opposite check: nothing logged may name the file.
        if (c.logged[0] == '\0') {
            EXPECT_EQ(log.find("t_mons._dt:"), std::string::npos) << c.name << "\n" << log;
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        }
    }
}

TEST(MonsNoteData, RecordsAreFoundByWalkingAndDamagedOnesAreNoData)
{
    MonsDataRow wolf;
    wolf.id = kWolf;
    wolf.level = 12;
    // 70000 needs more than 16 bits: a two-byte read would give 70000 - 65536 = 4464. The resist
    // value 0x10003 tests its field in the same way.
    wolf.maxHp = 70000;
    wolf.status[3] = 45;
    wolf.flags = 0x800;
    wolf.resist = 0x10003;
    wolf.elements = {100, 90, 80, 70, 60, 50, 40};
    wolf.vyrite = {1, 0, 2, 0, 0, 0, 3};
    wolf.drops = {400, 401};
    wolf.lists = {1, 0, 2, 0};
    wolf.texts = 2;
    wolf.name = "Wolf";
    wolf.description = "Runs in packs.";
    MonsDataRow bat = wolf;
    bat.id = kBat;
    bat.name = "Bat";
    const std::string file = WriteMonsNoteData({wolf, bat});
    auto view = [](const std::string& bytes) {
        return CMonsNoteData(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()));
    };

    const CMonsNoteData::stRecord r = view(file).Find(kBat);
    ASSERT_TRUE(r.IsValid());
    EXPECT_STREQ(r.name, "Bat");
    EXPECT_STREQ(r.description, "Runs in packs.");
    EXPECT_EQ(r.Level(), 12);
    EXPECT_EQ(r.MaxHp(), 70000u);
    EXPECT_EQ(r.Status(3), 45);
    EXPECT_EQ(r.Flags(), 0x800);
    EXPECT_EQ(r.Resist(), 0x10003u);
    EXPECT_EQ(r.Element(6), 40);
    EXPECT_EQ(r.Vyrite(2), 2);
    EXPECT_EQ(r.DropItem(1), 401);

    const size_t wolfSize = file.size() / 2;
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t id;
        const char* log;
    };
    std::string pastEnd = file;
    // Byte 7 is the top byte of the little-endian size at offset 4. The search is for the bat,
    // which lies behind the wolf, so a bad size in an earlier record must end the walk.
    pastEnd[7] = '\x7F'; // the wolf's size runs far past the end
    std::string cut = file.substr(0, wolfSize);
    // The size field leaves out the 8-byte header; taking 10 more off makes the record end inside
    // its texts.
    const uint32_t shorter = static_cast<uint32_t>(wolfSize - 8 - 10);
    std::memcpy(cut.data() + 4, &shorter, 4); // the wolf's texts lie past its size
    const Case cases[] = {
        {"a file cut inside a record", file.substr(0, file.size() - 3), kBat, "runs past the end"},
        {"a size past the end", pastEnd, kBat, "runs past the end"},
        {"texts that do not end in the record", cut, kWolf, "cut short"},
        {"an id without a record", file, kSlime, "no record of 30000103"},
        {"an empty file", std::string(), kWolf, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMonsNoteData::stRecord found;
        const std::string log = Capture([&] { found = view(c.bytes).Find(c.id); }).log;
        EXPECT_FALSE(found.IsValid());
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

} // namespace
