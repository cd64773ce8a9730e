/*
 * Repairs a loaded inventory in place, in one pass over the used entries at its front. For each
 * entry, later duplicates are folded in first and the sum is then cut to the stack limit, so the
 * limit acts on the full total.
 */
#include "game/main/item/inventory_mend.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "system/debug_print.h"

void MendInventory(const CItemProc& rules, stItemEntry* inventory, const char* which)
{
    constexpr int kEntries = CSSaveData::kInventoryEntries;
    int used = 0;
    while (used < kEntries && inventory[used].m_wId != 0) {
        ++used;
    }
    for (int i = 0; i < used; ++i) {
        stItemEntry& entry = inventory[i];
        for (int j = i + 1; j < used;) {
            if (inventory[j].m_wId != entry.m_wId) {
                ++j;
                continue;
            }
            DebugPrint("%s: entries %d and %d both hold item %u; merged\n", which, i, j,
                       entry.m_wId);
            // Added in 32 bits and capped, so 65000 + 1000 gives 65535 instead of wrapping to 464.
            entry.m_wCount = static_cast<uint16_t>(
                std::min<int32_t>(int32_t{entry.m_wCount} + inventory[j].m_wCount, 0xFFFF));
            std::memmove(&inventory[j], &inventory[j + 1],
                         sizeof(stItemEntry) * static_cast<size_t>(kEntries - j - 1));
            // The shift leaves the last entry doubled, so it is cleared. j stays put, as the next
            // entry now sits there.
            inventory[kEntries - 1] = stItemEntry{};
            --used;
        }
        ItemData item;
        if (rules.CopyItemData(&item, entry.m_wId) != nullptr && entry.m_wCount > item.stackLimit) {
            DebugPrint("%s: item %u counts %u, past its stack limit %u; held there\n", which,
                       entry.m_wId, entry.m_wCount, item.stackLimit);
            entry.m_wCount = item.stackLimit;
        }
    }
}
