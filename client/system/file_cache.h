#pragma once

#include <cstdint>
#include <string_view>

// The file cache: 128 slots of whole files held in memory under their name
// keys, which CSafeFile::Open reads in place. Slot 0 is the lending slot: a
// subsystem that holds a file's bytes in a block of its own puts them there
// for a moment so that opens by path read them. Slots 1 to 127 own their
// blocks and free them when emptied.

constexpr int kFileCacheSlots = 128;
constexpr int kFileCacheNameSize = 32;

// Lends `data` (`size` bytes) under `name` in slot 0. Answers 0, or -1 when
// slot 0 is already lent (the holder must release it first), the slot is not
// 0, or the name does not fit.
int ClaimFileCacheSlot(const char* name, uint32_t size, const void* data, int slot);
// Ends a lend; the lender frees its block itself. Answers 0.
int ReleaseFileCacheSlot(int slot);

// The lend in force in slot 0.
struct stFileCacheLend {
    char name[kFileCacheNameSize];
    uint32_t size;
    const void* data;
};
// False when slot 0 is not lent.
bool GetFileCacheLend(stFileCacheLend* out);

// Loads the file at `path` whole into a slot of 1-127 (arena placement as for
// CPU::New). 1 when the name was cached already; 0 otherwise (loaded, or not:
// the file did not open, no room, or every slot is in use).
int LoadToFileCache(const char* path, int placement);
// Hands a caller's arena block to the cache under the path's name key.
// Answers 0 when the cache took the block (it frees it from now on); any
// other answer leaves the block the caller's: 1 when the name was cached
// already, -1 when the store was refused (logged: no name key that fits a
// slot, or every slot is in use).
int StoreInFileCache(const char* path, void* block, uint32_t size);
// Empties the slots of 1-127 that hold the path's name key. False when one of
// them is in use (it stays).
bool RemoveFromFileCache(const char* path);
// Empty all slots, or slots 1-127 only. Slots that open files still read are
// kept (and logged) so nothing is freed under a reader.
void ClearFileCache();
void ClearFileCacheFrom1();

// For the file object: the slot holding a key (-1 none), its bytes, the
// ageing of the other slots, and the count of files open on a slot. The
// caller holds the pack-table lock.
int FindFileCacheSlot(std::string_view key);
const uint8_t* GetFileCacheData(int slot);
uint32_t GetFileCacheSize(int slot);
void AgeFileCacheExcept(int slot);
void AddFileCacheUse(int slot, int delta);

// Forgets every slot without freeing (start-up, before the arena is used).
void ResetFileCacheTable();
