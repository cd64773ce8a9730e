#pragma once

#include <cstdint>

// The record (accolade) table "t_record": a run of 12-byte entries, ended by
// the first entry of 0 points or after 64 entries, followed by their texts.
// Text offsets count from the start of the file.
struct stRecordEntry {
    uint8_t flags;  // bit 0 hides the name, bit 1 the description, until unlocked
    uint8_t points; // 0 ends the table
    uint16_t threshold;
    uint16_t sortKey;
    uint16_t unused;
    uint16_t nameOffset;
    uint16_t helpOffset;
};

constexpr int kRecordCount = 64;
constexpr int kRecordEntryBytes = 12;
constexpr int kRecordBitBytes = kRecordCount / 8;

// The defined entries of a table: those before the first of 0 points, at
// most 64. 0 without a table.
int CountRecordEntries(const uint8_t* table, int32_t bytes);
// Entry n of a checked table, read field by field; false for n at or past
// the defined entries.
bool ReadRecordEntry(const uint8_t* table, int32_t bytes, int n, stRecordEntry* entry);
// Whether the table can be used: every defined entry and the entry that ends
// the run lie in the file (64 entries need no end entry), and each defined
// entry's two texts start in the file and end with a NUL inside it. A
// failing table is logged with the entry at fault.
bool CheckRecordTable(const uint8_t* table, int32_t bytes);
