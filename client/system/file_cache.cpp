/*
 * Keeps whole files in a fixed table, where a slot is free exactly when its name is empty. Loading
 * and storing both look the key up first, then take a slot from ChooseSlot and record the file
 * with Fill, which ages the other slots so that the longest untouched ones tend to be replaced
 * first. Slot 0 is different: its bytes belong to the lender, so it takes no part in that choice
 * and is never freed here. Load, store, remove and clear hold the pack-table lock throughout,
 * while the small slot accessors at the end leave locking to their caller.
 */
#include "system/file_cache.h"

#include <cstring>
#include <string>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_names.h"
#include "system/file_system.h"

namespace {

struct stFileCacheSlot {
    char name[kFileCacheNameSize];
    int32_t useCount;
    // Grows by one whenever another slot is filled or hit, so a larger value means a better
    // candidate for replacement.
    uint32_t age;
    uint32_t size;
    // The allocation to free, which may start before data because a loaded file is aligned inside
    // its block. It stays null in slot 0, so emptying that slot could not free the lender's
    // memory.
    void* block;
    const uint8_t* data;
};

stFileCacheSlot g_slots[kFileCacheSlots];

bool IsFree(const stFileCacheSlot& slot)
{
    return slot.name[0] == '\0';
}

void Empty(stFileCacheSlot& slot)
{
    if (slot.block != nullptr) {
        CPU::Del(slot.block);
    }
    slot = stFileCacheSlot{};
}

bool KeyFits(std::string_view key)
{
    // Strictly less than the field size leaves room for the terminator: with 32 bytes, a key of 31
    // fits and one of 32 does not. An empty key is refused because it would mark the slot as free.
    return !key.empty() && key.size() < static_cast<size_t>(kFileCacheNameSize);
}

int FindOwnedSlot(std::string_view key)
{
    for (int i = 1; i < kFileCacheSlots; ++i) {
        if (!IsFree(g_slots[i]) && NameKeyEquals(key, g_slots[i].name, kFileCacheNameSize)) {
            return i;
        }
    }
    return -1;
}

// The first free slot of 1-127, else the oldest one that no file reads (the
// lowest on ties), emptied; -1 when every slot is in use.
int ChooseSlot()
{
    int oldest = -1;
    for (int i = 1; i < kFileCacheSlots; ++i) {
        if (IsFree(g_slots[i])) {
            return i;
        }
        // The strict comparison keeps the lowest slot on ties: with idle slots 3, 4 and 7 at ages
        // 5, 9 and 9, slot 4 is chosen.
        if (g_slots[i].useCount <= 0 && (oldest < 0 || g_slots[i].age > g_slots[oldest].age)) {
            oldest = i;
        }
    }
    if (oldest >= 0) {
        Empty(g_slots[oldest]);
    }
    return oldest;
}

// Expects a key that passed KeyFits and a slot that is already free or emptied, since the reset
// below overwrites the block pointer without freeing it. The zeroed name array supplies the
// terminator that the copy leaves out.
void Fill(int index, std::string_view key, uint32_t size, void* block, const uint8_t* data)
{
    stFileCacheSlot& slot = g_slots[index];
    slot = stFileCacheSlot{};
    std::memcpy(slot.name, key.data(), key.size());
    slot.size = size;
    slot.block = block;
    slot.data = data;
    AgeFileCacheExcept(index);
}

void Clear(int first)
{
    PackTableHold hold;
    for (int i = first; i < kFileCacheSlots; ++i) {
        stFileCacheSlot& slot = g_slots[i];
        if (slot.useCount > 0) {
            CPU::Print("FileCache: slot %d \"%s\" is still read by %d file(s); kept\n", i,
                       slot.name, slot.useCount);
            continue;
        }
        if (i == 0) {
            // The lend is only forgotten, as the lender still owns the bytes.
            slot = stFileCacheSlot{};
        } else {
            Empty(slot);
        }
    }
}

} // namespace

int ClaimFileCacheSlot(const char* name, uint32_t size, const void* data, int slot)
{
    // Null data is accepted only together with size 0, which lends an empty file.
    if (slot != 0 || name == nullptr || !KeyFits(name) || (data == nullptr && size != 0)) {
        CPU::Print("FileCache: refused to lend \"%s\" in slot %d\n",
                   name != nullptr ? name : "(null)", slot);
        return -1;
    }
    stFileCacheSlot& lend = g_slots[0];
    if (!IsFree(lend)) {
        CPU::Print("FileCache: slot 0 is lent to \"%s\"; \"%s\" must wait for its release\n",
                   lend.name, name);
        return -1;
    }
    // Files opened during an earlier lend may still be counted here, because a release leaves the
    // count alone. Carrying it over keeps their later decrements balanced.
    int32_t readers = lend.useCount;
    lend = stFileCacheSlot{};
    // The name is stored as given, without reducing it to a base name, so the caller must pass a
    // bare key for lookups to match it.
    std::memcpy(lend.name, name, std::strlen(name));
    lend.useCount = readers;
    lend.size = size;
    lend.data = static_cast<const uint8_t*>(data);
    return 0;
}

bool GetFileCacheLend(stFileCacheLend* out)
{
    const stFileCacheSlot& lend = g_slots[0];
    // When nothing is lent, the caller's structure is left untouched.
    if (IsFree(lend)) {
        return false;
    }
    std::memcpy(out->name, lend.name, sizeof(out->name));
    out->size = lend.size;
    out->data = lend.data;
    return true;
}

int ReleaseFileCacheSlot(int slot)
{
    if (slot != 0) {
        return 0;
    }
    stFileCacheSlot& lend = g_slots[0];
    if (lend.useCount > 0) {
        // The lender frees its block next: files still open on the slot
        // read nothing from now on.
        CPU::Print("FileCache: slot 0 \"%s\" released while %d file(s) read it\n", lend.name,
                   lend.useCount);
    }
    // Clearing the name is what makes the slot free for the next claim. The use count survives on
    // purpose, for the files that are still open on it.
    lend.name[0] = '\0';
    lend.data = nullptr;
    lend.size = 0;
    return 0;
}

int LoadToFileCache(const char* path, int placement)
{
    if (path == nullptr) {
        return 0;
    }
    std::string key = GetBaseName(path);
    if (!KeyFits(key)) {
        CPU::Print("FileCache: \"%s\" has no name key that fits a slot\n", path);
        return 0;
    }
    // Taken before the lookup and held until the slot is filled, so no other holder of the lock
    // can add the same key in between.
    PackTableHold hold;
    int cached = FindOwnedSlot(key);
    if (cached >= 0) {
        AgeFileCacheExcept(cached);
        return 1;
    }
    CSafeFile file;
    if (!file.Open(path, "rb")) {
        return 0;
    }
    uint32_t size = static_cast<uint32_t>(file.GetSize());
    // The 64 spare bytes cover the alignment below, which moves the start forward by at most 63.
    auto* block = static_cast<uint8_t*>(
        CPU::New(static_cast<int32_t>(size + 64), "loadcc", placement, nullptr, 1, nullptr));
    if (block == nullptr) {
        CPU::Print("FileCache: no room for \"%s\" (%u bytes)\n", path, size);
        file.Close();
        return 0;
    }
    // Rounds up to the next multiple of 64: a block at 0x1010 gives data at 0x1040, and one
    // already at 0x1040 stays there.
    auto* data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 63) &
                                            ~static_cast<uintptr_t>(63));
    int32_t got = file.Read(data, 1, static_cast<int32_t>(size));
    file.Close();
    if (got != static_cast<int32_t>(size)) {
        CPU::Print("FileCache: \"%s\" gave %d of %u bytes\n", path, got, size);
        CPU::Del(block);
        return 0;
    }
    // Chosen only after the whole file has been read, so a failed load does not push another file
    // out of the cache.
    int slot = ChooseSlot();
    if (slot < 0) {
        CPU::Print("FileCache: every slot is in use; \"%s\" is not cached\n", path);
        CPU::Del(block);
        return 0;
    }
    Fill(slot, key, size, block, data);
    return 0;
}

int StoreInFileCache(const char* path, void* block, uint32_t size)
{
    if (path == nullptr) {
        CPU::Print("FileCache: refused to store a block without a path\n");
        return -1;
    }
    std::string key = GetBaseName(path);
    PackTableHold hold;
    // Comes before the argument checks, so a name that is already cached answers 1 even when the
    // block is null. An empty key cannot match, because free slots are skipped.
    int cached = FindOwnedSlot(key);
    if (cached >= 0) {
        AgeFileCacheExcept(cached);
        return 1;
    }
    if (!KeyFits(key) || (block == nullptr && size != 0)) {
        CPU::Print("FileCache: refused to store \"%s\"\n", path);
        return -1;
    }
    int slot = ChooseSlot();
    if (slot < 0) {
        CPU::Print("FileCache: every slot is in use; \"%s\" is not stored\n", path);
        return -1;
    }
    // The block is used from its first byte, without the alignment that loading applies.
    Fill(slot, key, size, block, static_cast<const uint8_t*>(block));
    return 0;
}

bool RemoveFromFileCache(const char* path)
{
    if (path == nullptr) {
        return true;
    }
    std::string key = GetBaseName(path);
    PackTableHold hold;
    // The scan goes on after a match, so further slots with the same key are emptied too, up to
    // the first one in use.
    for (int i = 1; i < kFileCacheSlots; ++i) {
        stFileCacheSlot& slot = g_slots[i];
        if (IsFree(slot) || !NameKeyEquals(key, slot.name, kFileCacheNameSize)) {
            continue;
        }
        if (slot.useCount > 0) {
            return false;
        }
        Empty(slot);
    }
    return true;
}

void ClearFileCache()
{
    Clear(0);
}

void ClearFileCacheFrom1()
{
    Clear(1);
}

int FindFileCacheSlot(std::string_view key)
{
    // Starting at slot 0 lets a lend hide a cached file of the same name.
    for (int i = 0; i < kFileCacheSlots; ++i) {
        if (!IsFree(g_slots[i]) && NameKeyEquals(key, g_slots[i].name, kFileCacheNameSize)) {
            return i;
        }
    }
    return -1;
}

const uint8_t* GetFileCacheData(int slot)
{
    // The range check lets a caller pass on the -1 of a failed search and get null.
    return (slot >= 0 && slot < kFileCacheSlots) ? g_slots[slot].data : nullptr;
}

uint32_t GetFileCacheSize(int slot)
{
    return (slot >= 0 && slot < kFileCacheSlots) ? g_slots[slot].size : 0;
}

void AgeFileCacheExcept(int slot)
{
    for (int i = 0; i < kFileCacheSlots; ++i) {
        if (i != slot) {
            // The spared slot keeps its age instead of returning to 0; only filling or emptying a
            // slot starts the count again.
            ++g_slots[i].age;
        }
    }
}

void AddFileCacheUse(int slot, int delta)
{
    if (slot >= 0 && slot < kFileCacheSlots) {
        g_slots[slot].useCount += delta;
    }
}

void ResetFileCacheTable()
{
    for (stFileCacheSlot& slot : g_slots) {
        slot = stFileCacheSlot{};
    }
}
