/*
 * Serialises test rows into the byte layouts of three game tables, little-endian throughout. Each
 * table starts as a zeroed string with room for its fixed head, which is filled by position, and
 * then grows at the end by texts or records. A record's or text's offset is the table's size just
 * before that growth. Offsets are stored in 16 bits, so they hold only while a table stays under
 * 64 KiB.
 */
#include "support/party_table_writer.h"

namespace {

constexpr size_t kNameRecord = 20;
constexpr size_t kSlotRecord = 364;
constexpr size_t kSlotBlock = 52;
constexpr size_t kLevelEntry = 16;
constexpr size_t kCorvaneHead = 10;
constexpr size_t kCorvaneLine = 8;

void PutLE32(std::string* table, size_t at, uint32_t value)
{
    // The low half goes first: 0x00100003 becomes the bytes 03 00 10 00.
    PutLE16(table, at, static_cast<uint16_t>(value & 0xFFFF));
    PutLE16(table, at + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace

// Both bytes must already be in the table, since this overwrites and does not extend it.
void PutLE16(std::string* table, size_t at, uint16_t value)
{
    (*table)[at] = static_cast<char>(value & 0xFF);
    (*table)[at + 1] = static_cast<char>(value >> 8);
}

std::string NameTable(const std::vector<stNameRow>& rows)
{
    std::string table((rows.size() + 1) * kNameRecord, '\0');
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = i * kNameRecord;
        PutLE16(&table, at, rows[i].id);
        // With two rows the head takes 60 bytes, so the first name starts at 60. "Chr0" and its
        // zero take five, which puts the second at 65.
        PutLE16(&table, at + 2, static_cast<uint16_t>(table.size()));
        PutLE32(&table, at + 4, rows[i].appearance1);
        PutLE32(&table, at + 8, rows[i].appearance2);
        PutLE32(&table, at + 12, rows[i].battleId);
        table += rows[i].name;
        table += '\0';
    }
    PutLE16(&table, rows.size() * kNameRecord, 999);
    return table;
}

std::string SlotGetTable(const std::vector<SlotEpBonus>& records)
{
    // Three records get four entries, so the first record starts at byte 8. Twelve or more leave
    // no room for an end mark.
    const size_t entries = records.size() < 12 ? records.size() + 1 : records.size();
    std::string table(entries * 2, '\0');
    if (entries > records.size()) {
        PutLE16(&table, records.size() * 2, 0xFFFF);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = table.size();
        PutLE16(&table, i * 2, static_cast<uint16_t>(at));
        table.resize(at + kSlotRecord, '\0');
        for (size_t slot = 0; slot < 7; ++slot) {
            for (size_t level = 0; level < 3; ++level) {
                // Slot 1, level 2 lands 52 + 4 + 32 + 2 = 90 bytes into the record, and a bonus of
                // 30 is stored there as 120. Bonuses above 16383 would not fit once multiplied.
                PutLE16(&table, at + slot * kSlotBlock + 4 + level * kLevelEntry + 2,
                        static_cast<uint16_t>(records[i][slot][level] * 4));
            }
        }
    }
    return table;
}

std::string CorvaneTable(const std::vector<stCorvaneRow>& rows)
{
    std::string table((rows.size() + 1) * 2, '\0');
    PutLE16(&table, rows.size() * 2, 0xFFFF);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = table.size();
        PutLE16(&table, i * 2, static_cast<uint16_t>(at));
        table.resize(at + kCorvaneHead + rows[i].lines.size() * kCorvaneLine, '\0');
        for (size_t slot = 0; slot < 7; ++slot) {
            table[at + slot] = static_cast<char>(rows[i].elements[slot]);
        }
        table[at + 9] = static_cast<char>(rows[i].lines.size());
        for (size_t line = 0; line < rows[i].lines.size(); ++line) {
            const size_t lineAt = at + kCorvaneHead + line * kCorvaneLine;
            for (size_t k = 0; k < kCorvaneLine; ++k) {
                // Short lines are padded with 255, so {0, 1, 2} is followed by five of them.
                table[lineAt + k] = static_cast<char>(
                    k < rows[i].lines[line].size() ? rows[i].lines[line][k] : 255);
            }
        }
    }
    return table;
}
