#pragma once

#include <cstddef>
#include <cstdint>

// One record of the developer monster list "text/t_dbmon._dt": 20 bytes,
// little-endian, from the start of the file; a record whose id is 999 ends
// the list. The names lie elsewhere in the file, at the offsets the records
// give, each a zero-terminated text.
struct stDebugMonster {
    uint16_t m_wId;
    uint16_t m_wNameOffset;
    uint32_t m_dwValue1; // returned with the record, not used by the battle
    uint32_t m_dwValue2;
    uint32_t m_dwBattleId; // the id a battle set holds for its enemies
    uint32_t m_dwReserved;
};
static_assert(sizeof(stDebugMonster) == 20);
static_assert(offsetof(stDebugMonster, m_wNameOffset) == 2);
static_assert(offsetof(stDebugMonster, m_dwValue1) == 4);
static_assert(offsetof(stDebugMonster, m_dwValue2) == 8);
static_assert(offsetof(stDebugMonster, m_dwBattleId) == 12);
static_assert(offsetof(stDebugMonster, m_dwReserved) == 16);

constexpr const char* kDebugMonsterFile = "text/t_dbmon._dt";
constexpr int kDebugMonsterLines = 200;
constexpr uint16_t kDebugMonsterEnd = 999;
constexpr size_t kDebugMonsterBytes = 20;

// The picker's lines, read from a file image: the records in file order and
// the text of each line, pointing into the image or, for a name that does
// not lie whole inside it, at a "(bad name %d)" placeholder with the id.
struct stDebugMonsterList {
    static constexpr int kPlaceholderBytes = 24;

    int32_t m_nCount;
    stDebugMonster m_aRecord[kDebugMonsterLines];
    const char* m_apszName[kDebugMonsterLines];
    char m_aszPlaceholder[kDebugMonsterLines][kPlaceholderBytes];
};

// Reads one record at `at` of the image (the caller makes sure 20 bytes lie
// there).
stDebugMonster ReadDebugMonster(const uint8_t* image, size_t at);

// Fills `list` from the image: records from the start while their 20 bytes
// lie inside the image and their id is not 999, at most 200.
void ReadDebugMonsterList(const uint8_t* image, size_t size, stDebugMonsterList& list);
