/*
 * Fills a zeroed block of records at the front and appends the names behind it while going through
 * the rows.
 */
#include "support/debug_monster_writer.h"

#include "support/party_table_writer.h"

namespace {

void PutLE32(std::string* out, size_t at, uint32_t value)
{
    PutLE16(out, at, static_cast<uint16_t>(value));
    PutLE16(out, at + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace

std::string WriteDebugMonsterTable(const std::vector<DebugMonsterRow>& rows)
{
    constexpr size_t kRecord = 20;
    std::string out(rows.size() * kRecord, '\0');
    for (size_t n = 0; n < rows.size(); ++n) {
        const DebugMonsterRow& row = rows[n];
        const size_t at = n * kRecord;
        // Taken before the name is appended, when the string's end is the name's place. With two
        // rows, a first name "Bat" lands at 40 and the second at 44. A row with a forced offset
        // appends no name.
        const size_t name = row.nameOffset >= 0 ? static_cast<size_t>(row.nameOffset) : out.size();
        PutLE16(&out, at, row.id);
        PutLE16(&out, at + 2, static_cast<uint16_t>(name));
        PutLE32(&out, at + 4, row.value1);
        PutLE32(&out, at + 8, row.value2);
        PutLE32(&out, at + 12, row.battleId);
        PutLE32(&out, at + 16, row.reserved);
        if (row.nameOffset < 0) {
            out += row.name;
            out += '\0';
        }
    }
    return out;
}
