/*
 * Fills the actor slots of a battle from the party list and the enemy list and checks who lands
 * where, with which flags and with which files loaded. The tests write their own actor data,
 * packs, remap tables and action scripts into the data root, start a battle and call
 * SetupBattleChrs or a single loader. Results are read from the work, body and script records that
 * share one slot number, and from the captured log, since a setup can succeed as a whole while one
 * actor fails to load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "support/actor_data_writer.h"
#include "support/battle_map_writer.h"
#include "support/battle_root_fixture.h"
#include "support/battle_script_asm.h"
#include "support/party_table_writer.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kEnemy = sample_scene::kEnemyId;

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class BattleActors : public BattleRootTest {
protected:
    // A null m_savedNames means there is no name table to put back. Otherwise the global pointer
    // must leave m_names before that string is destroyed with the fixture.
    void TearDown() override
    {
        if (m_savedNames != nullptr) {
            m_g->m_pTName = m_savedNames;
            m_g->m_nTNameBytes = m_savedNameBytes;
        }
        BattleRootTest::TearDown();
    }
    // Name records for characters 0-22 whose battle data ids are
    // kPartyDataId + n (files exist for 0-3 only).
    void NameAllCharacters()
    {
        std::vector<stNameRow> rows;
        for (uint16_t n = 0; n < 23; ++n) {
            rows.push_back({n, "C" + std::to_string(n), 0, 0, sample_battle::kPartyDataId + n});
        }
        // The global table will point into this member, so the bytes have to live as long as the
        // test does.
        m_names = NameTable(rows);
        m_savedNames = m_g->m_pTName;
        m_savedNameBytes = m_g->m_nTNameBytes;
        m_g->m_pTName = m_names.data();
        m_g->m_nTNameBytes = static_cast<int32_t>(m_names.size());
    }
    // Slots beyond the given list are written as kNoMember, so an empty list clears a party set
    // earlier.
    void SetParty(const std::vector<uint16_t>& members)
    {
        for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
            m_g->m_SaveData.m_Party[i] =
                i < static_cast<int>(members.size()) ? members[i] : CSSaveData::kNoMember;
        }
    }
    // The log is replaced on each call, so checks on m_log see the latest setup only.
    int32_t Setup(uint32_t flags)
    {
        int32_t answer = 0;
        m_log = Capture([&] { answer = m_battle->SetupBattleChrs(flags); }).log;
        return answer;
    }
    const BtChrWork& Work(int n) const { return m_battle->m_aChrWork[n]; }

    std::string m_names;
    void* m_savedNames = nullptr;
    int32_t m_savedNameBytes = 0;
};

// Six members split into slots 0-3 for the first four and 16-17 for the other two; slot 4 stays
// empty. Save flag 722 adds a further actor in slot 6.
TEST_F(BattleActors, PartyListTakesPartyGuestAndSupportSlots)
{
    NameAllCharacters();
    SetParty({0, 1, 2, 3, 4, 5});
    StartBattle({});
    ASSERT_EQ(Setup(1), 1) << m_log;
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Work(slot).m_wChrNo, slot) << slot;
        // The mask covers two bits: 0x4000 must be set and 0x8000 must be clear.
        EXPECT_EQ(Work(slot).m_wFlags & 0xC000, 0x4000) << slot;
    }
    EXPECT_EQ(Work(16).m_wChrNo, 4);
    EXPECT_EQ(Work(17).m_wChrNo, 5);
    EXPECT_TRUE(Work(4).IsEmptySlot());

    m_g->m_SaveData.SetFlag(722);
    StartBattle({});
    ASSERT_EQ(Setup(1), 1) << m_log;
    EXPECT_EQ(Work(6).m_dwDataId, 0x30002700u);
    // Of the three masked bits only 0x4000 may be set; 0x8000 and 0x1000 have to be clear.
    EXPECT_EQ(Work(6).m_wFlags & 0xD000, 0x4000);
    EXPECT_EQ(Work(6).m_wFlags2 & 0x1020, 0x1020);
    EXPECT_FLOAT_EQ(m_battle->m_aChrObj[6].m_vPos.x, 1100.0f);
    // Bits 0x4000 and 0x8 are set on the body and 0x80 is not.
    EXPECT_EQ(m_battle->m_aChrObj[6].m_wFlags & 0x4088, 0x4008);
}

// Characters 20 and 21 take slots 4 and 5. The third one, 22, is turned away with a log line while
// the setup still answers 1, because slot 6 is kept for the support actor.
TEST_F(BattleActors, ExtraCharactersStopAtTheirLastSlot)
{
    NameAllCharacters();
    SetParty({0, 20, 21, 22});
    StartBattle({});
    ASSERT_EQ(Setup(1), 1) << m_log;
    EXPECT_EQ(Work(4).m_wChrNo, 20);
    EXPECT_EQ(Work(5).m_wChrNo, 21);
    EXPECT_TRUE(Work(6).IsEmptySlot()) << "the third extra is not pushed into the support slot";
    EXPECT_NE(m_log.find("no extra slot left for character 22"), std::string::npos) << m_log;
}

// With bit 0x10 the first six entries fill slots 8-13 and the last two go to 20 and 21. Without it
// the list runs straight on, so the seventh entry lands in 14 and the eighth belongs to 15.
TEST_F(BattleActors, EnemyListFillsEnemySlotsAndSummonSlots)
{
    SetParty({});
    const std::vector<uint32_t> eight = {kEnemy, kEnemy, kEnemy, kEnemy,
                                         kEnemy, kEnemy, 0x7001, 0x7002};
    StartBattle(eight, "b0001", 0x10);
    ASSERT_EQ(Setup(4), 1) << m_log;
    for (int slot = 8; slot < 14; ++slot) {
        EXPECT_EQ(Work(slot).m_dwDataId, kEnemy) << slot;
    }
    EXPECT_TRUE(Work(14).IsEmptySlot());
    EXPECT_TRUE(Work(15).IsEmptySlot());
    EXPECT_EQ(Work(20).m_dwDataId, 0x7001u);
    EXPECT_EQ(Work(21).m_dwDataId, 0x7002u);

    StartBattle(eight);
    ASSERT_EQ(Setup(4), 1) << m_log;
    EXPECT_EQ(Work(14).m_dwDataId, 0x7001u) << "without bit 0x10 all eight are enemies";
    EXPECT_TRUE(Work(20).IsEmptySlot());
    EXPECT_TRUE(Work(15).IsEmptySlot()) << "an enemy whose file is missing leaves its slot empty";
    EXPECT_NE(m_log.find("enemy 7002 of slot 15 did not load"), std::string::npos) << m_log;
}

TEST_F(BattleActors, SummoningEnemiesGetOneHiddenCopyPerDataId)
{
    ActorDataSpec summoner;
    summoner.packId = sample_battle::kEnemyPackId;
    ActorMagicSpec summon;
    summon.procedure = 146;
    summon.rangeKind = 16;
    summoner.magic = {summon};
    summoner.tail = ActorSpecialRange("RANGE");
    // The offset is worked out from the spec itself, so the magic list and the tail have to be in
    // place before it is asked for.
    summoner.magic[0].rangeOffset = static_cast<uint16_t>(ActorDataTailOffset(summoner));
    WriteData("battle/dat/ms07003.dat", WriteActorData(summoner));
    SetParty({});
    // Slots 8 and 10 hold the same summoner with an ordinary enemy between them, so a check
    // against the neighbouring slot alone would not notice the duplicate.
    StartBattle({0x7003, kEnemy, 0x7003});
    ASSERT_EQ(Setup(4), 1) << m_log;
    ASSERT_NE(Work(8).m_apSpecialRange[0], nullptr) << m_log;
    EXPECT_EQ(Work(20).m_dwDataId, 0x7003u);
    EXPECT_TRUE(Work(21).IsEmptySlot()) << "a second summoner of one data id makes no copy";
    // The copy has its own slot number, and its work and body point at each other rather than at
    // those of slot 8.
    EXPECT_EQ(Work(20).m_wNo, 20);
    EXPECT_EQ(Work(20).m_pBody, &m_battle->m_aChrObj[20]);
    EXPECT_EQ(m_battle->m_aChrObj[20].m_pWork, &Work(20));
    EXPECT_EQ(m_battle->m_aChrObj[20].m_wFlags & 0x8, 0x8);
    EXPECT_EQ(Work(20).m_apSpecialRange[0], nullptr) << "the copy owns no special range";
    // The copy goes first and the owner after it. Only slot 8 holds the special range, so
    // releasing both slots gives it up once and leaves the pointer null.
    Capture([&] {
        m_battle->ReleaseChr(20);
        m_battle->ReleaseChr(8);
    });
    EXPECT_EQ(Work(8).m_apSpecialRange[0], nullptr);
}

// The second enemy reuses the pack kept from the first, which shows as one keep line and one pack
// look-up, and its script in slot 9 must start all the same.
TEST_F(BattleActors, ConsecutiveActorsOfOneDataIdShareTheirPack)
{
    m_g->m_dwPackMode |= 0x2;
    SetParty({});
    StartBattle({kEnemy, kEnemy});
    ASSERT_EQ(Setup(4), 1) << m_log;
    EXPECT_EQ(Count(m_log, "NextChr is same! cclm keep"), 1u) << m_log;
    EXPECT_EQ(Count(m_log, "CHR_PACK"), 1u) << "the pack is looked up once\n" << m_log;
    EXPECT_TRUE(m_battle->m_aScript[9].m_aThread[0].IsRunning()) << m_log;
}

TEST_F(BattleActors, APackTooLargeForMemoryLoadsNothingForItsActor)
{
    m_g->m_dwPackMode |= 0x2;
    char path[CCC::kPathSize] = {};
    CCC::MakePackPath(path, sample_battle::kEnemyPackId, 0, 9);
    std::filesystem::path file = path;
    std::filesystem::create_directories(file.parent_path());
    {
        // Resizing needs an existing file, so an empty one is created and closed by the end of
        // this block.
        std::ofstream create(file);
    }
    // The pack is made as large as all the free heap, whatever that is at the moment, so the test
    // does not depend on a fixed heap size.
    std::filesystem::resize_file(file, static_cast<uintmax_t>(CPU::sm_heap.m_freesize));
    SetParty({});
    StartBattle({kEnemy});
    // The setup as a whole still succeeds; only the actor in slot 8 goes without its symbol, start
    // function and action script.
    ASSERT_EQ(Setup(4), 1) << m_log;
    EXPECT_NE(m_log.find("mem sukunai"), std::string::npos) << m_log;
    EXPECT_EQ(m_battle->m_anTexSlot[4 + 8], -1) << "no symbol";
    EXPECT_FALSE(m_battle->m_aScript[8].m_aThread[0].IsRunning()) << "no start function";
    EXPECT_EQ(m_battle->m_aScript[8].m_dwLength, 0u) << "no action script";
}

TEST_F(BattleActors, RemapTablesAreReadWithinTheirLimits)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint8_t from, to; // the first pair afterwards
        const char* line;
    };
    // A file of 127 bytes is read and one of 128 is refused. Six pairs exceed the pair limit,
    // while a claimed count of five gets past that limit and fails because the file holds just one
    // pair.
    const Case cases[] = {
        {"127 bytes", WriteDtb({{3, 9}, {4, 10}}, -1, 127), 3, 9, nullptr},
        {"128 bytes", WriteDtb({{3, 9}}, -1, 128), 0, 0, "LoadDTBFile() filesize is over"},
        {"six pairs", WriteDtb({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}), 0, 0,
         "LoadDTBFile() table num is over"},
        {"a count past the end", WriteDtb({{3, 9}}, 5), 0, 0, "short of its 5 pairs"},
    };
    m_g->m_dwPackMode |= 0x2;
    StartBattle({});
    BtChrWork& work = m_battle->m_aChrWork[8];
    for (const Case& c : cases) {
        WriteData("cclm/battle2/00123000.dtb", c.bytes);
        // A marker that no table contains: reading 0 afterwards proves that the call cleared the
        // old pair and did not merely leave it alone.
        work.m_abPackRemap[0][0] = 77;
        const std::string log = Capture([&] { m_battle->LoadDTBFile(8, 0x30000123); }).log;
        EXPECT_EQ(work.m_abPackRemap[0][0], c.from) << c.what;
        EXPECT_EQ(work.m_abPackRemap[0][1], c.to) << c.what;
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.what << "\n" << log;
        }
    }
    m_g->m_dwPackMode &= ~0x2u;
    work.m_abPackRemap[0][0] = 77;
    Capture([&] { m_battle->LoadDTBFile(8, 0x30000123); });
    EXPECT_EQ(work.m_abPackRemap[0][0], 0) << "outside pack mode the table is only cleared";
}

// The first matching pair wins, so 3 becomes 9 and not 11, and an index without a pair comes back
// unchanged. The pairs are bytes but the index is wider: 259 is 256 + 3 and must not be cut down
// to 3. Without an actor there are no pairs, and 3 stays 3.
TEST_F(BattleActors, MapPackIdFollowsTheRemapPairs)
{
    StartBattle({});
    BtChrWork& work = m_battle->m_aChrWork[8];
    std::memset(work.m_abPackRemap, 0, sizeof(work.m_abPackRemap));
    work.m_abPackRemap[0][0] = 3;
    work.m_abPackRemap[0][1] = 9;
    work.m_abPackRemap[1][0] = 3;
    work.m_abPackRemap[1][1] = 11;
    struct Case {
        const BtChrWork* work;
        uint32_t index;
        uint16_t answer;
    };
    const Case cases[] = {
        {&work, 3, 9}, {&work, 4, 4}, {&work, 0, 0}, {&work, 259, 259}, {nullptr, 3, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(CBattle::MapPackId(c.work, c.index), c.answer) << c.index;
    }
}

TEST_F(BattleActors, ABadActionScriptHeaderLeavesTheScriptUnloaded)
{
    BattleScriptHeader eleven;
    // Each texture takes two entries, its id and a 0, so eleven textures make 22 entries and pass
    // the limit of ten by one.
    for (uint32_t i = 0; i < 11; ++i) {
        eleven.chipIds.push_back(0x100 + i);
        eleven.chipIds.push_back(0);
    }
    const BattleScriptCode good = BuildBattleScript({"cas_end"});
    BattleScriptHeader badTable;
    badTable.functionTable = 0x4000;
    BattleScriptHeader badLink;
    badLink.companion = 0x4000;
    BattleScriptHeader badPairs;
    badPairs.anchors = 0xFFF0;
    // Table and pairs inside, a texture list that runs to the end.
    std::vector<uint8_t> unended(40, 0x11);
    // The header words are 30, 20 and 0, low byte first, and both offsets lie within the 40 bytes.
    // The rest is filled with 0x11, so a reader looking for the end of the list finds none and has
    // to stop at the file size.
    unended[0] = 30;
    unended[1] = 0;
    unended[2] = 20;
    unended[3] = 0;
    unended[4] = 0;
    unended[5] = 0;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        {"a short header", {1, 0, 2}, "shorter than its header"},
        {"eleven textures", BuildBattleScript({"cas_end"}, eleven).bytes, "more than ten"},
        {"table past the end", BuildBattleScript({"cas_end"}, badTable).bytes, "function table"},
        {"link past the end", BuildBattleScript({"cas_end"}, badLink).bytes, "link block"},
        {"pairs past the end", BuildBattleScript({"cas_end"}, badPairs).bytes, "pair block"},
        {"a list without its end", unended, "texture list past the end"},
    };
    StartBattle({});
    for (const Case& c : cases) {
        WriteData("battle/dat/as07777.dat", std::string(c.bytes.begin(), c.bytes.end()));
        // Starts at the opposite of the expected answer, so the check cannot pass on the initial
        // value.
        bool loaded = true;
        const std::string log =
            Capture([&] { loaded = m_battle->LoadScriptRecord(3, 0x107777); }).log;
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.what << "\n" << log;
        // A refused file must not leave its first byte in the record, or later code could take the
        // record for a loaded script.
        EXPECT_EQ(m_battle->m_aScript[3].m_abyData[0], 0) << c.what;
    }
    // The same path and slot now get a well-formed script, which shows that the refusals before it
    // do not block a later load.
    WriteData("battle/dat/as07777.dat", std::string(good.bytes.begin(), good.bytes.end()));
    EXPECT_TRUE(m_battle->LoadScriptRecord(3, 0x107777));
}

// With false the whole list is loaded in order and the entry after it stays -1. With true only the
// texture of the actor's current form is loaded.
TEST_F(BattleActors, CharacterTexturesFollowTheScriptsListAndTheActorsForm)
{
    BattleScriptHeader header;
    header.chipIds = {0x3001, 0, 0x3002, 0, 0x3003, 0};
    const BattleScriptCode code = BuildBattleScript({"cas_end"}, header);
    StartBattle({});
    BtScriptRecord& r = m_battle->m_aScript[8];
    // The script goes straight into the record without a file load, so its length has to be set by
    // hand as well.
    std::memcpy(r.m_abyData, code.bytes.data(), code.bytes.size());
    r.m_dwLength = static_cast<uint32_t>(code.bytes.size());
    BtChrObj& body = m_battle->m_aChrObj[8];
    Capture([&] { m_battle->LoadChrTextures(8, false); });
    EXPECT_EQ(std::vector<int32_t>(body.m_anChrTex, body.m_anChrTex + 4),
              (std::vector<int32_t>{0x3001, 0x3002, 0x3003, -1}));
    // Wiped between the two calls, or the ids from the first would still be there and hide what
    // the second one loads.
    for (int32_t& tex : body.m_anChrTex) {
        tex = -1;
    }
    Capture([&] { m_battle->LoadChrTextures(8, true); });
    EXPECT_EQ(std::vector<int32_t>(body.m_anChrTex, body.m_anChrTex + 3),
              (std::vector<int32_t>{0x3001, -1, -1}))
        << "the current form only: entry 0 while standing";
}

} // namespace
