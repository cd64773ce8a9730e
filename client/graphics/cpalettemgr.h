#pragma once

#include <cstdint>

// The named palettes that textures share: the ".iro" palettes that indexed
// images name and the palettes the game makes from memory. Each entry counts
// references (0xFFFF pins it), carries a group byte for releasing a set at
// once, and keeps its colours in a movable block: a 32-bit entry count, then
// the entries as bytes R, G, B, A.
class CPaletteMgr {
public:
    static constexpr int32_t kPalettes = 160;
    static constexpr int32_t kNameBytes = 10;
    static constexpr int32_t kMaxEntries = 256;
    static constexpr uint16_t kPinned = 0xFFFF;
    static constexpr uint8_t kNoGroup = 255;

    CPaletteMgr() = default;
    ~CPaletteMgr() = default;
    CPaletteMgr(const CPaletteMgr&) = delete;
    CPaletteMgr& operator=(const CPaletteMgr&) = delete;

    void Init();
    void ClearAll();
    void Clear(int32_t index);
    // The key of a path: the base name without its extension, lower-cased.
    // A key of 10 characters or more is logged and left empty (refused), so
    // that two long names never share a palette. Answers out, or `path`
    // when it is null or empty.
    static const char* MakeKey(char* out, const char* path);
    int32_t Find(const char* path) const;
    int32_t FindFree();
    // Loads an ".iro" file (count, then B, G, R, A entries) or adds a
    // reference to the palette of the same key. -1 when the table is full,
    // the file does not open or its count is outside 0 to 256.
    int32_t Load(const char* path);
    // The same from `size` bytes in memory.
    int32_t CreateFromMemory(const char* name, const void* data, int32_t size);
    void Release(int32_t index, int32_t force);
    void ReleaseAll();
    void Pin(int32_t index);
    int32_t GetCount(int32_t index) const;
    // Copies the entries to `out`; answers their count (0: nothing copied).
    int32_t GetEntries(void* out, int32_t index) const;
    void SetGroup(int32_t index, uint8_t group);
    void ReleaseGroup(uint8_t group, int32_t force);
    void RenameGroup(uint8_t from, uint8_t to);
    uint16_t GetRefCount(int32_t index) const { return Live(index) ? m_refcount[index] : 0; }

    uint8_t* m_entries[kPalettes] = {};
    uint16_t m_refcount[kPalettes] = {};
    char m_name[kPalettes][kNameBytes] = {};
    uint8_t m_group[kPalettes] = {};

private:
    bool Live(int32_t index) const
    {
        return index >= 0 && index < kPalettes && m_name[index][0] != '\0';
    }
    // Steps shared by Load and CreateFromMemory once the bytes are known.
    int32_t Store(int32_t index, const char* key, const uint8_t* data, int32_t count);
};
