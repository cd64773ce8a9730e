#pragma once

#include <cstdint>

// One monster of the monster notebook: 8 bytes of the game record's
// notebook block, read little-endian from the block by FromBytes.
struct CMonsNoteEntry {
    uint32_t m_dwId;      // monster id; 0 a free entry
    uint8_t m_byHits;     // recorded hits and analyses, at most 255
    uint8_t m_byElements; // bit k: element k was seen against the monster
    uint8_t m_byInfo;     // unlocked information groups
    uint8_t m_byItems;    // bits 0-1 drops obtained, bits 4-5 drops it has

    static CMonsNoteEntry FromBytes(const uint8_t* bytes);
};
static_assert(sizeof(CMonsNoteEntry) == 8);

// Records a hit or an analysis on the entry with the knowledge bits `mask`.
// Until the monster notebook is built this logs and records nothing.
void AddMonsNoteDefeat(CMonsNoteEntry* entry, uint32_t mask);
// Marks item `item` (0-7; -1 none) of monster `id` as known with `bits`.
// Until the monster notebook is built this logs and records nothing.
void AddMonsNoteItem(uint32_t id, uint32_t bits, int32_t item);
// The notebook entry of monster `id`, null when it has none. Until the
// monster notebook is built this logs and answers null.
CMonsNoteEntry* FindMonsNoteEntry(uint32_t id);
