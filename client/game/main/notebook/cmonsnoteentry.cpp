/*
 * Keeps the monster table that lies directly in the global note block, plus a parallel array of
 * ids for which free entries are on hold. Looking up an unregistered monster only sets a hold; the
 * entry's id stays 0 until a defeat is recorded on it, which copies the held id in. Recording an
 * item registers the monster at once and drops the hold. Both arrays share one index, so a change
 * to an entry's id must keep its hold in step.
 */
#include "game/main/notebook/cmonsnoteentry.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/field_menu_counts.h"
#include "game/main/notebook/cmonsdef.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kRecordNotebook = 1; // the records' monster-notebook condition
constexpr uint32_t kIdMask = 0xFFF00000;
constexpr uint32_t kIdForm = 0x30000000;

// Ids that FindMonsNoteEntry handed a free entry to, by entry, until the
// entry's first write claims it (memory only).
uint32_t s_adwHeld[kMonsNoteEntries] = {};

// MonsNoteEntries casts the start of the block to this table, so all 264 entries of 8 bytes must
// fit in it.
static_assert(kMonsNoteEntries * sizeof(CMonsNoteEntry) <= CGlobal::kNoteBlockSize);

int IndexOf(const CMonsNoteEntry* entry)
{
    const CMonsNoteEntry* first = MonsNoteEntries();
    if (first == nullptr || entry < first || entry >= first + kMonsNoteEntries) {
        return -1;
    }
    return static_cast<int>(entry - first);
}

// The entry holding `id`, else the first free one not held for another id,
// else the first free one.
CMonsNoteEntry* EntryFor(uint32_t id)
{
    // Callers check that the table exists first, as it is read here without a null test.
    CMonsNoteEntry* entries = MonsNoteEntries();
    CMonsNoteEntry* free = nullptr;
    CMonsNoteEntry* anyFree = nullptr;
    for (int i = 0; i < kMonsNoteEntries; ++i) {
        if (entries[i].m_dwId == id) {
            return &entries[i];
        }
        // The scan goes on after a free entry is found, because the id may be registered further
        // along.
        if (entries[i].m_dwId != 0) {
            continue;
        }
        if (anyFree == nullptr) {
            anyFree = &entries[i];
        }
        // With entry 0 held for A, a lookup of B gets entry 1, and a second lookup of A gets entry
        // 0 again.
        if (free == nullptr && (s_adwHeld[i] == 0 || s_adwHeld[i] == id)) {
            free = &entries[i];
        }
    }
    return free != nullptr ? free : anyFree;
}

void CountRecord()
{
    if (g_pGlobal != nullptr) {
        g_pGlobal->CountRecordCondition(kRecordNotebook);
    }
}

} // namespace

CMonsNoteEntry* MonsNoteEntries()
{
    if (g_pGlobal == nullptr) {
        return nullptr;
    }
    uint8_t* block = g_pGlobal->m_abNoteBlock;
    if (reinterpret_cast<uintptr_t>(block) % alignof(CMonsNoteEntry) != 0) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported, "MonsNoteEntries: the note block is not aligned for its "
                                   "entries; the monster notebook records nothing\n");
        return nullptr;
    }
    return reinterpret_cast<CMonsNoteEntry*>(block);
}

void AddMonsNoteDefeat(CMonsNoteEntry* entry, uint32_t elementMask)
{
    if (entry == nullptr) {
        return;
    }
    const int index = IndexOf(entry);
    // The hold turns into a registration here; clearing it keeps the id from being claimed twice.
    if (entry->m_dwId == 0 && index >= 0 && s_adwHeld[index] != 0) {
        entry->m_dwId = s_adwHeld[index];
        s_adwHeld[index] = 0;
    }
    // Stopping at 255 keeps the byte from wrapping to 0. Each hit sets just its own tier, since
    // the lower ones were set on the way up: hit 4 adds level and exp to the HP bit from hit 1.
    if (entry->m_byHits < 255) {
        const int hits = ++entry->m_byHits;
        if (hits >= 16) {
            entry->m_byInfo |= kMonsInfoText | kMonsInfoStatus;
        } else if (hits >= 12) {
            entry->m_byInfo |= kMonsInfoResist;
        } else if (hits >= 8) {
            entry->m_byInfo |= kMonsInfoVyrite;
        } else if (hits >= 4) {
            entry->m_byInfo |= kMonsInfoLevel | kMonsInfoExp;
        } else {
            entry->m_byInfo |= kMonsInfoHp;
        }
    }
    entry->m_byElements |= static_cast<uint8_t>(elementMask);
    CountRecord();
}

void AddMonsNoteItem(uint32_t id, uint32_t infoMask, int32_t itemSlot)
{
    if (MonsNoteEntries() == nullptr) {
        return;
    }
    // Runs before the search so that an entry with a malformed id is cleared and can be reused.
    ValidateMonsNote();
    CMonsNoteEntry* entry = EntryFor(id);
    if (entry == nullptr || !IsMonsNoteId(id)) {
        return;
    }
    entry->m_byInfo |= static_cast<uint8_t>(infoMask);
    entry->m_dwId = id;
    s_adwHeld[IndexOf(entry)] = 0;
    // Only the two drop slots have obtained bits; bits 4 and 5 (the monster
    // has such a drop) come from its battle data.
    if (itemSlot == 0 || itemSlot == 1) {
        entry->m_byItems |= static_cast<uint8_t>(1u << itemSlot);
        DebugPrint(" * 魔獣手帳：アイテム追記 dt%06x：set=%d, id=%d\n", id, itemSlot, 0);
    }
    CountRecord();
}

CMonsNoteEntry* FindMonsNoteEntry(uint32_t id)
{
    if (MonsNoteEntries() == nullptr || !IsMonsNoteId(id)) {
        return nullptr;
    }
    CMonsNoteEntry* entry = EntryFor(id);
    // A registered entry needs no hold; only one still reading 0 has to remember its monster.
    if (entry != nullptr && entry->m_dwId == 0) {
        s_adwHeld[IndexOf(entry)] = id;
    }
    return entry;
}

void ValidateMonsNote()
{
    CMonsNoteEntry* entries = MonsNoteEntries();
    if (entries == nullptr) {
        return;
    }
    for (int i = 0; i < kMonsNoteEntries; ++i) {
        CMonsNoteEntry& e = entries[i];
        if (e.m_dwId != 0) {
            s_adwHeld[i] = 0;
        }
        const bool empty = e.m_dwId == 0 && e.m_byHits == 0 && e.m_byElements == 0 &&
                           e.m_byInfo == 0 && e.m_byItems == 0;
        // An id of 0 with other bytes set also fails this test and is cleared. 0x30012345 masks to
        // 0x30000000 and stays, while 0x30112345 masks to 0x30100000 and goes.
        if (!empty && (e.m_dwId & kIdMask) != kIdForm) {
            e = CMonsNoteEntry{};
        }
    }
}

void ForgetMonsNoteHolds()
{
    // Holds belong to table positions, so ones left from an earlier table would give its ids to
    // entries of the new one.
    std::memset(s_adwHeld, 0, sizeof(s_adwHeld));
}

bool IsMonsNoteEntryComplete(const CMonsNoteEntry& e)
{
    if ((e.m_byInfo & kMonsInfoAll) != kMonsInfoAll) {
        return false;
    }
    const uint8_t elements = (e.m_byInfo & kMonsInfoElements) != 0 ? 0x7F : 0x0F;
    if ((e.m_byElements & elements) != elements) {
        return false;
    }
    for (int slot = 0; slot < 2; ++slot) {
        // Bit 4 pairs with bit 0 and bit 5 with bit 1. Items 0x31 means both drops exist but only
        // the first was obtained, so the entry is incomplete.
        const bool has = (e.m_byItems & (0x10 << slot)) != 0;
        if (has && (e.m_byItems & (1 << slot)) == 0) {
            return false;
        }
    }
    return true;
}

int CountMonsNoteEntries(int completeOnly)
{
    const CMonsNoteEntry* entries = MonsNoteEntries();
    if (entries == nullptr) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < kMonsNoteEntries; ++i) {
        // Entries merely on hold still have id 0 and are not counted.
        if (entries[i].m_dwId != 0 && (completeOnly == 0 || IsMonsNoteEntryComplete(entries[i]))) {
            ++count;
        }
    }
    return count;
}
