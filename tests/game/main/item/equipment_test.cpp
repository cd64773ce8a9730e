/*
 * Checks how equipment and quartz move between a character's slots and the inventory, and what
 * they do to parameters, EP costs, arts and regeneration. Tests write straight into the save data,
 * call one CItemProc method and read the save back. SetEquip fills a slot directly, whereas
 * ExchangeEquip and SetQuartz also settle the inventory and can refuse. The last test switches the
 * source: during a running battle the slots come from the battle's actors instead of the save.
 */
#include <gtest/gtest.h>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/item_rules_fixture.h"

namespace {

using Equipment = ItemRulesTest;

// Slots 3 and 4 are the accessory slots, and kAnySlot picks 3 while it is empty. ExchangeEquip
// also takes the item out of the inventory, so the single copy put there for character 1 must be
// gone afterwards.
TEST_F(Equipment, AnAccessoryGoesToTheFirstAccessorySlot)
{
    m_proc->SetEquip(0, 30, CItemProc::kAnySlot);
    EXPECT_EQ(m_save->m_Equip[0][3], 30);
    EXPECT_EQ(m_save->m_Equip[0][4], 0);
    m_save->m_Inventory[0] = {30, 1};
    m_proc->ExchangeEquip(1, 30, CItemProc::kAnySlot);
    EXPECT_EQ(m_save->m_Equip[1][3], 30);
    EXPECT_EQ(m_proc->CountInventory(), 0);
}

// An emptied weapon slot holds item 9, not 0. That placeholder must not reach the inventory: the
// second take-off, with id 0, leaves the count at 1. UnequipAll keeps the weapon and hands back
// the rest, quartz included.
TEST_F(Equipment, TakingOffLeavesThePlaceholder)
{
    m_save->m_Equip[0][0] = 7;
    m_save->m_Equip[0][1] = 20;
    m_save->m_Quartz[0][0].m_wId = 105;
    m_proc->ExchangeEquip(0, CItemProc::kTakeOff, 0);
    EXPECT_EQ(m_save->m_Equip[0][0], 9);
    EXPECT_EQ(m_proc->GetItemNum(7, 0), 1);
    m_proc->ExchangeEquip(0, 0, 0);
    EXPECT_EQ(m_proc->CountInventory(), 1);

    m_save->m_Equip[0][0] = 7;
    m_proc->UnequipAll(0);
    EXPECT_EQ(m_save->m_Equip[0][0], 7);
    EXPECT_EQ(m_save->m_Equip[0][1], 0);
    EXPECT_EQ(m_save->m_Quartz[0][0].m_wId, 0);
    EXPECT_EQ(m_proc->GetItemNum(20, 0), 1);
    EXPECT_EQ(m_proc->GetItemNum(105, 0), 1);
}

TEST_F(Equipment, AFullInventoryKeepsTheSlotAndSaysSo)
{
    // Different ids in every entry leave neither a free place nor a stack that item 20 could join,
    // so taking it off has to be refused with the slot unchanged.
    for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
        m_save->m_Inventory[i] = {static_cast<uint16_t>(1000 + i), 1};
    }
    m_save->m_Equip[0][1] = 20;
    const std::string log = LogOf([&] { m_proc->ExchangeEquip(0, 0, 1); });
    EXPECT_EQ(m_save->m_Equip[0][1], 20);
    // The literal is split after \x06 because C is a hex digit: written in one piece, the escape
    // would swallow the first letter of "Can't".
    EXPECT_NE(log.find("#5C\x06"
                       "Can't remove: Can't carry any more."),
              std::string::npos)
        << log;
}

TEST_F(Equipment, QuartzPercentagesRoundAwayFromZero)
{
    PartyParameter base{};
    base.m_nSTR = 50;
    base.m_dwMaxHP = 1234;
    m_save->m_Equip[0][0] = 0;
    m_save->m_Quartz[0][1].m_wId = 105; // STR +1 %
    m_save->m_Quartz[0][2].m_wId = 106; // max HP +10 %
    PartyParameter out{};
    m_proc->ApplyEquipAndQuartz(0, &out, &base);
    EXPECT_EQ(out.m_nSTR, 51);
    EXPECT_EQ(out.m_dwMaxHP, 1357u);
    m_save->m_Quartz[0][1].m_wId = 108; // STR -1 %
    m_proc->ApplyEquipAndQuartz(0, &out, &base);
    EXPECT_EQ(out.m_nSTR, 49);

    m_save->m_Quartz[0][1].m_wId = 0;
    m_save->m_Quartz[0][2].m_wId = 0;
    m_save->m_Equip[0][0] = 7; // STR +10, added flat
    m_proc->ApplyEquipAndQuartz(0, &out, &base);
    EXPECT_EQ(out.m_nSTR, 60);
    // Past the twelve characters the record stays as it was.
    m_proc->ApplyEquipAndQuartz(12, &out, &base);
    EXPECT_EQ(out.m_nSTR, 50);
}

// Code -1 stands for a character or slot out of range, -2 for a slot level that is too low, and -4
// for a clash with a quartz in another slot. 105 is refused beside the 107 in slot 2 but accepted
// in slot 2 itself, since it would replace that quartz.
TEST_F(Equipment, QuartzChecksAnswerTheirCodes)
{
    struct Case {
        int c;
        int id;
        int slot;
        int expected;
    };
    m_save->m_Quartz[0][1].m_wLevel = 1;
    m_save->m_Quartz[0][2] = {107, 1}; // type byte 1
    const Case cases[] = {
        {12, 105, 0, -1}, {0, 105, 7, -1}, {0, 110, 1, -2}, {0, 111, 0, -3},
        {0, 105, 1, -4},  {0, 107, 1, -4}, {0, 105, 2, 0},  {0, 0, 3, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(m_proc->CheckQuartz(k.c, k.id, k.slot), k.expected)
            << k.c << " " << k.id << " " << k.slot;
    }
    const std::string log = LogOf([&] { EXPECT_EQ(m_proc->SetQuartz(0, 110, 1), 0); });
    EXPECT_NE(log.find("Slot level is too low."), std::string::npos) << log;
}

// The second cut works on the result of the first: 100 becomes 90 and then 81, where adding the
// percentages would give 80. Whole points are taken each time, so 5 ends at 3. The debug flag
// overrides both and makes the cost 0.
TEST_F(Equipment, EpCutsApplyOneAfterTheOther)
{
    m_save->m_Quartz[0][1].m_wId = 133;
    m_save->m_Quartz[0][2].m_wId = 134;
    EXPECT_EQ(m_proc->CalcQuartzBonus(0, 100), 81);
    EXPECT_EQ(m_proc->CalcQuartzBonus(0, 5), 3);
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoEpCost;
    EXPECT_EQ(m_proc->CalcQuartzBonus(0, 100), 0);
}

// HP is set to the raised maximum first, so that taking the quartz out leaves it above the new
// limit and forces the clamp. The final count of 1 shows that setting took the copy and removing
// returned it.
TEST_F(Equipment, TakingOutAnHpQuartzLowersHp)
{
    m_save->m_Inventory[0] = {106, 1};
    ASSERT_EQ(m_proc->SetQuartz(0, 106, 1), 1);
    PartyParameter& p = m_save->m_PartyParam[0];
    const uint32_t raised = p.m_dwMaxHP;
    p.m_dwHP = raised;
    ASSERT_EQ(m_proc->SetQuartz(0, CItemProc::kTakeOff, 1), 1);
    EXPECT_LT(p.m_dwMaxHP, raised);
    EXPECT_EQ(p.m_dwHP, p.m_dwMaxHP);
    EXPECT_EQ(m_proc->GetItemNum(106, 0), 1);
}

// All quartz vanish, both carried and set, and the one in the slot is not returned to the
// inventory. The two other items close up in their old order, and the arts that came from quartz
// are cleared.
TEST_F(Equipment, RemovingAllQuartzMatchesTakingThemOutOneByOne)
{
    const uint16_t ids[] = {105, 7, 106, 106 + 1, 40, 133};
    for (int i = 0; i < 6; ++i) {
        m_save->m_Inventory[i] = {ids[i], 2};
    }
    m_save->m_Quartz[3][1].m_wId = 105;
    m_save->m_Arts[3][0] = 2;
    m_proc->RemoveAllQuartz();
    EXPECT_EQ(m_proc->CountInventory(), 2);
    EXPECT_EQ(m_save->m_Inventory[0].m_wId, 7);
    EXPECT_EQ(m_save->m_Inventory[1].m_wId, 40);
    EXPECT_EQ(m_save->m_Quartz[3][1].m_wId, 0);
    EXPECT_EQ(m_save->m_Arts[3][0], 0);
}

// Setting a lower level, 1 after 2, is ignored, and two raises from 2 stop at 3. Level 0 is the
// exception: it resets the slot.
TEST_F(Equipment, SlotLevelsOnlyRise)
{
    m_g->SetQuartzSlotLevel(0, 2, 2);
    m_g->SetQuartzSlotLevel(0, 2, 1);
    EXPECT_EQ(m_g->GetQuartzSlotLevel(0, 2), 2);
    m_g->IncChrCraftLevel(0, 2);
    m_g->IncChrCraftLevel(0, 2);
    EXPECT_EQ(m_g->GetQuartzSlotLevel(0, 2), 3);
    m_g->SetQuartzSlotLevel(0, 2, 0);
    EXPECT_EQ(m_g->GetQuartzSlotLevel(0, 2), 0);
}

// The timer falls by the frame step: 34 - 33 leaves 1, and the next 33 takes it below zero, which
// heals and restarts it from the full value without carrying the remainder over. The two quartz
// give 50 HP and 5 EP; the knocked-out member gets nothing.
TEST_F(Equipment, RegenerationTicksEveryTwoSeconds)
{
    m_save->m_Quartz[0][1].m_wId = 149;
    m_save->m_Quartz[1][1].m_wId = 146;
    m_save->m_Quartz[2][1].m_wId = 149;
    for (int c = 0; c < 3; ++c) {
        m_save->m_PartyParam[c].m_dwHP = 1;
        m_save->m_PartyParam[c].m_wEP = 1;
    }
    m_save->m_PartyParam[2].m_dwValueB = PartyParameter::kKnockedOut;
    m_g->m_pClock->m_fStep = 33.0f;
    m_proc->m_nRegenTimer = 34;
    m_proc->RegenTick();
    EXPECT_EQ(m_save->m_PartyParam[0].m_dwHP, 1u);
    m_proc->RegenTick();
    EXPECT_EQ(m_proc->m_nRegenTimer, CItemProc::kRegenStartMs);
    EXPECT_EQ(m_save->m_PartyParam[0].m_dwHP, 51u);
    EXPECT_EQ(m_save->m_PartyParam[1].m_wEP, 6);
    EXPECT_EQ(m_save->m_PartyParam[2].m_dwHP, 1u);
}

// SetEquip does not apply the refusals of CheckQuartz: 105 goes in beside the clashing 107, and
// 110 raises slot 4 to level 2 instead of being turned away.
TEST_F(Equipment, SettingAQuartzOpensItsSlotAndGrantsItsArts)
{
    m_save->m_Quartz[0][1] = {107, 0};
    m_proc->SetEquip(0, 105, 0);
    EXPECT_EQ(m_save->m_Quartz[0][0].m_wId, 105);
    EXPECT_EQ(m_save->m_Arts[0][0], 3);
    m_proc->SetEquip(0, 110, 4);
    EXPECT_EQ(m_g->GetQuartzSlotLevel(0, 4), 2);
}

// Actor 15 lies beyond the twelve characters of the save, so a hit can only come from the battle's
// own records. A set 0x8000 flag, an actor index of 23 or a battle that is only requested all
// answer 0.
TEST_F(Equipment, ABattleReadsItsActorsOwnSlots)
{
    CBattle battle;
    battle.m_aChrWork[15].m_awEquip[2] = 20;
    battle.m_aChrWork[15].m_awQuartz[0] = 133;
    m_g->m_pBattle = &battle;
    m_g->m_BattleState = BattleState::Running;
    m_save->SetMode(CSSaveData::kModeInBattle);
    int slot = -1;
    EXPECT_EQ(m_proc->IsEquipped(15, 20, &slot), 1);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(m_proc->CalcQuartzBonus(15, 100), 90);
    battle.m_aChrWork[15].m_wFlags = 0x8000;
    EXPECT_EQ(m_proc->IsEquipped(15, 20, nullptr), 0);
    EXPECT_EQ(m_proc->IsEquipped(23, 20, nullptr), 0);
    m_g->m_BattleState = BattleState::Requested;
    EXPECT_EQ(m_proc->IsEquipped(15, 20, nullptr), 0);
    // The battle is a local object, so the global pointer has to be cleared before it goes out of
    // scope and the fixture is torn down.
    m_g->m_pBattle = nullptr;
}

} // namespace
