/*
 * Keeps the item list, party counts, money and other capped counters inside the global save data.
 * The item list is a packed array: entries with a nonzero id come first and the first zero id ends
 * it, so searching, counting and sorting stop there and removal closes the gap it leaves. Adding
 * looks up a slot first and then applies the stack limit from the item table. Removal takes from
 * the list or, when the id is not in it, from what party members wear. Currency changes share one
 * clamping helper, which holds a balance between zero and its cap.
 */
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/item/item_slots.h"
#include "system/debug_print.h"

namespace {

constexpr int kInventory = CSSaveData::kInventoryEntries;
constexpr uint8_t kBookType = 21;
constexpr uint8_t kRecordBooks = 5;
constexpr uint8_t kRecordQuartz = 4;
constexpr uint8_t kRecordMoney = 10;
constexpr int32_t kMoneyRecordLimit = 1000000;
constexpr uint16_t kWeaponRemoved = 9; // the weapon slot's placeholder
constexpr int kNoTypeRank = 255;

CSSaveData& Save()
{
    return g_pGlobal->m_SaveData;
}

// value + amount within 0..cap.
int32_t AddCapped(int32_t value, int64_t amount, int32_t cap)
{
    // The 64-bit amount widens the sum, so it cannot overflow before the clamp. With a cap of
    // 9,999, 9,990 + 20 gives 9,999, and 5 + -8 gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(value + amount, 0, cap));
}

int Compare(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// Puts n copies into the entry that already holds id, or starts a new entry at the end of the
// list. The result tells a plain addition from one that reached the stack limit and from a refusal
// that left the counts alone.
int CItemProc::AddItem(int32_t id, int32_t n)
{
    if (id == 0 || n <= 0) {
        return kRefused;
    }
    const int index = FindItemSlot(id);
    ItemData item;
    CopyItemData(&item, id);
    // A negative index means the list is full and does not hold id. Type 0 or a stack limit of 0
    // marks an id that cannot be carried.
    if (item.type == 0 || item.stackLimit == 0 || index < 0) {
        return kRefused;
    }
    CSSaveData& save = Save();
    // Set before the stack is checked, so the last item changes even when a full stack then
    // refuses the addition.
    save.m_LastItem = id;
    stItemEntry& entry = save.m_Inventory[index];
    const int32_t limit = item.stackLimit;
    if (entry.m_wId == id) {
        if (entry.m_wCount >= limit) {
            return kRefused;
        }
        // Reaching the limit exactly also reports kCapped: with a limit of 99, 95 + 4 is capped
        // although no copy is lost, while 95 + 3 is kDone with 98. The surplus of a larger n is
        // dropped. The sum is 64-bit because n may be close to the 32-bit maximum.
        if (int64_t{entry.m_wCount} + n >= limit) {
            entry.m_wCount = static_cast<uint16_t>(limit);
            return kCapped;
        }
        entry.m_wCount = static_cast<uint16_t>(entry.m_wCount + n);
        return kDone;
    }
    // The slot is the zero entry that ended the list, so writing the id here makes the list one
    // longer and the next entry becomes its end.
    entry.m_wId = static_cast<uint16_t>(id);
    if (n >= limit) {
        entry.m_wCount = static_cast<uint16_t>(limit);
        return kCapped;
    }
    entry.m_wCount = static_cast<uint16_t>(n);
    if (item.type == kBookType) {
        g_pGlobal->CountRecordCondition(kRecordBooks);
    } else if (item.type == kQuartzType) {
        g_pGlobal->CountRecordCondition(kRecordQuartz);
    }
    return kDone;
}

// An inventory entry settles the matter on its own; worn copies are looked at only when there is
// none. With one copy in the list and one worn, removing 2 is refused.
int CItemProc::RemoveItem(int32_t id, int32_t n)
{
    if (n <= 0) {
        return kRefused;
    }
    const int index = FindItem(id);
    if (index >= 0) {
        if (RemoveAt(index, n) == 0) {
            return kRefused;
        }
    } else {
        // Nothing is taken off unless all n worn copies are there.
        int members[CSSaveData::kPartySlots];
        const int count = PartyMembers(members);
        int32_t worn = 0;
        for (int i = 0; i < count; ++i) {
            for (uint16_t slot : Save().m_Equip[members[i]]) {
                worn += slot == id ? 1 : 0;
            }
        }
        // The count has to be tested first, because DeleteEquipItem takes copies off as it finds
        // them and does not put them back if it runs short.
        if (worn < n || DeleteEquipItem(id, n) != 0) {
            return kRefused;
        }
    }
    Save().m_LastItem = id;
    return kDone;
}

// Gives the stack size, and with withEquipped also the copies in the equipment and quartz slots of
// the party members. The sum is cut to 16 bits on return.
uint16_t CItemProc::GetItemNum(int32_t id, int withEquipped) const
{
    const int index = FindItem(id);
    int32_t count = index >= 0 ? Save().m_Inventory[index].m_wCount : 0;
    if (withEquipped != 0) {
        int members[CSSaveData::kPartySlots];
        const int party = PartyMembers(members);
        for (int i = 0; i < party; ++i) {
            for (uint16_t slot : Save().m_Equip[members[i]]) {
                count += slot == id ? 1 : 0;
            }
            // RemoveItem does not look in quartz slots, so a count that includes them can be
            // higher than what it is able to remove.
            for (const stQuartzSlot& slot : Save().m_Quartz[members[i]]) {
                count += slot.m_wId == id ? 1 : 0;
            }
        }
    }
    return static_cast<uint16_t>(count);
}

// Returns -1 when id is not found. That includes id 0, since the search ends at the first zero
// entry before comparing it.
int CItemProc::FindItem(int32_t id) const
{
    const stItemEntry* inventory = Save().m_Inventory;
    for (int i = 0; i < kInventory && inventory[i].m_wId != 0; ++i) {
        if (inventory[i].m_wId == id) {
            return i;
        }
    }
    return -1;
}

int CItemProc::FindItemSlot(int32_t id) const
{
    const int index = FindItem(id);
    if (index >= 0) {
        return index;
    }
    // The number of used entries is also the index of the first free one, as the list has no gaps.
    const int used = CountInventory();
    return used < kInventory ? used : -1;
}

// Takes n copies from one entry. Fewer than the stack just lowers the count, exactly the stack
// deletes the entry, and more than the stack is refused with nothing changed. Deleting shifts
// later entries down by one, so indices held by a caller go stale.
int CItemProc::RemoveAt(int index, int32_t n)
{
    if (index < 0 || index >= kInventory || n <= 0) {
        return kRefused;
    }
    stItemEntry* inventory = Save().m_Inventory;
    const int32_t count = inventory[index].m_wCount;
    if (n < count) {
        inventory[index].m_wCount = static_cast<uint16_t>(count - n);
        return kDone;
    }
    if (n > count) {
        return kRefused;
    }
    // Regions overlap, hence memmove. For the last index the length is zero and only the clearing
    // below takes effect.
    std::memmove(&inventory[index], &inventory[index + 1],
                 sizeof(stItemEntry) * static_cast<size_t>(kInventory - index - 1));
    // After the shift the last entry is still a duplicate of the one before it; zeroing it
    // restores the end of the list.
    inventory[kInventory - 1] = stItemEntry{};
    return kDone;
}

// Takes copies off in party order, then slot order, and returns 0 as soon as n are gone. It
// returns -1 when it runs out, with the copies found so far already taken off. n must be at least
// 1: starting from 0 the countdown would step past zero and strip every copy.
int CItemProc::DeleteEquipItem(int32_t id, int32_t n)
{
    int members[CSSaveData::kPartySlots];
    const int count = PartyMembers(members);
    for (int i = 0; i < count; ++i) {
        uint16_t* equip = Save().m_Equip[members[i]];
        for (int slot = 0; slot < CSSaveData::kEquipSlots; ++slot) {
            if (equip[slot] != id) {
                continue;
            }
            DebugPrint("DeleteEquipItem chr[%d],pos[%d],item[%d]\n", members[i], slot, id);
            // Slot 0 is the weapon slot and gets its placeholder id instead of 0; other slots
            // become empty.
            equip[slot] = slot == 0 ? kWeaponRemoved : 0;
            if (--n == 0) {
                return 0;
            }
        }
    }
    return -1;
}

int CItemProc::CountInventory() const
{
    const stItemEntry* inventory = Save().m_Inventory;
    int count = 0;
    while (count < kInventory && inventory[count].m_wId != 0) {
        ++count;
    }
    return count;
}

void CItemProc::SortInventory()
{
    stItemEntry* inventory = Save().m_Inventory;
    // Sorting covers just the used entries, so the zero ids behind them cannot move to the front
    // and end the list early. std::sort is not stable, but the comparison falls back to the id, so
    // different items with records never tie.
    std::sort(
        inventory, inventory + CountInventory(),
        [this](const stItemEntry& a, const stItemEntry& b) { return CompareInventory(a, b) < 0; });
}

int CItemProc::CompareInventory(const stItemEntry& a, const stItemEntry& b) const
{
    return CompareItems(a.m_wId, b.m_wId);
}

// Types up to 19 rank as themselves; the later ones rank by their position in the array. Type 22
// is at position 0 and ranks 20, type 20 ranks 21, and type 21 ranks 22. An unlisted type ranks
// 255 and sorts behind these.
int CItemProc::GetTypeOrder(uint8_t type)
{
    static constexpr uint8_t kAfter19[] = {22, 20, 21, 23, 24, 25};
    if (type <= 19) {
        return type;
    }
    for (int i = 0; i < static_cast<int>(sizeof(kAfter19)); ++i) {
        if (kAfter19[i] == type) {
            return 20 + i;
        }
    }
    return kNoTypeRank;
}

// Negative means a comes first. Ids without a record go to the end; two of those give 1 in both
// directions, which the sort's "less than zero" test reads as a tie.
int CItemProc::CompareItems(uint16_t a, uint16_t b) const
{
    if (a == b) {
        return 0;
    }
    ItemData x;
    ItemData y;
    if (CopyItemData(&x, a) == nullptr) {
        return 1;
    }
    if (CopyItemData(&y, b) == nullptr) {
        return -1;
    }
    int order = Compare(GetTypeOrder(x.type), GetTypeOrder(y.type));
    if (order != 0) {
        return order;
    }
    // Among the numbered cases an equal rank means an equal type, so the type of x picks the sort
    // key for both items.
    switch (x.type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        order = Compare(x.sortKey, y.sortKey);
        break;
    case 13:
    case 20:
    case 23:
    case 24:
    case 25:
        order = Compare(x.level, y.level);
        break;
    case 14:
        order = Compare(x.spd, y.spd);
        break;
    case 15:
    case 16:
        order = Compare(x.kind2, y.kind2);
        break;
    case kQuartzType: {
        QuartzData qx;
        QuartzData qy;
        // Quartz records are indexed from 0, so the first quartz id is subtracted from the item
        // id.
        CopyQuartzData(&qx, a - kFirstQuartzId);
        CopyQuartzData(&qy, b - kFirstQuartzId);
        order = Compare(qx.element, qy.element);
        if (order == 0) {
            order = Compare(x.sortKey, y.sortKey);
        }
        break;
    }
    case 19:
        // Operands are swapped on purpose of order: the larger str comes first here, unlike the
        // ascending keys of the other cases.
        order = Compare(y.str, x.str);
        if (order == 0) {
            order = Compare(x.kind2, y.kind2);
        }
        break;
    case 21:
        order = Compare(x.kind1, y.kind1);
        if (order == 0) {
            order = Compare(x.kind2, y.kind2);
        }
        break;
    default:
        break;
    }
    return order != 0 ? order : Compare(a, b);
}

// Counts party entries up to the first kNoMember, so an entry outside the playable range still
// counts. GetFrontNum is stricter and stops at such an entry.
int CItemProc::GetPartyNum()
{
    const uint16_t* party = Save().m_Party;
    int count = 0;
    while (count < CSSaveData::kPartySlots && party[count] != CSSaveData::kNoMember) {
        ++count;
    }
    return count;
}

int CItemProc::GetFrontNum()
{
    const uint16_t* party = Save().m_Party;
    int count = 0;
    while (count < 4 && party[count] < CSSaveData::kCharacters) {
        ++count;
    }
    return count;
}

// Looks at entries 4 and 5, behind the four front places; an empty entry 4 gives 0 even if 5 is
// filled.
int CItemProc::GetReserveNum()
{
    const uint16_t* party = Save().m_Party;
    int count = 0;
    for (int i = 4; i < 6 && party[i] != CSSaveData::kNoMember; ++i) {
        ++count;
    }
    return count;
}

int CItemProc::AddMoney(int32_t amount)
{
    CSSaveData& save = Save();
    save.m_Money = AddCapped(save.m_Money, amount, CSSaveData::kMaxMoney);
    // The record is checked against the balance after clamping, not against the amount added.
    return g_pGlobal->UnlockRecord(kRecordMoney, save.m_Money, kMoneyRecordLimit);
}

void CItemProc::SubMoney(int32_t amount)
{
    // Widening before the negation matters: the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    Save().m_Money = AddCapped(Save().m_Money, -int64_t{amount}, CSSaveData::kMaxMoney);
}

void CItemProc::AddRankPoints(int32_t amount)
{
    Save().m_RankPoints = AddCapped(Save().m_RankPoints, amount, CSSaveData::kMaxMoney);
}

void CItemProc::SubRankPoints(int32_t amount)
{
    Save().m_RankPoints = AddCapped(Save().m_RankPoints, -int64_t{amount}, CSSaveData::kMaxMoney);
}

// Element 255 stands for all counters; another value outside the range matches no index and
// changes nothing.
void CItemProc::AddVyrite(int32_t element, int32_t amount)
{
    for (int i = 0; i < CSSaveData::kVyrite; ++i) {
        if (element == 255 || element == i) {
            AddVyriteOne(i, amount);
        }
    }
}

// Returns the element it was given, whether or not a counter was changed.
int32_t CItemProc::AddVyriteOne(int32_t element, int32_t amount)
{
    if (element < 0 || element >= CSSaveData::kVyrite) {
        return element;
    }
    // Below the cap this is old + amount, at or past it 9,999; a counter read
    // from a save may lie anywhere, so the sum is taken in 64 bits.
    int32_t& counter = Save().m_Vyrite[element];
    counter = AddCapped(counter, amount, CSSaveData::kMaxVyrite);
    return element;
}

void CItemProc::SubVyrite(int32_t element, int32_t amount)
{
    for (int i = 0; i < CSSaveData::kVyrite; ++i) {
        if (element == 255 || element == i) {
            int32_t& counter = Save().m_Vyrite[i];
            counter = AddCapped(counter, -int64_t{amount}, CSSaveData::kMaxVyrite);
        }
    }
}
