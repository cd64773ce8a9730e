#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// One monster of the monster notebook: what the party has learned of it in
// battle. 264 of them fill the first 2,112 bytes of the game record's note
// block, in order of first record; the block is saved as it lies in memory
// (little-endian).
struct CMonsNoteEntry {
    uint32_t m_dwId;      // monster id (0x300xxxxx); 0 a free entry
    uint8_t m_byHits;     // recorded hits and analyses, at most 255
    uint8_t m_byElements; // bit k: element k was seen against the monster
    uint8_t m_byInfo;     // unlocked information groups (kInfo bits)
    uint8_t m_byItems;    // bits 0-1 drops obtained, bits 4-5 drops it has
};
static_assert(sizeof(CMonsNoteEntry) == 8);
static_assert(offsetof(CMonsNoteEntry, m_byHits) == 4);
static_assert(offsetof(CMonsNoteEntry, m_byItems) == 7);
static_assert(std::endian::native == std::endian::little, "the note block is saved as it lies");

constexpr int kMonsNoteEntries = 264;

// Bits of m_byInfo.
enum : uint8_t {
    kMonsInfoHp = 0x01,       // 1 hit
    kMonsInfoLevel = 0x02,    // 4 hits
    kMonsInfoExp = 0x04,      // 4 hits
    kMonsInfoText = 0x08,     // 16 hits
    kMonsInfoResist = 0x10,   // 12 hits
    kMonsInfoVyrite = 0x20,   // 8 hits
    kMonsInfoStatus = 0x40,   // 16 hits
    kMonsInfoAll = 0x7F,      // every group the hits unlock
    kMonsInfoElements = 0x80, // shows seven elements (else four)
};

// The 264 entries at the start of the global object's note block.
CMonsNoteEntry* MonsNoteEntries();

// Records one hit (or analysis) with the attack's elements on `entry`; null
// does nothing. A free entry handed out by FindMonsNoteEntry is claimed for
// its monster by this first write.
void AddMonsNoteDefeat(CMonsNoteEntry* entry, uint32_t elementMask);
// Registers monster `id` (when "t_mons" knows it) with the info bits of
// `infoMask`; item slot 0 or 1 marks that drop as obtained, other slots
// register only.
void AddMonsNoteItem(uint32_t id, uint32_t infoMask, int32_t itemSlot);
// The entry of `id`; for a "t_mons" id not registered yet the first free
// entry (reading 0, held for that id until its first write); null when "t_mons"
// does not know the id or every entry holds another monster.
CMonsNoteEntry* FindMonsNoteEntry(uint32_t id);
// Forgets which free entries FindMonsNoteEntry handed out (a new table).
void ForgetMonsNoteHolds();
// Clears every entry that is not all zero and whose id is not 0x300xxxxx.
void ValidateMonsNote();
// Whether every group the entry can unlock is unlocked: info 0x01-0x40, the
// elements it shows (seven with info 0x80, else four) and each drop it has.
bool IsMonsNoteEntryComplete(const CMonsNoteEntry& entry);
