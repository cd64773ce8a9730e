/*
 * Checks the level rules of the party and the lookups over its name, slot and tree tables. The
 * tables are built as byte strings, damaged where a test needs it, and loaded as loose files or
 * from a pack. SetPartyLevel brings the parts together: experience and stats for the level, plus
 * the EP that the slot table gives for opened slots. A refused table leaves its pointer null, its
 * lookups then answer null, and levelling goes on with the base EP.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "support/party_data_fixture.h"
#include "support/party_table_writer.h"

namespace {

using PartyTables = PartyDataTest;

TEST(LevelRules, ExperiencePerLevel)
{
    // The result is not clamped: level 51 gives 0 and not the 36190 of level 50, and below level 3
    // the values turn negative.
    const struct {
        int level;
        int32_t exp;
    } cases[] = {{51, 0}, {3, 0}, {4, 310}, {10, 2590}, {50, 36190}, {2, -290}, {1, -560}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGlobal::GetLevelExp(c.level), c.exp) << "level " << c.level;
    }
}

TEST(LevelRules, ItemKindsOfTheMenuTabs)
{
    EXPECT_TRUE(CGlobal::IsItemKindInTab(3, 16));
    EXPECT_FALSE(CGlobal::IsItemKindInTab(2, 19));
    // Tab -1 accepts even kind 200, which lies far above the kinds used for the other tabs.
    EXPECT_TRUE(CGlobal::IsItemKindInTab(-1, 200));
    EXPECT_TRUE(CGlobal::IsItemKindInTab(0, 22));
    // Kinds 13 and 14 sit on either side of the upper edge of tab 1.
    EXPECT_TRUE(CGlobal::IsItemKindInTab(1, 13));
    EXPECT_FALSE(CGlobal::IsItemKindInTab(1, 14));
    EXPECT_TRUE(CGlobal::IsItemKindInTab(6, 25));
    EXPECT_FALSE(CGlobal::IsItemKindInTab(7, 1));
}

TEST_F(PartyTables, StatsGrowWithFloatStepsAndClampTheLevel)
{
    // The expected stats are exact integers, so a different rounding or order of the float steps
    // shows up as a value off by one.
    const LevelStats* s = m_g->GetLevelStats(0, 10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nMaxHP, 747);
    EXPECT_EQ(s->m_nSTR, 55);
    EXPECT_EQ(s->m_nDEF, 42);
    EXPECT_EQ(s->m_nATS, 51);
    EXPECT_EQ(s->m_nADF, 42);
    EXPECT_EQ(s->m_nDEX, 21);
    EXPECT_EQ(s->m_nAGL, 9);
    EXPECT_EQ(s->m_nMOV, 4);
    EXPECT_EQ(s->m_nSPD, 31);
    EXPECT_EQ(s->m_nExtra, 0);

    s = m_g->GetLevelStats(0, 50);
    EXPECT_EQ(s->m_nMaxHP, 4933);
    EXPECT_EQ(s->m_nSTR, 255);
    EXPECT_EQ(s->m_nDEF, 224);
    EXPECT_EQ(s->m_nATS, 233);
    EXPECT_EQ(s->m_nDEX, 30);
    EXPECT_EQ(s->m_nAGL, 18);
    EXPECT_EQ(s->m_nSPD, 40);
    EXPECT_EQ(m_g->GetLevelStats(0, 99)->m_nMaxHP, 4933) << "levels above 50 count as 50";

    // Taken as a value, so the comparison does not depend on the returned record surviving the
    // next call.
    const int16_t level3 = m_g->GetLevelStats(0, 3)->m_nMaxHP;
    EXPECT_EQ(m_g->GetLevelStats(0, 1)->m_nMaxHP, level3) << "levels 1 and 2 give level 3's";
    EXPECT_EQ(m_g->GetLevelStats(5, 10)->m_nExtra, 30);
    EXPECT_EQ(m_g->GetLevelStats(12, 10)->m_nMaxHP, 0) << "no growth data: stats 0";
    // Character 12 still gets a record of zeros, but 13 gets null, so callers need a null check.
    EXPECT_EQ(m_g->GetLevelStats(13, 10), nullptr);
}

TEST_F(PartyTables, LevelUpTakesTheStatsAndTheSlotEpAndNeverLowersTheLevel)
{
    LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    CSSaveData& save = m_g->m_SaveData;
    save.m_Quartz[0][0].m_wLevel = 2; // slot 0: levels 0 and 1 open
    save.m_Quartz[0][3].m_wLevel = 1;
    m_g->SetPartyLevel(0, 10, 1);
    // A reference into the save data, so the checks after the second call see its changes too.
    const PartyParameter& p = save.m_PartyParam[0];
    EXPECT_EQ(p.m_wLevel, 10);
    EXPECT_EQ(p.m_nExp, 2590);
    EXPECT_EQ(p.m_dwMaxHP, 747u);
    EXPECT_EQ(p.m_dwHP, 747u);
    // 50 is the base; slot 0 is open to two levels and adds 10 and 20, slot 3 to one and adds 10,
    // which makes 90.
    EXPECT_EQ(p.m_wMaxEP, 50 + 10 + 20 + 10) << "50 and the bonuses of the open levels";
    EXPECT_EQ(p.m_wEP, p.m_wMaxEP);
    EXPECT_EQ(p.m_nMaxCP, 200);

    // Both values are spoiled on purpose: the next call passes 0 for the refill, so the strength
    // must be restored while the HP stays at 100.
    save.m_PartyParam[0].m_dwHP = 100;
    save.m_PartyParam[0].m_nSTR = 1;
    m_g->SetPartyLevel(0, 5, 0);
    EXPECT_EQ(p.m_wLevel, 10) << "a lower level keeps the level";
    EXPECT_EQ(p.m_nSTR, 55) << "and restores the current level's stats";
    EXPECT_EQ(p.m_dwHP, 100u) << "without a refill";
    EXPECT_EQ(p.m_nExp, 2590);
}

TEST_F(PartyTables, CharacterTwelveIsLeftAlone)
{
    // Entry 11 is the neighbour just below the refused index 12; comparing all its bytes shows a
    // write that landed there by mistake.
    const PartyParameter before = m_g->m_SaveData.m_PartyParam[11];
    m_g->SetPartyLevel(12, 20, 1);
    m_g->SetPartyLevel(255, 20, 1);
    EXPECT_EQ(m_g->GetPartyParam(12), nullptr);
    EXPECT_EQ(std::memcmp(&before, &m_g->m_SaveData.m_PartyParam[11], sizeof(before)), 0);
}

// The lookups over the default tables.
void CheckDefaultTables(CGlobal* g)
{
    // Shared by the loose and the packed test, so both ways of loading must give the same answers.
    // A failed ASSERT leaves this function alone and not the calling test.
    ASSERT_NE(g->m_pTName, nullptr);
    EXPECT_STREQ(g->GetChrName(7), "Chr7");
    EXPECT_EQ(g->GetChrName(255), nullptr);
    EXPECT_EQ(g->GetChrName(40), nullptr);
    EXPECT_EQ(g->GetChrNameData(40), nullptr);
    const uint8_t* record = g->GetChrNameData(3);
    ASSERT_NE(record, nullptr);
    // Three bytes, lowest first, make up one number; the 3 at its low end tells the record of
    // character 3 from the others.
    EXPECT_EQ(record[4] | record[5] << 8 | record[6] << 16, 0x100003);

    const uint8_t* slots = g->GetSlotTreeRecord(2);
    ASSERT_NE(slots, nullptr);
    // A slot takes 52 bytes: a head of 4 and 16 for each level. Slot 6 starts at 312 and its level
    // 2 at 348, so this reads byte 350.
    EXPECT_EQ(slots[52 * 6 + 4 + 16 * 2 + 2], 120) << "slot 6 level 2: 4 x 30";
    EXPECT_EQ(g->GetSlotTreeRecord(3), nullptr) << "after the end mark";
    EXPECT_EQ(g->GetSlotTreeRecord(12), nullptr);

    const uint8_t* tree = g->GetCorvaneTreeData(1);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree[0], 3);
    EXPECT_EQ(tree[9], 2) << "two slot lines";
    // Unlike the slot lookup, which answers null past its table, this one falls back on the first
    // record.
    EXPECT_EQ(g->GetCorvaneTreeData(9)[0], 1) << "a character past the table gets 0's";
}

TEST_F(PartyTables, NamesAndTreeRecordsOfLooseFiles)
{
    LoadLoose(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    CheckDefaultTables(m_g);
}

TEST_F(PartyTables, NamesAndTreeRecordsOfTheResidentPack)
{
    const std::string log = LoadPacked(DefaultNames(), DefaultSlotGet(), DefaultCorvane());
    EXPECT_EQ(log.find("t_name._dt failed"), std::string::npos) << log;
    CheckDefaultTables(m_g);
}

TEST_F(PartyTables, BadTablesAreRefusedAndLookupsAnswerNothing)
{
    std::string names = DefaultNames();
    names.resize(12 * 20); // the end record is cut off
    std::string slots = DefaultSlotGet();
    slots.resize(slots.size() - 1); // the last record runs out
    std::string tree = DefaultCorvane();
    // Each offset at the start takes two bytes, so byte 2 holds that of record 1. It now points 4
    // bytes before the end, too few for a head.
    PutLE16(&tree, 2, static_cast<uint16_t>(tree.size() - 4)); // record 1's head runs out
    const std::string log = LoadLoose(names, slots, tree);
    EXPECT_EQ(m_g->m_pTName, nullptr);
    EXPECT_EQ(m_g->m_pTSltget, nullptr);
    EXPECT_EQ(m_g->m_pTCorvane, nullptr);
    EXPECT_NE(log.find("t_name: "), std::string::npos) << log;
    EXPECT_NE(log.find("t_sltget: a record outside the table"), std::string::npos) << log;
    EXPECT_NE(log.find("t_corvane: a record outside the table"), std::string::npos) << log;
    EXPECT_EQ(m_g->GetChrName(0), nullptr);
    EXPECT_EQ(m_g->GetSlotTreeRecord(0), nullptr);
    EXPECT_EQ(m_g->GetCorvaneTreeData(0), nullptr);

    m_g->SetPartyLevel(1, 4, 1);
    EXPECT_EQ(m_g->m_SaveData.m_PartyParam[1].m_wMaxEP, 50) << "no slot table: the base EP";
}

TEST_F(PartyTables, ANameTextOutsideTheTableIsRefused)
{
    std::string names = DefaultNames();
    // Bytes 2 and 3 of a name record say where its text starts. The size of the table is the first
    // offset outside it, the tightest case to refuse.
    PutLE16(&names, 2, static_cast<uint16_t>(names.size()));
    const std::string log = LoadLoose(names, "", "");
    EXPECT_EQ(m_g->m_pTName, nullptr);
    EXPECT_NE(log.find("t_name: a name text outside the table"), std::string::npos) << log;
}

TEST_F(PartyTables, ANameTableWithoutItsEndRecordIsRefused)
{
    std::string names = NameTable({{0, ""}});
    names.resize(20 + 1); // record 0 and its empty text; the end record is gone
    names[20] = '\0';
    // Points record 0 at its moved text in byte 20. Otherwise the table could be refused for the
    // text and the missing end record would go untested.
    PutLE16(&names, 2, 20);
    const std::string log = LoadLoose(names, "", "");
    EXPECT_EQ(m_g->m_pTName, nullptr);
    EXPECT_NE(log.find("t_name: no end record"), std::string::npos) << log;
}

} // namespace
