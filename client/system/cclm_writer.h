#pragma once

#include <cstdint>
#include <string>

// Builds CCLm packs (the pack tool): allocate a directory table, add the
// entries in order, write the pack. The table keeps each entry's data address
// beside the directory, never inside it. The caller frees the table with
// CPU::Del (or CSafeFile::DeleteCCLm) after WriteCCLm.
struct CCLmDirTable;

// A table for `count` entries (arena, lowest fit, tag "CCLm"); null when the
// arena has no room.
CCLmDirTable* AllocCCLmDirTable(int count);

// Entry `index` becomes the file `path` names (its name key) with `size`
// bytes at `data`: raw (the data stays the caller's and must live until
// WriteCCLm) or packed (packed into a block the table owns). The packed block
// the entry held before is freed either way. 1 added; 0 for a
// name key that an earlier entry holds, one longer than 15 characters, an
// index outside the table or data that cannot be packed.
int AddCCLmEntryRaw(CCLmDirTable* table, int index, const char* path, const void* data,
                    uint32_t size);
int AddCCLmEntryPacked(CCLmDirTable* table, int index, const char* path, const void* data,
                       uint32_t size);

// Writes the pack of the first `count` entries to `path` in one write and frees
// the blocks of the packed entries. The pack is written aside and renamed
// into place, so a failed write leaves the pack that was there whole. 1
// written; 0 when the path is refused, the pack does not fit the arena or
// the write fails, *whyNot (if given) then saying why.
int WriteCCLm(CCLmDirTable* table, int count, const char* path, std::string* whyNot = nullptr);

// Frees a table that will not be written: the packed blocks of its first
// `count` entries, then the table itself.
void DiscardCCLmDirTable(CCLmDirTable* table, int count);
