/*
 * Checks adding, removing, counting and sorting inventory entries, along with the limits on money
 * and vyrite. Entries are kept packed from index 0, and an id of 0 marks an empty one, so removal
 * has to close gaps. AddItem answers 1 when everything fitted, 2 when only part did and 0 when
 * nothing was added. Amounts at the ends of the 32-bit range must clamp and not wrap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/item_rules_fixture.h"
#include "support/record_table_writer.h"

namespace {

using Inventory = ItemRulesTest;

// Reads the first n entries without looking for the end of the list, so empty ones show up as 0. n
// must not exceed the size of the inventory.
std::vector<int> Ids(const CSSaveData& save, int n)
{
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        ids.push_back(save.m_Inventory[i].m_wId);
    }
    return ids;
}

// 97 + 5 passes the limit of 99, so only two copies go in and the answer is 2. With the stack full
// the next call answers 0.
TEST_F(Inventory, AddingStopsAtTheStackLimit)
{
    m_save->m_Inventory[0] = {40, 97};
    EXPECT_EQ(m_proc->AddItem(40, 5), 2);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 99);
    EXPECT_EQ(m_proc->AddItem(40, 1), 0);
    EXPECT_EQ(m_save->m_LastItem, 40);
    // No count and no id add nothing, and leave no empty entry behind.
    EXPECT_EQ(m_proc->AddItem(7, 0), 0);
    EXPECT_EQ(m_proc->AddItem(7, -3), 0);
    EXPECT_EQ(m_proc->AddItem(0, 1), 0);
    EXPECT_EQ(m_proc->CountInventory(), 1);
}

// Adding 120 copies fills the stack to 99 and answers 2, and such a capped addition does not count
// toward the record. The single 106 fits, answers 1 and unlocks it.
TEST_F(Inventory, ANewQuartzIsCountedOnlyBelowItsLimit)
{
    // Records of threshold 0: the first counted quartz unlocks record 4.
    std::string records = WriteRecordTable(std::vector<RecordRow>(5));
    g_pGlobal->m_pTRecord = records.data();
    g_pGlobal->m_nTRecordBytes = static_cast<int32_t>(records.size());
    EXPECT_EQ(m_proc->AddItem(105, 120), 2);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 99);
    EXPECT_EQ(g_pGlobal->IsRecordUnlocked(4), 0);
    EXPECT_EQ(m_proc->AddItem(106, 1), 1);
    EXPECT_NE(g_pGlobal->IsRecordUnlocked(4), 0);
    // The global points into the local string `records`, so it has to be reset before that string
    // is destroyed.
    g_pGlobal->m_pTRecord = nullptr;
    g_pGlobal->m_nTRecordBytes = 0;
}

// Every entry holds a different id, so item 7 can neither stack nor find an empty place.
TEST_F(Inventory, AFullInventoryTakesNothingNew)
{
    for (int i = 0; i < CSSaveData::kInventoryEntries; ++i) {
        m_save->m_Inventory[i] = {static_cast<uint16_t>(1000 + i), 1};
    }
    EXPECT_EQ(m_proc->AddItem(7, 1), 0);
    EXPECT_EQ(m_proc->FindItemSlot(7), -1);
}

// Asking for 4 out of 3 is refused as a whole and leaves the count alone. Once the last copy goes,
// the later entries move down by one: 1004 lands in entry 3, 1009 in entry 8, and entry 9 is
// cleared in both id and count.
TEST_F(Inventory, RemovingAWholeEntryClosesTheGap)
{
    for (int i = 0; i < 10; ++i) {
        m_save->m_Inventory[i] = {static_cast<uint16_t>(1000 + i), 3};
    }
    EXPECT_EQ(m_proc->RemoveAt(3, 4), 0);
    EXPECT_EQ(m_proc->RemoveAt(3, -2), 0); // would add two
    EXPECT_EQ(m_proc->RemoveItem(1003, -2), 0);
    EXPECT_EQ(m_save->m_Inventory[3].m_wCount, 3);
    EXPECT_EQ(m_proc->RemoveAt(3, 2), 1);
    EXPECT_EQ(m_save->m_Inventory[3].m_wCount, 1);
    EXPECT_EQ(m_proc->RemoveAt(3, 1), 1);
    EXPECT_EQ(m_save->m_Inventory[3].m_wId, 1004);
    EXPECT_EQ(m_save->m_Inventory[8].m_wId, 1009);
    EXPECT_EQ(m_save->m_Inventory[9].m_wId, 0);
    EXPECT_EQ(m_save->m_Inventory[9].m_wCount, 0);
    EXPECT_EQ(m_proc->CountInventory(), 9);
}

// With nothing in the inventory, RemoveItem turns to what the characters wear. The weapon slot
// gets placeholder 9 and slot 1 gets 0, as with a normal take-off, but the item is gone for good.
TEST_F(Inventory, RemovingAWornItemLeavesThePlaceholder)
{
    m_save->m_Equip[1][0] = 7;
    m_save->m_Equip[2][1] = 20;
    // Two copies are asked for but only one is worn: nothing comes off.
    EXPECT_EQ(m_proc->RemoveItem(7, 2), 0);
    EXPECT_EQ(m_save->m_Equip[1][0], 7);
    EXPECT_EQ(m_proc->RemoveItem(7, 1), 1);
    EXPECT_EQ(m_save->m_Equip[1][0], 9);
    EXPECT_EQ(m_proc->RemoveItem(20, 1), 1);
    EXPECT_EQ(m_save->m_Equip[2][1], 0);
    EXPECT_EQ(m_save->m_LastItem, 20);
    // A later take-off hands nothing to the inventory.
    m_proc->ExchangeEquip(1, 0, 0);
    EXPECT_EQ(m_proc->CountInventory(), 0);
}

// A second argument of 0 counts the inventory alone, giving 2. With 1 the copy set on character 1
// is added, giving 3, while the one on character 9 is ignored.
TEST_F(Inventory, CountingWornCopiesIsAsked)
{
    m_save->m_Inventory[0] = {105, 2};
    m_save->m_Quartz[1][3].m_wId = 105;
    m_save->m_Quartz[9][3].m_wId = 105; // not in the party
    EXPECT_EQ(m_proc->GetItemNum(105, 0), 2);
    EXPECT_EQ(m_proc->GetItemNum(105, 1), 3);
}

TEST_F(Inventory, MoneyAndVyriteSaturate)
{
    m_save->m_Vyrite[0] = 9990;
    m_save->m_Vyrite[1] = 0;
    // Kind 255 addresses all the counters at once. 9990 + 50 stops at 9999 while the next counter
    // goes from 0 to 50; taking 60 from that one stops at 0.
    CItemProc::AddVyrite(255, 50);
    EXPECT_EQ(m_save->m_Vyrite[0], 9999);
    EXPECT_EQ(m_save->m_Vyrite[1], 50);
    CItemProc::SubVyrite(1, 60);
    EXPECT_EQ(m_save->m_Vyrite[1], 0);

    m_save->m_Money = 99999000;
    CItemProc::AddMoney(5000);
    EXPECT_EQ(m_save->m_Money, 99999999);
    CItemProc::SubMoney(100000000);
    EXPECT_EQ(m_save->m_Money, 0);
}

// Each sum here would leave the 32-bit range if it were computed in plain int, which is undefined
// in C++.
TEST_F(Inventory, CountsAndAmountsAtTheIntegerEndsStayInRange)
{
    // A counter from an unchecked save and amounts at the 32-bit ends.
    m_save->m_Vyrite[0] = INT32_MIN;
    CItemProc::AddVyriteOne(0, 50);
    EXPECT_EQ(m_save->m_Vyrite[0], 0);
    m_save->m_Vyrite[1] = 100;
    // Subtracting a negative amount adds, but INT32_MIN has no positive counterpart in 32 bits, so
    // simply negating it would not work. The counter has to end at its upper limit.
    CItemProc::SubVyrite(1, INT32_MIN);
    EXPECT_EQ(m_save->m_Vyrite[1], 9999);
    m_save->m_Vyrite[2] = 9000;
    CItemProc::AddVyriteOne(2, INT32_MAX);
    EXPECT_EQ(m_save->m_Vyrite[2], 9999);

    m_save->m_Inventory[0] = {40, 97};
    // 97 + (INT32_MAX - 50) overflows by 47 and could turn negative, slipping past a naive
    // comparison with the limit. The answer must still be 2, with the stack at 99.
    EXPECT_EQ(m_proc->AddItem(40, INT32_MAX - 50), 2);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 99);
    EXPECT_EQ(m_proc->AddItem(7, INT32_MAX), 2);
}

// 90 + 20 would be 110, so the stack stops at 99 and the other 11 are not moved to a further
// entry: entry 1 holds item 7. The second store is emptied all the same.
TEST_F(Inventory, MergingTheSecondStoreKeepsStackLimits)
{
    m_save->m_Inventory[0] = {40, 90};
    m_save->m_Inventory2[0] = {40, 20};
    m_save->m_Inventory2[1] = {7, 1};
    m_save->SwapInventory(2);
    EXPECT_EQ(m_save->m_Inventory[0].m_wCount, 99);
    EXPECT_EQ(m_save->m_Inventory[1].m_wId, 7);
    EXPECT_EQ(m_save->m_Inventory2[0].m_wId, 0);
}

// By id alone 105 would come after 53, so its place right behind the weapon shows that type ranks
// first. An item compared with itself must give 0, or the sort would have no consistent order.
TEST_F(Inventory, SortingFollowsTheTypeOrderAndKeys)
{
    const uint16_t ids[] = {53, 7, 50, 52, 105, 51, 1900};
    for (int i = 0; i < 7; ++i) {
        m_save->m_Inventory[i] = {ids[i], 1};
    }
    m_proc->SortInventory();
    // 1900 has no record and sorts last; type 19 larger value first.
    EXPECT_EQ(Ids(*m_save, 7), (std::vector<int>{7, 105, 51, 50, 52, 53, 1900}));
    EXPECT_EQ(m_proc->CompareItems(50, 50), 0);
}

// The total of 5 counts 0, 1, 3, 4 and 6 and passes over 12 and 255, which are not characters.
// Front and reserve give 2 and 1, so with gaps in the list the two do not add up to the total.
TEST_F(Inventory, PartyCounts)
{
    const uint16_t party[8] = {0, 1, 12, 3, 4, 255, 6, 255};
    std::copy(party, party + 8, m_save->m_Party);
    EXPECT_EQ(CItemProc::GetPartyNum(), 5);
    EXPECT_EQ(CItemProc::GetFrontNum(), 2);
    EXPECT_EQ(CItemProc::GetReserveNum(), 1);
}

} // namespace
