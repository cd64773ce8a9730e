#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers of the party tables of "text/": the name table "t_name", the
// slot-opening table "t_sltget" and the slot-tree table "t_corvane".

// One name record: id, name text and the three ids after it.
struct stNameRow {
    uint16_t id;
    std::string name;
    uint32_t appearance1 = 0;
    uint32_t appearance2 = 0;
    uint32_t battleId = 0;
};
// The records, then the end record (id 999), then the zero-terminated texts.
std::string NameTable(const std::vector<stNameRow>& rows);

// One character's slot-opening record: the EP bonus of each of the three
// levels of each of the seven slots.
using SlotEpBonus = std::array<std::array<uint16_t, 3>, 7>;
// The offset table (one entry per record, 0xFFFF after them when fewer than
// 12), then the 364-byte records; a level entry's second word is four times
// the bonus.
std::string SlotGetTable(const std::vector<SlotEpBonus>& records);

// One character's slot-tree record: the element fixed to each slot, then the
// slot lines (up to seven slot numbers each).
struct stCorvaneRow {
    std::array<uint8_t, 7> elements{};
    std::vector<std::vector<uint8_t>> lines;
};
// The offset table ended by 0xFFFF, then the records.
std::string CorvaneTable(const std::vector<stCorvaneRow>& rows);

// Writes a 16-bit little-endian value at a byte of a table.
void PutLE16(std::string* table, size_t at, uint16_t value);
