#pragma once

#include <cstdint>

// The stats of a character at a level: twelve 16-bit values.
struct LevelStats {
    int16_t m_nUnset;
    int16_t m_nMaxHP;
    int16_t m_nMaxEP; // not set
    int16_t m_nSTR;
    int16_t m_nDEF;
    int16_t m_nATS;
    int16_t m_nADF;
    int16_t m_nDEX;
    int16_t m_nAGL;
    int16_t m_nExtra; // 30 for character 5
    int16_t m_nMOV;
    int16_t m_nSPD;
};
static_assert(sizeof(LevelStats) == 24);

// The party tables of "text/": the name table "t_name" (20-byte records
// from the start, id 999 ending it; a 16-bit name-text offset at byte 2),
// the slot-opening table "t_sltget" (up to 12 16-bit record offsets, 0xFFFF
// ending it early; 364-byte records of seven 52-byte slot blocks, each a
// 4-byte head and three 16-byte level entries) and the slot-tree table
// "t_corvane" (16-bit record offsets ended by 0xFFFF; a record's byte 9
// counts the 8-byte slot lines from byte 10). All little-endian.
constexpr int kNameRecordBytes = 20;
constexpr uint16_t kNameTableEnd = 999;
constexpr int kSlotGetEntries = 12;
constexpr int kSlotRecordBytes = 364;
constexpr int kSlotBlockBytes = 52;
constexpr int kSlotBlockHead = 4;
constexpr int kSlotLevelBytes = 16;
constexpr int kSlotLevels = 3;
constexpr uint16_t kTableOffsetEnd = 0xFFFF;
constexpr int kCorvaneLineCount = 9;
constexpr int kCorvaneLines = 10;
constexpr int kCorvaneLineBytes = 8;

// Whether a table's every record, offset and text lies inside its bytes and
// its end mark is there. Each failure is logged with the table's name.
bool CheckNameTable(const uint8_t* table, int32_t bytes);
bool CheckSlotGetTable(const uint8_t* table, int32_t bytes);
bool CheckCorvaneTable(const uint8_t* table, int32_t bytes);
