/*
 * Checks how a battle fills its actors from data files and then adjusts them to the difficulty.
 * The tests write the files into a temporary folder, let the battle read them and compare the
 * actor's work data and the log. A read fills the file status, loading an enemy builds the running
 * status from it with equipment added, and the revision changes that running status using a table
 * and the difficulty. Table, difficulty and battle hang off the shared global object, so each test
 * sets them before the call that uses them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbtrevtable.h"
#include "game/main/cglobal.h"
#include "support/actor_data_writer.h"
#include "support/item_rules_fixture.h"
#include "support/null_global_fixture.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kEnemyId = 0x123;
constexpr const char* kEnemyFile = "data/battle/dat/ms00123.dat";

class ActorData : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // The temporary folder has to be entered first, since the set-up that follows and the
        // relative data root work inside it; the tear-down leaves it last for the same reason.
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_Window.SetDataRoot("./data/");
        m_battle = m_g->NewBattleBlock();
        ASSERT_NE(m_battle, nullptr);
        m_g->m_pBattle = m_battle;
        const float light[4] = {1, 1, 1, 1};
        // The battle is started before any test runs, because reading an actor writes into the
        // slots of a running battle.
        Capture([&] { m_battle->Start(-1, 0, 0, 0, 0, light); });
    }
    void TearDown() override
    {
        // The set-up can stop early at a failed assertion, and the tear-down still runs then, so
        // the global object may be null. The battle block is freed while that object still exists.
        if (m_g != nullptr) {
            m_g->FreeBattleBlock();
        }
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }
    int32_t Read(const std::string& bytes, int32_t actor = 8)
    {
        // Each call replaces the file, so one test can read several variants in a row. The answer
        // starts at -1, which keeps a call that never answered apart from a refusal with 0.
        m_temp.WriteFile(kEnemyFile, bytes);
        int32_t answer = -1;
        m_log = Capture([&] { answer = m_battle->ReadChrDataFile(kEnemyId, actor); }).log;
        return answer;
    }

    TempRoot m_temp;
    CBattle* m_battle = nullptr;
    std::string m_log;
};

TEST_F(ActorData, ReadsTheFieldsAndKeepsTheFirstSixteenDefinitions)
{
    ActorDataSpec spec;
    spec.hp = 900; // above the maximum
    // Both CP values are above what an actor can hold and are cut to 200, the maximum as well as
    // the current value.
    spec.maxCp = 250;
    spec.cp = 240;
    // Two more than the actor has room for: entry 79 is the last one kept, and the rest must not
    // run into the data behind it.
    spec.artsAi = 82;
    spec.craftAi = 1;
    spec.drops[0] = 0xFFFF;
    spec.drops[1] = 44;
    // Twenty definitions against sixteen places. The surplus is still stepped over, otherwise the
    // name and the second text behind them would be read from the wrong position.
    for (int i = 0; i < 20; ++i) {
        ActorMagicSpec m;
        m.procedure = static_cast<uint16_t>(1000 + i);
        m.name = "Art" + std::to_string(i);
        m.help = "Help text " + std::to_string(i);
        spec.magic.push_back(m);
    }
    spec.name = "Blue Slime";
    spec.text2 = "second";
    ASSERT_EQ(Read(WriteActorData(spec)), 1) << m_log;
    const BtChrWork& work = m_battle->m_aChrWork[8];
    EXPECT_EQ(work.m_dwDataId, kEnemyId);
    EXPECT_EQ(work.m_FileStatus.m_dwMaxHP, 500u);
    EXPECT_EQ(work.m_FileStatus.m_dwHP, 500u) << "HP is lowered to the maximum";
    EXPECT_EQ(work.m_FileStatus.m_nMaxCP, 200);
    EXPECT_EQ(work.m_FileStatus.m_wCP, 200);
    EXPECT_EQ(work.m_FileStatus.m_nSTR, 100);
    EXPECT_EQ(work.m_FileStatus.m_nAGL, 10);
    EXPECT_EQ(work.m_FileStatus.m_nExp, 30);
    EXPECT_EQ(work.m_awElement[0], 100);
    EXPECT_EQ(work.m_awElement[7], 100);
    EXPECT_EQ(work.m_awDropItem[0], 0) << "0xFFFF reads as no item";
    EXPECT_EQ(work.m_awDropItem[1], 44);
    EXPECT_EQ(work.m_aArtsAi[79].m_ab[0], 79);
    EXPECT_EQ(work.m_aCraftAi[0].m_ab[1], 50);
    EXPECT_EQ(work.m_aMagic[15].m_wId, 1015);
    // Both texts of a definition share one buffer: the help starts at 0 and the name at 256.
    EXPECT_STREQ(work.m_aaszMagicText[15] + 256, "Art15");
    EXPECT_STREQ(work.m_aaszMagicText[15], "Help text 15");
    EXPECT_EQ(work.m_abRunaway[1], 20);
    EXPECT_STREQ(m_battle->m_aChrObj[8].m_szName, "Blue Slime");
    EXPECT_STREQ(work.m_szText2, "second") << "read after the twentieth definition";
    EXPECT_FLOAT_EQ(work.m_fRadius, 0.75f);
}

TEST_F(ActorData, PartyActorsResistAtDelays)
{
    ActorDataSpec spec;
    spec.resist = 0x1;
    ASSERT_EQ(Read(WriteActorData(spec), 2), 1) << m_log;
    // 0x800 is added to the 0x1 of the file for a party slot. The same file in slot 8 keeps 0x1,
    // so the addition depends on the slot and not on the data.
    EXPECT_EQ(m_battle->m_aChrWork[2].m_dwResist, 0x801u);
    ASSERT_EQ(Read(WriteActorData(spec), 8), 1) << m_log;
    EXPECT_EQ(m_battle->m_aChrWork[8].m_dwResist, 0x1u);
}

TEST_F(ActorData, ASpecialRangeGetsABlockOfItsSize)
{
    ActorDataSpec spec;
    ActorMagicSpec range;
    range.rangeKind = 16;
    spec.magic = {range, ActorMagicSpec{}};
    // Set after the list is complete, because the tail begins behind all the definitions and its
    // offset moves with their number.
    spec.magic[0].rangeOffset = static_cast<uint16_t>(ActorDataTailOffset(spec));
    spec.tail = ActorSpecialRange("ABCDEFG");
    ASSERT_EQ(Read(WriteActorData(spec)), 1) << m_log;
    const BtChrWork& work = m_battle->m_aChrWork[8];
    ASSERT_NE(work.m_apSpecialRange[0], nullptr);
    EXPECT_EQ(std::memcmp(work.m_apSpecialRange[0], "ABCDEFG", 7), 0);
    // The second definition has no special range and must not get a block.
    EXPECT_EQ(work.m_apSpecialRange[1], nullptr);
    EXPECT_NE(m_log.find("Special range data size 7"), std::string::npos) << m_log;
}

TEST_F(ActorData, BrokenFilesAreRefusedWithoutReadingOutside)
{
    ActorDataSpec good;
    good.artsAi = 3;
    good.magic = {ActorMagicSpec{}};
    const std::string whole = WriteActorData(good);
    // The cuts range from an empty file to one that lacks just its last byte, so the lengths have
    // to be checked all the way through and not only at the head.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{100}, size_t{170}, whole.size() - 1}) {
        EXPECT_EQ(Read(whole.substr(0, cut)), 0) << cut;
        EXPECT_NE(m_log.find("refused"), std::string::npos) << cut << m_log;
    }

    ActorDataSpec unterminated = good;
    unterminated.magic[0].terminated = false;
    EXPECT_EQ(Read(WriteActorData(unterminated)), 0);
    EXPECT_NE(m_log.find("without its terminator"), std::string::npos) << m_log;

    ActorDataSpec pastEnd = good;
    pastEnd.magic[0].rangeKind = 16;
    pastEnd.magic[0].rangeOffset = static_cast<uint16_t>(ActorDataTailOffset(pastEnd));
    // Keeps the four bytes of the length, which say 3, and puts a single byte behind them.
    pastEnd.tail = ActorSpecialRange("xyz").substr(0, 4) + "x"; // says 3, holds 1
    EXPECT_EQ(Read(WriteActorData(pastEnd)), 0);
    EXPECT_NE(m_log.find("lie past its end"), std::string::npos) << m_log;
    // A refused file must leave no block behind for the slot.
    EXPECT_EQ(m_battle->m_aChrWork[8].m_apSpecialRange[0], nullptr);
}

TEST_F(ActorData, AMissingFileRaisesTheAlertAndAnswers0)
{
    int32_t answer = -1;
    m_log = Capture([&] { answer = m_battle->ReadChrDataFile(0x100456, 8); }).log;
    EXPECT_EQ(answer, 0);
    // The file name is made from the id: its low five hex digits are the number, and the part
    // above them picks the prefix. 0x100456 gives as00456, while 0x123 gives ms00123.
    EXPECT_NE(m_log.find("battle/dat/as00456.dat is not found"), std::string::npos) << m_log;
    // Id 0 stands for no enemy and fails as well.
    EXPECT_EQ(m_battle->LoadEnemy(0, 8), 0);
}

TEST_F(ActorData, LoadEnemyFillsTheSlotFromItsFile)
{
    // Used here mainly to put the file in place; the load below goes to another slot and reads it
    // again.
    ASSERT_EQ(Read(WriteActorData(ActorDataSpec{})), 1);
    // Set beforehand, so that the check below shows the load clearing this flag instead of finding
    // it clear.
    m_battle->m_aChrWork[9].m_wFlags = 0x8000;
    Capture([&] { EXPECT_EQ(m_battle->LoadEnemy(kEnemyId, 9), 1); });
    EXPECT_EQ(m_battle->m_aChrWork[9].m_wFlags & 0x8000, 0);
    EXPECT_EQ(m_battle->m_aChrWork[9].m_Status.m_nSTR, 100);
}

// The item tables of the item rules (7 a sword with STR +10, 20 an armour
// with DEF +5) and a running battle.
class EnemyEquipment : public ItemRulesTest {
protected:
    void SetUp() override
    {
        ItemRulesTest::SetUp();
        m_battle = m_g->NewBattleBlock();
        ASSERT_NE(m_battle, nullptr);
        m_g->m_pBattle = m_battle;
        const float light[4] = {1, 1, 1, 1};
        Capture([&] { m_battle->Start(-1, 0, 0, 0, 0, light); });
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->FreeBattleBlock();
        }
        ItemRulesTest::TearDown();
    }

    CBattle* m_battle = nullptr;
};

TEST_F(EnemyEquipment, LoadEnemyAddsItsEquipmentToTheFileStatus)
{
    ActorDataSpec spec;
    spec.equip[0] = 7;
    spec.equip[1] = 20;
    m_folder.WriteFile(kEnemyFile, WriteActorData(spec));
    // Save character 9 wears nothing: the enemy in slot 9 wears its file's
    // while the battle runs, as the battle entry marks it.
    for (uint16_t& item : m_save->m_Equip[9]) {
        item = 0;
    }
    // Has to come before the load: the equipment in the enemy's file counts only while the save
    // data says that a battle is running.
    m_save->SetMode(CSSaveData::kModeInBattle);
    int32_t answer = 0;
    const std::string log = Capture([&] { answer = m_battle->LoadEnemy(kEnemyId, 9); }).log;
    ASSERT_EQ(answer, 1) << log;
    const BtChrWork& work = m_battle->m_aChrWork[9];
    // 100 from the file and 10 from the sword; DEF is 50 + 5 from the armour. Neither item touches
    // ATS, so it stays at 40.
    EXPECT_EQ(work.m_Status.m_nSTR, 110);
    EXPECT_EQ(work.m_Status.m_nDEF, 55);
    EXPECT_EQ(work.m_Status.m_nATS, 40);
    EXPECT_EQ(work.m_FileStatus.m_nSTR, 100) << "the file status stays as read";
}

TEST_F(ActorData, TheSampleBattleFilesRead)
{
    for (const auto& [name, bytes] : sample_battle::Files()) {
        m_temp.WriteFile("data/" + name, bytes);
    }
    int32_t enemy = 0;
    bool table = false;
    std::vector<int32_t> party;
    const std::string log = Capture([&] {
                                enemy = m_battle->LoadEnemy(sample_scene::kEnemyId, 8);
                                for (int n = 0; n < sample_battle::kPartyMembers; ++n) {
                                    const uint32_t id = sample_battle::kPartyDataId + n;
                                    // The members' ids follow one another, so member n is read
                                    // from the first id + n into slot n.
                                    party.push_back(m_battle->ReadChrDataFile(id, n));
                                }
                                table = m_g->m_BtRev.Load("data/text/t_btrev._dt");
                            }).log;
    EXPECT_EQ(enemy, 1) << log;
    EXPECT_EQ(party, std::vector<int32_t>(sample_battle::kPartyMembers, 1)) << log;
    EXPECT_TRUE(table) << log;
    EXPECT_EQ(m_battle->m_aChrWork[8].m_dwPackId, sample_battle::kEnemyPackId) << log;
    BtRevRecord record{};
    EXPECT_TRUE(m_g->m_BtRev.Find(&record, sample_scene::kEnemyId)) << log;
}

class StatusRevision : public ActorData {
protected:
    void LoadTable(const uint16_t (&difficulty)[4][6], const std::vector<BtRevSpec>& records)
    {
        m_temp.WriteFile("data/text/t_btrev._dt", WriteBtRev(difficulty, records));
        Capture([&] { m_g->m_BtRev.Load("data/text/t_btrev._dt"); });
    }
    // The two values act together: the difficulty picks the row of the table and the level says
    // how far to go. A positive level lowers an enemy, a negative one raises it.
    void SetDifficulty(uint8_t d, int16_t level)
    {
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = d;
        m_battle->m_nDifficultyRev = level;
    }
    // Hands out the same slot on each call and resets only the fields written here. Whatever else
    // a revision changed is still there the next time.
    BtChrWork& Enemy()
    {
        BtChrWork& w = m_battle->m_aChrWork[8];
        w.m_dwDataId = kEnemyId;
        w.m_wFlags = 0x1000;
        w.m_Status.m_dwMaxHP = 1000;
        w.m_Status.m_nSTR = 200;
        w.m_Status.m_nMOV = 5;
        w.m_Status.m_nSPD = 1;
        return w;
    }
    // One row for each difficulty, one column for each kind of status. Row 1 is 50 throughout, row
    // 2 has 50 in its first column only, and the others are 0.
    static constexpr uint16_t kHalf[4][6] = {{0}, {50, 50, 50, 50, 50, 50}, {50}, {0}};
};

TEST_F(StatusRevision, RevisesByLevelTableAndRecord)
{
    LoadTable(kHalf, {BtRevSpec{kEnemyId}});
    BtRevRecord r{};
    m_g->m_BtRev.Find(&r, kEnemyId);
    struct Case {
        uint8_t difficulty;
        int32_t level;
        int kind;
        int64_t value;
        int64_t expected;
    };
    // A level is worth 5 %. Level 6 takes off 30 %, so 200 becomes 140. Level -4 adds 20 %, which
    // the table halves to 10 %, giving 220. Level 19 would leave 5 %, but a tenth is the least, so
    // 20. A value of 1 never drops to 0, and 0 stays 0.
    const Case cases[] = {
        {3, 6, 1, 200, 140}, {3, 6, 0, 1000, 700}, {3, 6, 1, 1, 1},     {1, -4, 1, 200, 220},
        {0, 19, 1, 200, 20}, {0, 30, 1, 200, 20},  {1, 0, 1, 200, 200}, {3, 6, 1, 0, 0},
    };
    for (const Case& c : cases) {
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = c.difficulty;
        EXPECT_EQ(m_battle->ReviseStatus(c.kind, c.level, c.value, r), c.expected)
            << int{c.difficulty} << " level " << c.level << " value " << c.value;
    }
}

TEST_F(StatusRevision, HugeRatesSaturateAtTheFieldsRange)
{
    const uint16_t huge[4][6] = {{0}, {0}, {65535, 65535, 65535, 65535, 65535, 65535}, {0}};
    BtRevSpec rec{kEnemyId};
    for (uint16_t& rate : rec.rates) {
        rate = 65535;
    }
    LoadTable(huge, {rec});
    BtRevRecord r{};
    m_g->m_BtRev.Find(&r, kEnemyId);
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 2;
    // Kind 0 is held at the top of an unsigned 32-bit field, the other kind at that of a signed
    // 16-bit one.
    EXPECT_EQ(m_battle->ReviseStatus(0, -9, 99999, r), 4294967295LL);
    EXPECT_EQ(m_battle->ReviseStatus(1, -9, 999, r), 32767);
}

TEST_F(StatusRevision, MovementResistAndSummonsFollowTheAiBits)
{
    BtRevSpec rec{kEnemyId};
    rec.nAi = 0x40 | 0x100 | 0x1;
    rec.nReg = 0x04000000 | 0x10;
    rec.eReg = 0x04000000;
    rec.eAi = 0x80;
    // The n fields apply to the raised difficulty, the e fields to the lowered one. One record
    // carries both, so the two halves of the test differ only in difficulty and level.
    LoadTable(kHalf, {rec});

    SetDifficulty(2, -9);
    BtChrWork& w = Enemy();
    w.m_aMagic[0].m_wId = 147;
    w.m_aMagic[0].m_awWord[8] = 3;
    w.m_aMagic[1].m_wId = 147;
    w.m_aArtsAi[0].m_ab[1] = 60;
    Capture([&] { m_battle->StatusRev(&w); });
    EXPECT_EQ(w.m_Status.m_nMOV, 7);
    EXPECT_EQ(w.m_wFlags2 & 0x800, 0x800);
    EXPECT_EQ(w.m_dwResist, 0x10u) << "the AT-delay bit is handled apart";
    // A count above 0 becomes 255, while the second entry with the same id has 0 and keeps it.
    EXPECT_EQ(w.m_aMagic[0].m_awWord[8], 255);
    EXPECT_EQ(w.m_aMagic[1].m_awWord[8], 0);
    EXPECT_EQ(w.m_aArtsAi[0].m_ab[1], 75);
    // The HP is filled up to the new maximum; otherwise a raised enemy would start the battle
    // wounded.
    EXPECT_EQ(w.m_Status.m_dwHP, w.m_Status.m_dwMaxHP);

    SetDifficulty(3, 6);
    // This is slot 8 again, with 0x800 still set from the first half, so the check at the end
    // shows the flag really being cleared.
    BtChrWork& e = Enemy();
    e.m_Status.m_nMOV = 5;
    Capture([&] { m_battle->StatusRev(&e); });
    EXPECT_EQ(e.m_Status.m_nMOV, 3);
    EXPECT_EQ(e.m_wFlags2 & 0x800, 0) << "Easy clears the AT-delay immunity";
}

TEST_F(StatusRevision, WithoutTheTableHardKeepsAndEasyScales)
{
    m_g->m_BtRev.Release();
    BtRevRecord r{};
    // Even when nothing is found, the record is filled with the id and neutral rates of 100, so
    // the caller can go on with it. Raising needs the table's percentage and does nothing without
    // it; lowering works from the level alone.
    EXPECT_FALSE(m_g->m_BtRev.Find(&r, kEnemyId));
    EXPECT_EQ(r.m_dwId, kEnemyId);
    EXPECT_EQ(r.m_awRate[3], 100);
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 1;
    EXPECT_EQ(m_battle->ReviseStatus(1, -4, 200, r), 200);
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 3;
    EXPECT_EQ(m_battle->ReviseStatus(1, 6, 200, r), 140);
}

TEST(AiRates, RaisedAndHalved)
{
    // Mode 0 adds half and stops at 75: 60 would be 90, and 50 gives exactly 75. A rate already
    // above 75 is left alone, and 1 stays 1 because 1.5 is cut.
    const std::pair<uint8_t, uint8_t> raised[] = {{60, 75}, {50, 75}, {74, 75},
                                                  {1, 1},   {80, 80}, {0, 0}};
    // Mode 1 halves, but a rate of 1 stays 1, so a choice that was possible does not disappear.
    const std::pair<uint8_t, uint8_t> halved[] = {{1, 1}, {60, 30}, {0, 0}};
    for (auto [mode, table] : {std::pair{0, std::vector(std::begin(raised), std::end(raised))},
                               std::pair{1, std::vector(std::begin(halved), std::end(halved))}}) {
        for (auto [rate, expected] : table) {
            BtAiEntry entry{};
            entry.m_ab[1] = rate;
            Capture([&] { CBattle::ReviseRates(&entry, 1, mode); });
            EXPECT_EQ(entry.m_ab[1], expected) << mode << " " << int{rate};
        }
    }
}

TEST_F(StatusRevision, ShortAndRaggedTablesAreHandled)
{
    // One byte short of the head, which holds 4 x 6 values of two bytes. The load must fail and
    // leave no records.
    m_temp.WriteFile("data/text/t_btrev._dt", std::string(47, '\x01'));
    std::string log =
        Capture([&] { EXPECT_FALSE(m_g->m_BtRev.Load("data/text/t_btrev._dt")); }).log;
    EXPECT_NE(log.find("less than its 48-byte head"), std::string::npos) << log;
    EXPECT_EQ(m_g->m_BtRev.m_pRecords, nullptr);

    // The three bytes at the end are reported and ignored, and both whole records in front of them
    // remain usable.
    std::string bytes = WriteBtRev(kHalf, {BtRevSpec{7}, BtRevSpec{kEnemyId}}) + "xyz";
    m_temp.WriteFile("data/text/t_btrev._dt", bytes);
    log = Capture([&] { EXPECT_TRUE(m_g->m_BtRev.Load("data/text/t_btrev._dt")); }).log;
    EXPECT_NE(log.find("3 bytes that make no whole record"), std::string::npos) << log;
    // A null record asks only whether the id is there.
    EXPECT_TRUE(m_g->m_BtRev.Find(nullptr, kEnemyId));
    EXPECT_FALSE(m_g->m_BtRev.Find(nullptr, 8));
    EXPECT_EQ(m_g->m_BtRev.m_aawDifficulty[1][0], 50);
}

} // namespace
