#pragma once

#include <cstdint>
#include <string_view>

#include "system/cclm_format.h"

class CSafeFile;

// CCLm packs in memory, and the 32 pack slots in which they are registered
// so that CSafeFile::Open finds their entries. Searches run from slot 0 up;
// the lower slot wins. The callers assign the slots: 1 the resident pack,
// 2 the start-up and scene packs, 3 the map's directory-only pack, 4 battle
// packs, 5-31 the pack cache.
//
// An image is one arena block in one of three forms:
// - whole pack: the pack file's bytes, unchanged (entries are read in place);
// - directory-only: the tag "CCLM_VER_DR    ", the pack's open file object and
//   a copy of its header and directory (entries are read from the file);
// - nested: the tag "CCLM_VER_DR_DR ", a pack stored raw inside a
//   directory-only pack, read through the outer pack's file object from the
//   outer entry's offset on. It keeps the outer slot in use until deleted.
//
// The loading and registering operations are CSafeFile's static members.
struct CCLmImage;

constexpr int kCCLmSlots = 32;

// Which directories a search looks at.
enum CCLmForms { kCCLmWhole = 1, kCCLmDirOnly = 2, kCCLmAnyForm = 3 };

struct stCCLmHit {
    int slot;
    stCCLmEntry entry;
};

// Searches the slots in order for an entry named `key`, each slot marked in
// use while it is searched. With `keepInUse` the hit's slot stays marked (the
// caller gives the mark back with AddCCLmSlotUse). The caller holds the pack-
// table lock.
bool FindCCLmEntry(std::string_view key, int forms, bool keepInUse, stCCLmHit& hit);
void AddCCLmSlotUse(int slot, int delta);

// The bytes of the whole pack registered in a slot (null when none); and for
// a directory-only or nested image, the file object its entries are read
// through and the offset at which the pack begins in that file.
const uint8_t* GetCCLmWholeImage(int slot);
CSafeFile* GetCCLmDirReader(int slot, int64_t* baseOffset);

// Forgets every slot (start-up).
void ResetCCLmSlots();
