/*
 * Runs the script commands for recipes, partners, party data, equipment, shops and items, and
 * checks the answer they give and the save data they change. Run executes a piece of script and
 * returns its result, or kUntouched when the commands wrote none. A second argument to Run selects
 * a scan instead of a real run, and scans must leave the save data alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/item_rules_script_fixture.h"
#include "support/record_table_writer.h"
#include "support/scenario_asm.h"
#include "system/le_bytes.h"
#include "tools/pack_used_lists.h"

namespace {

constexpr uint8_t kCookingRecord = 3;

// Name records 0-11 are loaded; a test may give record 3 a threshold.
class ScpShop : public ItemRulesScriptTest {
protected:
    void TearDown() override
    {
        // The global object points into m_records, which dies with the fixture, so the pointer and
        // its size are cleared first.
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        ItemRulesScriptTest::TearDown();
    }

    // Record 3 (cooking) unlocks at `threshold` learnt notes among 0-31.
    void UseCookingThreshold(uint16_t threshold)
    {
        // The table ends with the cooking record: four rows, numbered 0 to 3.
        std::vector<RecordRow> rows(kCookingRecord + 1);
        rows[kCookingRecord].threshold = threshold;
        m_records = WriteRecordTable(rows);
        // The global object borrows these bytes. m_records must not be changed afterwards without
        // setting the pointer and the size again.
        m_g->m_pTRecord = m_records.data();
        m_g->m_nTRecordBytes = static_cast<int32_t>(m_records.size());
    }

    uint32_t NameWord(int chr, int word) const
    {
        return ReadLE32(reinterpret_cast<const uint8_t*>(m_save->m_ChrName[chr]) + word * 4);
    }

    std::string m_records;
};

TEST_F(ScpShop, RecipesAreLearntOnceAndTheirCountGoesToTheCookingRecord)
{
    UseCookingThreshold(3);
    EXPECT_EQ(Run("learn_recipe 1"), 0) << "new";
    EXPECT_EQ(Run("learn_recipe 40"), 0) << "new, past the counted notes";
    EXPECT_EQ(Run("learn_recipe 2"), 0);
    EXPECT_FALSE(m_g->IsRecordUnlocked(kCookingRecord)) << "two counted notes of three";
    EXPECT_EQ(Run("learn_recipe 2"), 1) << "learnt";
    EXPECT_FALSE(m_g->IsRecordUnlocked(kCookingRecord)) << "a learnt recipe unlocks nothing";
    // Notes 1, 2 and 31 make the three that the threshold asks for. Note 40 is learnt too but lies
    // outside 0-31 and does not count.
    EXPECT_EQ(Run("learn_recipe 31"), 0);
    EXPECT_TRUE(m_g->IsRecordUnlocked(kCookingRecord)) << "the third counted note";
    EXPECT_EQ(m_save->TestNoteFlag(40), 1);
}

TEST_F(ScpShop, ZeroForgetsEveryNoteAndNotesPastTheTableAreRefused)
{
    // Notes 1 and 319 lie near both ends of the table, so clearing only a part of it would show.
    m_save->SetNoteFlag(1);
    m_save->SetNoteFlag(319);
    EXPECT_EQ(Run("learn_recipe 0"), kUntouched);
    for (int n = 0; n < CSSaveData::kNoteFlags; ++n) {
        ASSERT_EQ(m_save->TestNoteFlag(static_cast<uint16_t>(n)), 0) << n;
    }
    const std::string log = LogOf([&] { EXPECT_EQ(Run("learn_recipe 320"), kUntouched); });
    EXPECT_NE(log.find("scp_learn_recipe: recipe 320 refused"), std::string::npos) << log;
    EXPECT_EQ(Run("learn_recipe 319"), 0) << "the last note";
}

TEST_F(ScpShop, PartnerSlotsByCode)
{
    // The value 255 marks an empty slot.
    for (auto& slot : m_save->m_anPartner) {
        slot = 255;
    }
    EXPECT_EQ(Run("partner_get 255"), -1);
    EXPECT_EQ(Run("partner_get 238"), -1) << "an empty slot";
    // Partner codes count from 238, so 240 is slot 240 - 238 = 2. Code 246 would be slot 8, one
    // past the eight slots, and must change nothing.
    Run("partner_set 1 240 5");
    EXPECT_EQ(m_save->m_anPartner[2], 5);
    EXPECT_EQ(Run("partner_get 240"), 5);
    Run("partner_set 1 246 6");
    Run("partner_set 1 100 6");
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(m_save->m_anPartner[slot], slot == 2 ? 5 : 255) << slot;
    }
    EXPECT_EQ(Run("partner_get 100"), 0) << "not a partner code";
}

TEST_F(ScpShop, TalkTargetTests)
{
    struct Case {
        uint16_t target;
        uint16_t operand;
        int32_t want;
    };
    // Operands from 1000 stand for targets from 128: 1003 matches 131 and 1000 matches 128.
    // Operand 1255 accepts 131 but not 3, operand 255 accepts 3 but not 131, and target 255
    // matches neither.
    const Case cases[] = {
        {131, 1003, 1}, {130, 1003, 0}, {3, 1003, 0},  {131, 1255, 1}, {3, 1255, 0},
        {255, 1255, 0}, {3, 255, 1},    {131, 255, 0}, {255, 255, 0},  {128, 1000, 1},
    };
    for (const Case& c : cases) {
        m_g->m_wTalkTarget = c.target;
        EXPECT_EQ(Run("test_talk_target " + std::to_string(c.operand)), c.want)
            << c.operand << " with target " << c.target;
    }
}

TEST_F(ScpShop, PartyParameterByMode)
{
    PartyParameter& p = m_save->m_PartyParam[1];
    p = PartyParameter{};
    p.m_wLevel = 17;
    // This value is above the int32 range, so the signed script result is expected as 3000000000 -
    // 4294967296 = -1294967296.
    p.m_dwMaxHP = 3000000000u;
    p.m_dwHP = 900;
    // Both EP values are nonzero so that the 0 expected for modes 3 and 4 cannot come from an
    // empty field.
    p.m_wMaxEP = 80;
    p.m_wEP = 70;
    p.m_wCP = 60000;
    p.m_nExp = 1234;
    p.m_nSTR = -5;
    p.m_nDEF = 9;
    p.m_nATS = 10;
    p.m_nADF = 11;
    p.m_nDEX = 12;
    p.m_nAGL = 13;
    p.m_nMOV = 14;
    p.m_nSPD = 15;
    const std::pair<int, int32_t> cases[] = {
        {0, 17},   {1, static_cast<int32_t>(3000000000u)},
        {2, 900},  {3, 0},
        {4, 0},    {5, 60000},
        {6, 1234}, {7, 0},
        {8, -5},   {9, 9},
        {10, 10},  {11, 11},
        {12, 12},  {13, 13},
        {14, 14},  {15, 15},
        {16, 0},   {255, 0},
    };
    for (const auto& [mode, want] : cases) {
        EXPECT_EQ(Run("get_party_param 1 " + std::to_string(mode)), want) << mode;
    }
    EXPECT_EQ(Run("get_party_param 12 0"), 0) << "not a main party character";
}

TEST_F(ScpShop, ArtsQuartzAndEquipmentQueries)
{
    m_save->m_Arts[2][79] = 33;
    // Slot 6 is given an id but no level and slot 3 a level but no id. Operand 3 answers 1 and
    // operand 6 answers 0, so a slot number asks about the level.
    m_save->m_Quartz[2][6].m_wId = 105;
    m_save->m_Quartz[2][3].m_wLevel = 1;
    m_save->m_Equip[2][1] = 20;
    const std::pair<std::string, int32_t> cases[] = {
        {"test_arts 2 33", 1},
        {"test_arts 2 34", 0},
        {"test_arts 1 33", 0},
        {"test_arts 12 0", 0},
        {"test_quartz 2 99", 1},
        {"test_quartz 1 99", 0},
        {"test_quartz 2 3", 1},
        {"test_quartz 2 6", 0},
        {"test_quartz 2 7", 0},
        {"test_quartz 2 98", 0},
        {"test_quartz 12 99", 0},
        {"get_equip 2 1", 20},
        {"get_equip 2 0", m_save->m_Equip[2][0]},
        {"get_equip 2 5", 0},
        {"get_equip 12 0", 0},
    };
    for (const auto& [code, want] : cases) {
        EXPECT_EQ(Run(code), want) << code;
    }
}

TEST_F(ScpShop, CharacterDataWordsIdAndSBreak)
{
    // The index is not the word number: index 0 writes word 3, index 2 word 0 and index 3 word 1.
    Run("set_chr_data 1 0 0x11111111");
    Run("set_chr_data 1 2 0x22222222");
    Run("set_chr_data 1 3 0x33333333");
    EXPECT_EQ(NameWord(1, 3), 0x11111111u);
    EXPECT_EQ(NameWord(1, 0), 0x22222222u);
    EXPECT_EQ(NameWord(1, 1), 0x33333333u);
    // Name record 7: appearance words 0x100007 and 0x200007, word 4 zero.
    Run("set_chr_data 1 1 0x10007");
    // The operand 0x10007 is cut to 16 bits, which gives record 7. Loading that record replaces
    // all three words written above.
    EXPECT_EQ(m_save->m_ChrDataId[1], 7);
    EXPECT_EQ(NameWord(1, 0), 0x100007u);
    EXPECT_EQ(NameWord(1, 1), 0x200007u);
    EXPECT_EQ(NameWord(1, 3), 0u);

    m_save->m_SCraftList[1][4] = 300;
    m_save->m_SBreakCraft[1] = 0;
    Run("set_chr_data 1 6 301");
    EXPECT_EQ(m_save->m_SBreakCraft[1], 0) << "not in the list";
    // The low 16 bits of 0x10000012C are 0x012C = 300, which is in the craft list and so is
    // accepted.
    Run("set_chr_data 1 6 0x10000012C");
    EXPECT_EQ(m_save->m_SBreakCraft[1], 300) << "16 bits of the operand";
    Run("set_chr_data 1 5 0x44444444");
    Run("set_chr_data 12 2 0x44444444");
    EXPECT_EQ(NameWord(1, 0), 0x100007u) << "other indices and characters change nothing";
}

TEST_F(ScpShop, KeptBytesCampMaskAndSecondStore)
{
    Run("set_chr_byte 255 9");
    EXPECT_EQ(m_save->m_KeptBytes2[255], 9);
    const std::vector<uint8_t> before(std::begin(m_save->m_KeptBytes2),
                                      std::end(m_save->m_KeptBytes2));
    // Index 256 cut to 8 bits would land on byte 0, so the whole array is compared and not just
    // its end.
    Run("set_chr_byte 256 7");
    EXPECT_EQ(
        std::vector<uint8_t>(std::begin(m_save->m_KeptBytes2), std::end(m_save->m_KeptBytes2)),
        before);

    Run("camp_menu_mask 1 0x24");
    // With 0 as the first operand the mask 0xFF is not stored and the byte stays 0x24.
    Run("camp_menu_mask 0 0xFF");
    EXPECT_EQ(m_save->m_KeptBytes8[0], 0x24);

    m_save->m_Money = 500;
    // Operand 0 puts the current money away and leaves 0; operand 1 brings the 500 back.
    Run("swap_inventory 0");
    EXPECT_EQ(m_save->m_Money, 0);
    Run("swap_inventory 1");
    EXPECT_EQ(m_save->m_Money, 500);
}

TEST_F(ScpShop, ShopsAnswerNothingBoughtAndTheScanReportsTheirSounds)
{
    EXPECT_EQ(Run("shop 4"), 0);
    EXPECT_EQ(Run("shop_quest 4 12"), 0);
    // The list of used sounds outlives a single Run, so it is emptied before each count and again
    // for later tests.
    ClearUsedSeIds();
    // Mode 2 is the pack tool's scan, which records sounds; mode 1 below is the plain scan, which
    // does not.
    EXPECT_EQ(Run("shop 4", 2), kUntouched);
    ASSERT_EQ(UsedSeIdCount(), 2);
    EXPECT_EQ(UsedSeId(0), 20);
    EXPECT_EQ(UsedSeId(1), 10);
    ClearUsedSeIds();
    EXPECT_EQ(Run("shop 4", 1), kUntouched) << "only the pack tool's scan reports";
    EXPECT_EQ(UsedSeIdCount(), 0);
}

TEST_F(ScpShop, UseItemOnAPartyCharacter)
{
    m_g->m_dwPackMode = 0;
    PartyParameter& p = m_save->m_PartyParam[1];
    p.m_dwMaxHP = 1000;
    p.m_dwHP = 100;
    Run("use_item 40 1");
    // Item 40 restores 500 here, from 100 to 600, still below the maximum of 1000. Had either of
    // the next two calls reached this character, the value would no longer be 600.
    EXPECT_EQ(p.m_dwHP, 600u);
    Run("use_item 40 255");
    Run("use_item 40 12");
    EXPECT_EQ(p.m_dwHP, 600u);
}

TEST_F(ScpShop, GameClearMarksTheTitleAndTheSave)
{
    // Both marks are cleared first, so the checks can only pass through the command itself.
    m_g->m_bCleared = 0;
    m_save->ResetClearFlag();
    Run("game_clear");
    EXPECT_EQ(m_g->m_bCleared, 1);
    EXPECT_NE(m_save->TestClearFlag(), 0);
}

TEST_F(ScpShop, ScanModeOnlyStepsOverTheOperands)
{
    m_g->m_bCleared = 0;
    m_g->m_dwPackMode = 0x200;
    PartyParameter& p = m_save->m_PartyParam[1];
    p.m_dwMaxHP = 1000;
    p.m_dwHP = 100;
    // Several of these commands answer a value in a real run, so kUntouched shows that the scan
    // wrote no result. The checks below sample the save fields that the others would change.
    EXPECT_EQ(Run("learn_recipe 5\nshop_quest 1 2\nreplace_bgm 3 4\nset_chr_byte 1 2\n"
                  "unequip_all 1\nuse_item 40 1\ntest_arts 1 1\ntest_quartz 1 99\n"
                  "set_chr_data 1 2 5\ncamp_menu_mask 1 3\npartner_get 238\n"
                  "partner_set 1 238 4\ntest_talk_target 1003\nget_party_param 1 0\n"
                  "get_equip 1 0\nswap_inventory 0\ngame_clear\ntest 3",
                  1),
              kUntouched);
    EXPECT_EQ(m_save->TestNoteFlag(5), 0);
    EXPECT_EQ(m_save->m_KeptBytes2[1], 0);
    EXPECT_EQ(m_save->m_KeptBytes8[0], 0);
    EXPECT_EQ(p.m_dwHP, 100u);
    EXPECT_EQ(m_g->m_bCleared, 0);
    EXPECT_EQ(m_thread.m_btState & ScriptThread::kThreadWaitsForPack, 0);
}

} // namespace
