/*
 * Runs the script commands that change items, party members, quartz, crafts, money and quests, and
 * compares the save data with the expected outcome. A test sets up the save data directly or
 * through the item rules, then hands command text to Run, which gives back the script's result
 * register. Commands that answer nothing leave that register at kUntouched, so their effect is
 * read from the save data instead. Changes last from one Run to the next within a test, and many
 * checks rely on that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/item_rules_script_fixture.h"
#include "support/scenario_asm.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kKnockedOut = PartyParameter::kKnockedOut;

class ScpParty : public ItemRulesScriptTest {
protected:
    // Indexed by character number, not by place in the party, so it also reaches characters who
    // are not members.
    PartyParameter& Param(int chr) { return m_save->m_PartyParam[chr]; }
};

TEST_F(ScpParty, AddItemLeavesTheRuleAnswerAndRemoveTakesItBack)
{
    // The answer is 1 when everything was added, 0 when nothing was and 2 when only a part fitted.
    // Here 5 are held and 200 more are asked for, so the count stops at 99.
    EXPECT_EQ(Run("add_item 40 5"), 1);
    EXPECT_EQ(Run("add_item 40 0"), 0) << "nothing added";
    EXPECT_EQ(Run("add_item 40 200"), 2) << "added up to the stack limit";
    EXPECT_EQ(m_proc->GetItemNum(40, 0), 99);
    EXPECT_EQ(Run("remove_item 40 9"), 1);
    EXPECT_EQ(m_proc->GetItemNum(40, 0), 90);
    EXPECT_EQ(Run("remove_item 40 91"), 0) << "not that many";
}

TEST_F(ScpParty, RemovingEveryItemEmptiesTheInventoryAndLeavesWhatIsWorn)
{
    // Several different items are held, so that 9999 has to clear more than a single id.
    ASSERT_EQ(m_proc->AddItem(40, 3), 1);
    ASSERT_EQ(m_proc->AddItem(20, 2), 1);
    ASSERT_EQ(m_proc->AddItem(7, 1), 1);
    // Written straight into the slot, so the copy in the inventory remains and item 7 is both
    // carried and worn.
    m_save->m_Equip[1][0] = 7;
    EXPECT_EQ(Run("remove_item 9999 0"), 0) << "the last id's call removed nothing";
    EXPECT_EQ(m_proc->CountInventory(), 0);
    EXPECT_EQ(m_save->m_Equip[1][0], 7);
    // The second argument is not item_count's mode: 1 includes worn copies here, whereas
    // item_count's mode 1 leaves them out.
    EXPECT_EQ(m_proc->GetItemNum(7, 1), 1) << "the worn copy stays counted";
}

TEST_F(ScpParty, ItemQueriesByMode)
{
    // Two in the inventory and one worn give the three answers below: 3 together, 2 carried, 1
    // worn.
    ASSERT_EQ(m_proc->AddItem(7, 2), 1);
    m_save->m_Equip[1][0] = 7;
    EXPECT_EQ(Run("item_count 7 0"), 3) << "inventory and worn";
    EXPECT_EQ(Run("item_count 7 1"), 2) << "inventory only";
    EXPECT_EQ(Run("item_count 7 2"), 1) << "worn by the party";
    EXPECT_EQ(Run("item_count 20 2"), 0);
    // Mode 3 asks with item 0 whether a party member holds a quartz.
    EXPECT_EQ(Run("item_count 0 3"), 0);
    m_save->m_Quartz[2][4].m_wId = 105;
    EXPECT_EQ(Run("item_count 0 3"), 1);
    EXPECT_EQ(Run("item_count 105 3"), 0) << "any other item gives 0";
    // Character 2 leaves the list but keeps the quartz, so the answer can only change through the
    // membership test.
    m_save->m_Party[2] = 255;
    EXPECT_EQ(Run("item_count 0 3"), 0) << "only members of the party list count";
}

// One row per mode and condition. The operand is 40 in every row, so a 40 among the expected
// values shows which field the mode writes.
struct ParamCase {
    uint8_t mode;
    bool knockedOut;
    // Expected maximum HP, HP, maximum EP, EP, CP, experience, the word of
    // mode 7 and the status word after the change.
    uint32_t maxHp, hp;
    uint16_t maxEp, ep, cp;
    int32_t exp;
    uint16_t word7;
    uint32_t status;
};

TEST_F(ScpParty, PartyParameterModesKnockedOutAndNot)
{
    // Before each change the values are 1000, 500 (0 when knocked out), 100, 50, 30, 7 and 0.
    // Modes 2, 4, 5, 248 and 253 leave a knocked-out character alone. Modes 248 and 253 add
    // instead of setting: 50 + 40 = 90 EP and 500 + 40 = 540 HP. Of the reviving modes, 250 gives
    // 1 HP, 251 full HP and 200 CP, 254 full HP and EP; 252 clears the status but leaves HP at 0.
    // In the first row HP stays at 500 although the maximum falls to 40.
    const ParamCase cases[] = {
        {1, false, 40, 500, 100, 50, 30, 7, 0, 0},
        {2, false, 1000, 40, 100, 50, 30, 7, 0, 0},
        {2, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
        {3, false, 1000, 500, 40, 50, 30, 7, 0, 0},
        {4, false, 1000, 500, 100, 40, 30, 7, 0, 0},
        {4, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
        {5, false, 1000, 500, 100, 50, 40, 7, 0, 0},
        {5, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
        {6, true, 1000, 0, 100, 50, 30, 40, 0, kKnockedOut},
        {7, false, 1000, 500, 100, 50, 30, 7, 40, 0},
        {248, false, 1000, 500, 100, 90, 30, 7, 0, 0},
        {248, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
        {250, false, 1000, 500, 100, 50, 30, 7, 0, 0},
        {250, true, 1000, 1, 100, 50, 30, 7, 0, 0},
        {251, true, 1000, 1000, 100, 50, 200, 7, 0, 0},
        {252, true, 1000, 0, 100, 50, 30, 7, 0, 0},
        {253, false, 1000, 540, 100, 50, 30, 7, 0, 0},
        {253, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
        {254, true, 1000, 1000, 100, 100, 30, 7, 0, 0},
        {99, true, 1000, 0, 100, 50, 30, 7, 0, kKnockedOut},
    };
    for (const ParamCase& c : cases) {
        // All rows use character 1, so every field is written anew; otherwise one row's change
        // would leak into the next.
        PartyParameter& p = Param(1);
        p.m_dwMaxHP = 1000;
        p.m_dwHP = c.knockedOut ? 0 : 500;
        p.m_wMaxEP = 100;
        p.m_wEP = 50;
        p.m_wCP = 30;
        p.m_nExp = 7;
        p.m_wAfterMaxCP = 0;
        p.m_dwValueB = c.knockedOut ? kKnockedOut : 0;
        Run("party_param 1 " + std::to_string(c.mode) + " 40");
        const std::string what = "mode " + std::to_string(c.mode) + (c.knockedOut ? " out" : "");
        EXPECT_EQ(p.m_dwMaxHP, c.maxHp) << what;
        EXPECT_EQ(p.m_dwHP, c.hp) << what;
        EXPECT_EQ(p.m_wMaxEP, c.maxEp) << what;
        EXPECT_EQ(p.m_wEP, c.ep) << what;
        EXPECT_EQ(p.m_wCP, c.cp) << what;
        EXPECT_EQ(p.m_nExp, c.exp) << what;
        EXPECT_EQ(p.m_wAfterMaxCP, c.word7) << what;
        EXPECT_EQ(p.m_dwValueB, c.status) << what;
    }
}

TEST_F(ScpParty, LevelModesSetTheLevelAndRefill)
{
    PartyParameter& p = Param(1);
    // The steps below depend on this start: 5 is a rise, and 4 lies between the two.
    ASSERT_EQ(p.m_wLevel, 3);
    // Knocked out beforehand, to show that a level change also clears the status.
    p.m_dwValueB = kKnockedOut;
    p.m_dwHP = 0;
    Run("party_param 1 0 5");
    EXPECT_EQ(p.m_wLevel, 5);
    EXPECT_EQ(p.m_dwValueB, 0u);
    // Checked apart from the comparison with the maximum, which would also hold if both were 0.
    EXPECT_GT(p.m_dwHP, 0u);
    EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP);
    EXPECT_EQ(p.m_wEP, p.m_wMaxEP);
    Run("party_param 1 0 4");
    EXPECT_EQ(p.m_wLevel, 5) << "mode 0 never lowers";
    Run("party_param 1 16 4");
    EXPECT_EQ(p.m_wLevel, 4) << "mode 16 sets again from level 1";
    EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP);
}

TEST_F(ScpParty, WholePartyModesReviveTheFrontAndRestoreTheList)
{
    for (int chr = 0; chr < 4; ++chr) {
        Param(chr).m_dwValueB = kKnockedOut;
        Param(chr).m_dwHP = 0;
        Param(chr).m_wEP = 0;
    }
    // A character outside the party, knocked out as a control: the whole-party modes must pass him
    // by.
    Param(11).m_dwValueB = kKnockedOut;
    // 255 in place of a character means the whole party. Mode 0xF9 clears the status and leaves
    // each of the four with 1 HP.
    Run("party_param 255 0xF9 0");
    for (int chr = 0; chr < 4; ++chr) {
        EXPECT_EQ(Param(chr).m_dwValueB, 0u) << chr;
        EXPECT_EQ(Param(chr).m_dwHP, 1u) << chr;
    }
    // 0xFE is mode 254 of the table test, here applied to every member.
    Run("party_param 255 0xFE 0");
    for (int chr = 0; chr < 4; ++chr) {
        EXPECT_EQ(Param(chr).m_dwHP, Param(chr).m_dwMaxHP) << chr;
        EXPECT_EQ(Param(chr).m_wEP, Param(chr).m_wMaxEP) << chr;
    }
    EXPECT_EQ(Param(11).m_dwValueB, kKnockedOut) << "not in the party";
    Run("party_param 12 1 40");
    Run("party_param 255 3 40");
}

TEST_F(ScpParty, PartySlotAndPartnerSlots)
{
    EXPECT_EQ(Run("party_slot 2"), 2);
    EXPECT_EQ(Run("party_slot 9"), -1) << "not in the party";
    // 0 means no partner, so clearing the list makes each later write visible.
    std::fill(std::begin(m_save->m_anPartner), std::end(m_save->m_anPartner), 0);
    // The code picks the partner slot by its distance from 0xEE: 0xEE is slot 0, and 0xF5 is slot
    // 7.
    Run("party_add 5 0xEE 255");
    EXPECT_EQ(m_save->m_anPartner[0], 5);
    // The front four fill places 0 to 3, so the newcomer gets 4.
    EXPECT_EQ(Run("party_slot 5"), 4);
    Run("party_add 6 0xF5 255");
    EXPECT_EQ(m_save->m_anPartner[7], 6);
    Run("party_add 7 255 255");
    Run("party_add 8 0x10 255");
    // Slots 0 and 7 are left out because they hold the partners 5 and 6 set above.
    for (int slot = 1; slot < 7; ++slot) {
        EXPECT_EQ(m_save->m_anPartner[slot], 0) << "255 and other codes set no partner";
    }
    Run("party_separate 5 1");
    EXPECT_EQ(Run("party_slot 5"), -1);
}

TEST_F(ScpParty, QuartzSlotLevelsByOperand)
{
    auto levels = [&] {
        std::vector<int> out;
        for (const stQuartzSlot& slot : m_save->m_Quartz[1]) {
            out.push_back(slot.m_wLevel);
        }
        return out;
    };
    for (stQuartzSlot& slot : m_save->m_Quartz[1]) {
        slot.m_wLevel = 0;
    }
    // HP is lowered to 1 so that the refill can be seen.
    Param(1).m_dwHP = 1;
    // 127 addresses all seven slots at once.
    Run("quartz_slot_set 1 127 1");
    EXPECT_EQ(levels(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Param(1).m_dwHP, Param(1).m_dwMaxHP) << "refilled after the status";
    // From 128 on the operand names a single slot, so 130 is slot 2 and gets level 3. The next
    // command raises slot 4 by one, from 1 to 2.
    Run("quartz_slot_set 1 130 3");
    Run("quartz_slot_level 1 4");
    EXPECT_EQ(levels(), (std::vector<int>{1, 1, 3, 1, 2, 1, 1}));
    // 255 raises every slot by one but not past 3: slot 2 stays at 3, while slot 4 goes from 2 to
    // 3.
    Run("quartz_slot_level 1 255");
    EXPECT_EQ(levels(), (std::vector<int>{2, 2, 3, 2, 3, 2, 2}));

    // Slots 7-126 and 136-254 do not exist: refused with a log, nothing
    // refilled; the operand after 127-135 is read, after the others not.
    Param(1).m_dwHP = 1;
    testing::internal::CaptureStderr();
    Run("quartz_slot_level 1 7\nquartz_slot_level 1 126\nquartz_slot_level 1 136\n"
        "quartz_slot_level 1 254");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(levels(), (std::vector<int>{2, 2, 3, 2, 3, 2, 2}));
    EXPECT_EQ(Param(1).m_dwHP, 1u);
    // Only the first refusal is logged at once.
    EXPECT_NE(log.find("has no quartz slot 7,"), std::string::npos) << log;
    // The other three refusals are the same fault of the same function:
    // counted, and said when the scene ends.
    const std::string counted = Capture([&] { m_g->m_Script.m_ScriptFaults.Close("scene"); }).log;
    EXPECT_NE(counted.find("repeated 3 more times: scp_quartz_slot_level: character 1 has no "
                           "quartz slot 7,"),
              std::string::npos)
        << counted;
}

TEST_F(ScpParty, EquipOrClearEverySlot)
{
    Param(1).m_dwHP = 1;
    Run("equip 1 7 0");
    EXPECT_EQ(m_save->m_Equip[1][0], 7);
    EXPECT_EQ(Param(1).m_dwHP, Param(1).m_dwMaxHP);
    // A quartz and a second piece of equipment are put in, as slot 255 has to clear both lists and
    // not just the item equipped above.
    m_save->m_Quartz[1][3].m_wId = 105;
    m_save->m_Equip[1][2] = 20;
    Run("equip 1 0 255");
    for (const uint16_t id : m_save->m_Equip[1]) {
        EXPECT_EQ(id, 0);
    }
    for (const stQuartzSlot& slot : m_save->m_Quartz[1]) {
        EXPECT_EQ(slot.m_wId, 0);
    }
}

TEST_F(ScpParty, CraftZeroAddsTheLearntCraftsOfTheBlock)
{
    // Character 0's block: (level 1, craft 5), (3, 6), (9, 7), (0, 8), the
    // end mark, then (1, 9) that lies past it.
    std::string table = {4, 0, '\xFF', '\xFF'};
    const uint16_t entries[][2] = {{1, 5}, {3, 6}, {9, 7}, {0, 8}, {0xFFFF, 0xFFFF}, {1, 9}};
    // Larger than the six entries need; each takes four bytes, level first and then craft.
    std::string block(80, '\0');
    for (size_t i = 0; i < std::size(entries); ++i) {
        for (int k = 0; k < 2; ++k) {
            // Both numbers are stored low byte first: the third entry, (9, 7), becomes the bytes
            // 9, 0, 7, 0 from offset 8.
            block[i * 4 + k * 2] = static_cast<char>(entries[i][k] & 0xFF);
            block[i * 4 + k * 2 + 1] = static_cast<char>(entries[i][k] >> 8);
        }
    }
    m_folder.WriteFile("data/text/t_crfget._dt", table + block);
    ASSERT_TRUE(m_proc->LoadTable(kCraftGetTable, m_g->m_Window.MakeDataPath("text/t_crfget._dt")));
    // Craft 0 is no craft of its own but asks for all entries whose level the character has
    // reached.
    Run("chr_craft 0 0");
    EXPECT_NE(CItemProc::FindChrCraft(0, 5), nullptr);
    EXPECT_NE(CItemProc::FindChrCraft(0, 6), nullptr);
    EXPECT_EQ(CItemProc::FindChrCraft(0, 7), nullptr) << "level 9 not reached";
    EXPECT_EQ(CItemProc::FindChrCraft(0, 8), nullptr) << "level 0 never counts";
    EXPECT_EQ(CItemProc::FindChrCraft(0, 9), nullptr) << "past the end mark";

    // Any other number adds that craft directly, though the table has no entry for it.
    Run("chr_craft 0 12");
    EXPECT_NE(CItemProc::FindChrCraft(0, 12), nullptr);
    // Filled so that the 0xFFFF below can be seen to empty this list as well as the ordinary one.
    m_save->m_SCraftList[0][0] = 250;
    Run("chr_craft 0 0xFFFF");
    for (const uint16_t id : m_save->m_CraftList[0]) {
        EXPECT_EQ(id, 0);
    }
    EXPECT_EQ(m_save->m_SCraftList[0][0], 0);
}

TEST_F(ScpParty, MoneyVyriteRankAndArts)
{
    m_save->m_Money = 100;
    m_save->m_RankPoints = 10;
    m_save->m_Vyrite[2] = 5;
    // Each pair adds and then takes away: 100 + 50 - 20 = 130, 10 + 7 - 2 = 15 and 5 + 10 - 3 =
    // 12.
    Run("add_money 50\nsub_money 20\nadd_rank_points 7\nsub_rank_points 2\n"
        "add_vyrite 2 10\nsub_vyrite 2 3\nchr_magic 1 2");
    EXPECT_EQ(m_save->m_Money, 130);
    EXPECT_EQ(m_save->m_RankPoints, 15);
    EXPECT_EQ(m_save->m_Vyrite[2], 12);
    EXPECT_EQ(m_save->m_Arts[1][0], 2);
    Run("chr_magic 1 0xFFFF");
    EXPECT_EQ(m_save->m_Arts[1][0], 0);
}

// Quest lists end at 0xFFFF or after twelve numbers; a fresh quest has no
// step and no flag.
TEST_F(ScpParty, QuestListsAndQueries)
{
    // Twelve numbers come without an end mark. If the command looked for a thirteenth, it would
    // swallow the set_work behind it and work 5 would not be set.
    Run("quest_list 1 2 3 4 5 6 7 8 9 10 11 12\nset_work 5 [1]");
    EXPECT_EQ(m_save->GetWork(5), 1) << "twelve numbers take 24 bytes";
    // Back to 0, so the second list has to reach its own marker.
    m_save->SetWork(5, 0);
    Run("quest_list 0xFFFF\nset_work 5 [1]");
    EXPECT_EQ(m_save->GetWork(5), 1) << "an immediate end takes 2 bytes";
    EXPECT_EQ(Run("quest_test_step 3 1"), 0);
    EXPECT_EQ(Run("quest_test_flags 3 2"), 0);
    Run("quest_set_step 3 1\nquest_clear_step 3 1\nquest_set_flags 3 2\nquest_clear_flags 3 2\n"
        "quest_set 3 9\nquest_set_step 0xFFFF 4\nquest_add_bp 3 -5\nquest_add_bp2 3 5");
    EXPECT_EQ(Run("quest_test_step 250 1"), kUntouched) << "a bad quest number leaves the register";
}

// In scan mode every command here steps over its operands and changes
// nothing.
TEST_F(ScpParty, ScanModeOnlyStepsOverTheOperands)
{
    // A full copy of the save data, so that a change in any field shows, not just in those the
    // commands are known to write.
    const CSSaveData before = *m_save;
    // The 2 at the end selects scan mode. The special operands 255, 9999 and 0xFFFF are included
    // because they act on whole lists when the commands really run.
    Run("quest_set_step 3 1\nquest_set_flags 3 2\nquest_set 3 9\nquest_test_step 3 1\n"
        "quest_test_flags 3 1\nquest_list 1 2 0xFFFF\nquest_add_bp 3 1\nquest_add_bp2 3 1\n"
        "party_add 5 0xEE 255\nparty_separate 1 0\nparty_clear\nreset_party_train 1\n"
        "party_param 1 1 5\nchr_magic 1 2\nchr_craft 1 0xFFFF\nload_field_attack\n"
        "quartz_slot_set 1 127 3\nquartz_slot_level 1 255\nadd_vyrite 255 9\nsub_vyrite 1 9\n"
        "add_money 9\nsub_money 9\nadd_rank_points 9\nsub_rank_points 9\nadd_item 40 9\n"
        "remove_item 9999 0\nitem_count 40 0\nequip 1 0 255\nparty_slot 1",
        2);
    EXPECT_EQ(std::memcmp(&before, m_save, sizeof(before)), 0);
    // The queries in the script must not answer either, so the register keeps its starting value.
    EXPECT_EQ(m_g->m_Script.m_nResult, kUntouched);
}

} // namespace
