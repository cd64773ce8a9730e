#pragma once

#include <cstdint>

// The monster data file of the notebook, "monsnote/monsnote.dt2": records of
// a 32-bit id, a 32-bit size n and n data bytes, found by walking from the
// start. Every step is bounded by the file: a record that runs past the end,
// or whose texts do not end inside it, is "no data" (logged).
class CMonsNoteData {
public:
    static constexpr const char* kPath = "monsnote/monsnote.dt2";
    // Offsets inside a record's data.
    static constexpr uint32_t kLevel = 4;
    static constexpr uint32_t kMaxHp = 10;
    static constexpr uint32_t kStatus = 22; // twelve 16-bit values
    static constexpr uint32_t kFlags = 58;
    static constexpr uint32_t kResist = 90;
    static constexpr uint32_t kElements = 94; // seven 16-bit percentages
    static constexpr uint32_t kVyrite = 108;  // seven bytes
    static constexpr uint32_t kDrops = 115;   // two 16-bit item ids
    static constexpr uint32_t kLists = 163;   // the counted lists, then the texts
    static constexpr uint32_t kFlagAtDelayImmune = 0x800;

    // One monster's data; `data` null for "no data".
    struct stRecord {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        const char* name = nullptr;
        const char* description = nullptr;

        bool IsValid() const { return data != nullptr; }
        uint16_t Level() const;
        uint32_t MaxHp() const;
        uint16_t Status(int k) const; // 0-11
        uint16_t Flags() const;
        uint32_t Resist() const;
        uint16_t Element(int k) const;  // 0-6
        uint8_t Vyrite(int k) const;    // 0-6
        uint16_t DropItem(int k) const; // 0-1
    };

    // Over `size` bytes of the loaded file (not owned); null for none.
    CMonsNoteData(const uint8_t* data, int32_t size) : m_pData(data), m_nSize(size) {}

    // The record of `id`; "no data" when the file has none or it is damaged.
    stRecord Find(uint32_t id) const;

private:
    // The name and description after the record's lists; false when they
    // do not lie inside the record.
    static bool FindTexts(stRecord* record);

    const uint8_t* m_pData;
    int32_t m_nSize;
};
