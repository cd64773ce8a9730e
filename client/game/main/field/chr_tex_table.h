#pragma once

#include <cstdint>

class CTexMgr;

// The character texture table of the global object: the frame images of the
// loaded characters in main memory, the 256-slot cache that holds the
// uploaded ones as textures, and the frame parameters of the last frame
// found. Parallel arrays; CGlobal's character-texture routines drive it.
//
// A frame key is id (bits 0-19), kind (20-23) and frame number (24-31); the
// 24-bit character key (AND kChrKeyMask) names all frames of one character.
struct ChrTexTable {
    static constexpr int32_t kEntries = 3840;
    static constexpr int32_t kSlots = 256;
    static constexpr int32_t kFrames = 160;
    static constexpr uint32_t kChrKeyMask = 0xFFFFFF;
    // Slots used within this many GetChrTex calls are not evicted.
    static constexpr int32_t kIdleUses = 68;
    static constexpr int32_t kUseMask = 0x3FFFFFFF;
    // The texture manager's protect level of an uploaded frame.
    static constexpr int32_t kProtectLevel = 12;
    static constexpr uint32_t kNoLinks = 0xFFFFFFFF;

    ChrTexTable() { Clear(); }
    // Every entry and slot free, the chain empty, the use counter 0. Frees
    // nothing.
    void Clear();

    static uint32_t ChrKey(int32_t id, int32_t kind)
    {
        return (static_cast<uint32_t>(id) & 0xFFFFF) | (static_cast<uint32_t>(kind) & 0xF) << 20;
    }
    static uint32_t FrameKey(int32_t id, int32_t kind, int32_t frame)
    {
        return ChrKey(id, kind) | static_cast<uint32_t>(frame) << 24;
    }
    // Whether an entry of the character is in the table, looking at the
    // cache slots first.
    bool HasCharacter(uint32_t chrKey) const;
    // Frees the entry's image when it owns its block, else drops its movable
    // registration; data, ownsData and size become 0.
    void DropData(int32_t entry);
    // Unprotects and releases (forced) the slot's texture, if any; the slot
    // keeps naming its entry.
    void ReleaseSlotTexture(CTexMgr& texMgr, int32_t slot);
    // Releases the slot's texture and frees the slot; its entry is no
    // longer uploaded.
    void FreeSlot(CTexMgr& texMgr, int32_t slot);
    // Moves a slot to the head of the recency chain.
    void Touch(int32_t slot);
    // Copies the entry's parameters into the current frame parameters.
    void SetCurrent(int32_t entry);

    // Entries; key 0 = free.
    uint32_t m_key[kEntries];
    // The frame's ".itp" image: a movable handle into its block.
    uint8_t* m_data[kEntries];
    int32_t m_size[kEntries];
    // 1 when m_data is the start of a block this entry frees.
    int32_t m_ownsData[kEntries];
    // uOffset, vOffset, uScale, vScale; a negative uScale: none.
    float m_param[kEntries][4];
    int16_t m_cacheSlot[kEntries]; // -1 = not uploaded

    // Cache slots.
    int16_t m_slotTexture[kSlots]; // -1 = none
    int16_t m_slotEntry[kSlots];   // -1 = slot free
    int32_t m_slotLastUse[kSlots];
    // Previous slot in the high 16 bits, next in the low 16 (0xFFFF none).
    uint32_t m_slotLinks[kSlots];
    int32_t m_chainHead;
    int32_t m_chainTail;

    int32_t m_useCounter;
    // The parameters of the frame the last GetChrTex found.
    float m_current[4];
    // Statistics for the debug read-out: slots examined, entries examined,
    // uploads; each stops at the 32-bit limit.
    int32_t m_statSlots;
    int32_t m_statEntries;
    int32_t m_statUploads;
};

// Characters carried across a scene change: copies of their frames, each in
// a block of its own ("#tmpcsb2"), with keys, sizes (ended by 0) and
// parameters. Blocks of `m_count` entries, null while nothing is carried.
struct ChrTexCarry {
    uint8_t** m_data = nullptr; // "tmpchrsb": movable handles of the copies
    uint32_t* m_key = nullptr;  // "tmpchrsn"
    int32_t* m_size = nullptr;  // "tmpchrss", m_count + 1 entries
    float* m_param = nullptr;   // "tmpchrsl", four a frame
    int32_t m_count = 0;
};
