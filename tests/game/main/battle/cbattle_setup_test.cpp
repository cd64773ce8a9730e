/*
 * Checks how a battle is set up: the state after a reset, the choice of a battle set variant by
 * weight, what Start takes from difficulty, developer switches, sounds and save data, and which
 * pack files the party needs. One fixture gives the global a battle block, and a second adds a
 * small main script with a single battle set. Data runs from the script through FillSetupRow into
 * a row of m_BattleSetup, from which Start reads the map name and head flags. The variant tests
 * need no fixture, as they call static functions on a hand-made head.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"
#include "support/null_global_fixture.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

class BattleSetup : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_battle = m_g->NewBattleBlock();
        ASSERT_NE(m_battle, nullptr);
        m_g->m_pBattle = m_battle;
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion has ended SetUp early, so the global may not be
        // there.
        if (m_g != nullptr) {
            m_g->FreeBattleBlock();
        }
        NullGlobalTest::TearDown();
    }

    // Starts the battle with a fixed number, script id and light, and keeps the log of that start
    // in m_log.
    void StartBattle(int32_t set, uint8_t kind, uint32_t flags = 0)
    {
        const float light[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        m_log = Capture([&] { m_battle->Start(set, 3, 0x55, kind, flags, light); }).log;
    }

    CBattle* m_battle = nullptr;
    std::string m_log;
};

TEST_F(BattleSetup, ResetMembersGivesTheStartState)
{
    // Values that differ from the start state, so that the checks below cannot pass on leftovers.
    m_battle->m_nTopPhase = 6;
    m_battle->m_nCurrentActor = 4;
    m_battle->m_wCounterActor = 3;
    m_battle->ResetMembers(0x20);
    EXPECT_EQ(m_battle->m_nTopPhase, 6) << "the phase is the set choice's";
    // ResetMembers leaves the phase alone; it is SelectBattleSet that puts it back to 0. The
    // checks after this hold for both calls together.
    m_battle->SelectBattleSet(-1, 0, 255, 0, 0);
    EXPECT_EQ(m_battle->m_nTopPhase, 0);
    EXPECT_EQ(m_battle->m_nCurrentActor, -1);
    EXPECT_EQ(m_battle->m_nPrevActor, -1);
    for (int32_t slot : m_battle->m_anTexSlot) {
        EXPECT_EQ(slot, -1);
    }
    EXPECT_EQ(m_battle->m_byEscapeChance, 10);
    EXPECT_EQ(m_battle->m_wCounterActor, 255);
    EXPECT_EQ(m_battle->m_dwFlags, 0x20u);
    EXPECT_EQ(m_battle->m_pSetup, &m_g->m_BattleSetup);
    EXPECT_EQ(m_battle->m_aChrWork[22].m_wFlags, 0x8000) << "no actor is set up yet";
    EXPECT_EQ(m_battle->m_aChrWork[5].m_pBody, &m_battle->m_aChrObj[5]);
}

TEST(BattleConditionIcons, CellsByIndexAndRaisedStat)
{
    struct Case {
        int index;
        bool slot;
        uint32_t mask;
        int16_t value;
        float u, v;
    };
    // In these rows index 12 moves from u 192 to 176 only for mask 0x10000 with a value above 0;
    // 0, -20 or the other mask keeps 192. Index 33 gives the same cell with or without a slot, and
    // -1, 29, 32 and 34 answer 0, 0.
    const Case cases[] = {
        {33, false, 0, 0, 64, 208},
        {33, true, 0x10000, 20, 64, 208},
        {34, false, 0, 0, 0, 0},
        {-1, false, 0, 0, 0, 0},
        {12, true, 0x10000, 20, 176, 224},
        {12, true, 0x10000, 0, 192, 224},
        {12, true, 0x10000, -20, 192, 224},
        {12, true, 0x1000000, 20, 192, 224},
        {12, false, 0, 0, 192, 224},
        {1, false, 0, 0, 0, 208},
        {28, false, 0, 0, 144, 176},
        {29, false, 0, 0, 0, 0},
        {32, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BtCondition slot{};
        slot.m_dwMask = c.mask;
        slot.m_nValue = c.value;
        // No row expects -1, so an answer of 0, 0 is shown to have been written and not just left
        // over.
        float u = -1.0f;
        float v = -1.0f;
        CBattle::GetConditionIconCell(c.slot ? &slot : nullptr, c.index, &u, &v);
        EXPECT_EQ(u, c.u) << "index " << c.index << " value " << c.value;
        EXPECT_EQ(v, c.v) << "index " << c.index;
    }
    EXPECT_FALSE(CBattle::DisabledCheck(1, 2));
}

// The variant drawn for each r of RandN(total), found by seeding the
// generator with seeds whose first draw gives that r.
int VariantFor(const uint8_t (&weights)[4], uint32_t wanted, bool* found)
{
    uint8_t head[24] = {};
    // The four weights are the last bytes of the 24-byte head, at 20 to 23.
    std::memcpy(head + 20, weights, 4);
    // Four bytes can add up to 1020, which needs more than eight bits.
    const uint16_t total = static_cast<uint16_t>(weights[0] + weights[1] + weights[2] + weights[3]);
    for (uint32_t seed = 0; seed < 100000; ++seed) {
        CrtSrand(seed);
        if (static_cast<uint32_t>(CYr6Calc::RandN(total)) == wanted) {
            // The search has used up the first draw. Seeding again lets PickBattleSetVariant draw
            // the same number.
            CrtSrand(seed);
            *found = true;
            return CGlobal::PickBattleSetVariant(head);
        }
    }
    *found = false;
    return -1;
}

TEST(BattleSetVariant, WeightsPickTheVariantWhoseIntervalHoldsTheDraw)
{
    bool found = false;
    // A weight of 0 gives an empty interval, so draws 0 to 4 all fall to variant 2.
    for (uint32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(VariantFor({0, 0, 5, 0}, r, &found), 2) << r;
        EXPECT_TRUE(found);
    }
    // Weights 10 and 30 make the intervals 0 to 9 and 10 to 39: draw 9 still gives variant 0, and
    // draw 10 gives variant 1.
    for (uint32_t r = 0; r < 40; ++r) {
        EXPECT_EQ(VariantFor({10, 30, 0, 0}, r, &found), r < 10 ? 0 : 1) << r;
        EXPECT_TRUE(found);
    }
    // With all weights 0 there is no interval to hit, and variant 0 is the answer.
    const uint8_t none[24] = {};
    EXPECT_EQ(CGlobal::PickBattleSetVariant(none), 0);
}

TEST_F(BattleSetup, StartTakesTheDifficultysRevisionLevel)
{
    const std::pair<uint8_t, int16_t> cases[] = {{0, 0}, {1, -4}, {2, -9}, {3, 6}};
    for (auto [difficulty, level] : cases) {
        // The same battle block is started four times, so each start must take the level anew from
        // the note block.
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = difficulty;
        StartBattle(-1, 0);
        EXPECT_EQ(m_battle->m_nDifficultyRev, level) << int{difficulty};
    }
}

TEST_F(BattleSetup, DeveloperSwitchesForceTheEncounterKind)
{
    struct Case {
        uint32_t flag;
        uint8_t encount;
        uint8_t kind;
    };
    // Start is given kind 1 each time. Encounter values 0 and 4 leave it, 2 turns it into 4 and 3
    // into 2. kDbgPartyFirst goes before the encounter value: with 2 it gives 2, not 4.
    const Case cases[] = {
        {0, 0, 1}, {0, 2, 4}, {0, 3, 2}, {0, 4, 1}, {kDbgPartyFirst, 2, 2}, {kDbgPartyFirst, 0, 2}};
    for (const Case& c : cases) {
        m_g->m_Debug.m_dwDbgBtlFlag = c.flag;
        m_g->m_byDbgBtlEncount = c.encount;
        StartBattle(-1, 1);
        EXPECT_EQ(m_battle->m_nAdvantageKind, c.kind) << c.flag << " " << int{c.encount};
    }
}

TEST_F(BattleSetup, StartFlag0x80KeepsTheLoopingSounds)
{
    // No sound process answers: the manager still keeps its loop list and
    // positional slot. Effect 40 loops; 41 is the positional sound.
    CSeMgr& se = m_g->m_Se;
    se.Init(&m_g->m_SoundArc, &m_g->m_SoundWords, "./data", "se/", 6);
    ASSERT_EQ(se.SoundEffectPlay(40, 1, 0, 100, 1, 0, 0), 1);
    se.SetPositional(0.0f, 0.0f, 0.0f, 5.0f, 1.0f, 100, 41);
    StartBattle(-1, 0, 0x80);
    EXPECT_EQ(se.Loops()[0], 40);
    EXPECT_EQ(se.Positional().id, 41);

    // The start before kept both sounds, so this one has something to drop; -1 marks an unused
    // place.
    StartBattle(-1, 0, 0);
    for (int i = 0; i < CSeMgr::kLoopCount; ++i) {
        EXPECT_EQ(se.Loops()[i], -1) << i;
    }
    EXPECT_EQ(se.Positional().id, -1);
    se.Release();
}

TEST_F(BattleSetup, StartSnapshotsTheSaveDataAndNamesTheMap)
{
    m_g->m_SaveData.SetWork(7, 1234);
    uint8_t* row = m_g->m_BattleSetup.m_aabRow[0];
    // The row keeps 11 characters of the name and a closing 0, so this path is cut right after its
    // last slash.
    CGlobal::SetSetupMapName(row, "map/battle/b0123.it3");
    EXPECT_STREQ(reinterpret_cast<char*>(row + BattleSetupArea::kMapName), "map/battle/");
    // This name has exactly 11 characters and fits. Start then takes off the folder and the
    // extension, which leaves "b0123".
    std::strcpy(reinterpret_cast<char*>(row + BattleSetupArea::kMapName), "b/b0123.it3");
    row[0] = 0x42;
    StartBattle(0x100, 0);
    EXPECT_STREQ(m_battle->m_szMapName, "b0123");
    EXPECT_EQ(m_battle->m_wHeadFlags, 0x42);
    EXPECT_EQ(m_battle->m_SaveSnapshot.GetWork(7), 1234);
    EXPECT_NE(m_battle->m_pMapPre, nullptr);
    EXPECT_NE(m_log.find("CBattle::Start: set 256, number 3, script 0x55, kind 0, flags 0x0, "
                         "head 0x0042, map \"b0123\""),
              std::string::npos)
        << m_log;
}

// A main script of 512 bytes holding one battle set at 0x40 with one
// variant; its map name, placement tables and weights lie at the offsets
// given.
class BattleSetRows : public BattleSetup {
protected:
    void SetUp() override
    {
        BattleSetup::SetUp();
        m_script.assign(512, 0);
        // Offsets count from the start of the script. The set at 0x40 holds the map name's offset
        // at +12, the variant weights at +20 and the variant itself at +24. Within the variant,
        // +32 and +34 name the two placement tables, and +40 names the data that fills kWeights in
        // the row.
        Put32(0x40 + 12, 0x100);
        m_script[0x40 + 20] = 1;
        Put16(0x40 + 24 + 32, 0x120);
        Put16(0x40 + 24 + 34, 0x140);
        Put16(0x40 + 24 + 40, 0x160);
        m_script[0x40] = 0x10;
        m_script[0x40 + 24] = 0x77; // the variant's first enemy id
        std::strcpy(reinterpret_cast<char*>(&m_script[0x100]), "b0123");
        m_script[0x120] = 3;
        m_script[0x140] = 4;
        m_script[0x160] = 9;
        // The global only points into m_script, which is why TearDown clears pointer and size
        // before the vector is destroyed.
        m_g->m_Script.m_apScript[0] = m_script.data();
        m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_script.size());
        m_battle->m_pSetup = &m_g->m_BattleSetup;
    }
    void TearDown() override
    {
        m_g->m_Script.m_apScript[0] = nullptr;
        m_g->m_Script.m_anScriptSize[0] = 0;
        BattleSetup::TearDown();
    }
    void Put16(size_t at, uint16_t v)
    {
        // The low byte comes first, and Put32 builds on this with the low half first.
        m_script[at] = static_cast<uint8_t>(v);
        m_script[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v)
    {
        Put16(at, static_cast<uint16_t>(v));
        Put16(at + 2, static_cast<uint16_t>(v >> 16));
    }

    std::vector<uint8_t> m_script;
};

TEST_F(BattleSetRows, AnAmbushPlacesTheFirstBattleFromTheSecondTable)
{
    // With true the placement comes from the second table, at 0x140, which holds 4; with false it
    // comes from the first, at 0x120, which holds 3.
    ASSERT_TRUE(m_g->FillSetupRow(0, 0x40, true));
    ASSERT_TRUE(m_g->FillSetupRow(1, 0x40, false));
    const auto& rows = m_g->m_BattleSetup.m_aabRow;
    EXPECT_EQ(rows[0][BattleSetupArea::kPlacement], 4);
    EXPECT_EQ(rows[1][BattleSetupArea::kPlacement], 3);
    EXPECT_EQ(rows[0][BattleSetupArea::kHead], 0x10);
    EXPECT_EQ(rows[0][BattleSetupArea::kWeights], 9);
    EXPECT_EQ(rows[0][BattleSetupArea::kVariant], 0x77);
    EXPECT_STREQ(reinterpret_cast<const char*>(rows[0] + BattleSetupArea::kMapName), "b0123");
    EXPECT_EQ(m_battle->GetEnemyPlacement(0), 4u);

    // A variant naming a table outside the script leaves the row cleared.
    Put16(0x40 + 24 + 40, 0x1F8);
    // Offset 0x1F8 leaves only 8 bytes of the 512. Row 1 was filled by the call above, so the
    // zeros checked below show that a failed fill wipes the old contents.
    const std::string log = Capture([&] { EXPECT_FALSE(m_g->FillSetupRow(1, 0x40, false)); }).log;
    EXPECT_NE(log.find("names data outside the main script"), std::string::npos) << log;
    EXPECT_EQ(rows[1][BattleSetupArea::kPlacement], 0);
    EXPECT_EQ(rows[1][BattleSetupArea::kMapName], 0);
    // From 0x1F0 only 16 bytes remain, fewer than the 24 that come before a set's first variant.
    EXPECT_FALSE(m_g->FillSetupRow(2, 0x1F0, false)) << "a set past the script's end";
}

TEST_F(BattleSetup, BattlePackNamesFollowTheParty)
{
    CSSaveData& save = m_g->m_SaveData;
    // The party is emptied first, so only the four places set below count.
    for (uint16_t& member : save.m_Party) {
        member = CSSaveData::kNoMember;
    }
    save.m_Party[0] = 0;
    save.m_Party[1] = 2;
    save.m_Party[2] = 255;
    save.m_Party[3] = 5;
    // Member 0 has data id 3 and member 2 has id 1, yet the packs come out with 1 before 3: the
    // order follows the id, not the place in the party.
    save.m_ChrDataId[0] = 3;
    save.m_ChrDataId[2] = 1;
    save.m_ChrDataId[5] = 10; // no pack
    std::vector<std::string> names;
    // A null name with index -1 asks for the count: two fixed packs and two for each of the two
    // members that have packs make 6.
    const int32_t count = CBattle::GetBattlePackName(nullptr, -1);
    ASSERT_EQ(count, 6);
    for (int32_t i = 0; i < count; ++i) {
        char name[64] = {};
        EXPECT_EQ(CBattle::GetBattlePackName(name, i), -1);
        names.emplace_back(name);
    }
    const std::vector<std::string> expected = {
        "cclm/battle1/btasm1.bcc",  "cclm/battle3/btsys2.bcc",  "cclm/battle1/cc00100.bcc",
        "cclm/battle1/cc00300.bcc", "cclm/battle1/ch00100.bcc", "cclm/battle1/ch00300.bcc"};
    EXPECT_EQ(names, expected);
    char untouched[8] = "keep";
    // An index past the end answers the count and leaves the buffer alone, while a valid index
    // answers -1.
    EXPECT_EQ(CBattle::GetBattlePackName(untouched, 6), 6);
    EXPECT_STREQ(untouched, "keep");
    EXPECT_EQ(GetMemberPackId(save, 255), 0u);
}

} // namespace
