/*
 * Reserves all entries up front, then appends each row's two strings and stores their 16-bit
 * offsets from the start of the table.
 */
#include "support/record_table_writer.h"

namespace {

void Put16(std::string& out, size_t at, uint32_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

} // namespace

std::string WriteRecordTable(const std::vector<RecordRow>& rows)
{
    constexpr size_t kEntry = 12;
    // The extra entry is never written to, so its zero fill supplies the 0 points that mark the
    // end.
    const size_t entries = rows.size() < 64 ? rows.size() + 1 : rows.size();
    std::string out(entries * kEntry, '\0');
    for (size_t i = 0; i < rows.size(); ++i) {
        const RecordRow& row = rows[i];
        const size_t at = i * kEntry;
        out[at] = static_cast<char>(row.flags);
        out[at + 1] = static_cast<char>(row.points);
        Put16(out, at + 2, row.threshold);
        Put16(out, at + 4, row.sortKey);
        // A single row named "AB" has its name at 24 and its help at 27.
        Put16(out, at + 8, static_cast<uint32_t>(out.size()));
        out += row.name;
        out += '\0';
        Put16(out, at + 10, static_cast<uint32_t>(out.size()));
        out += row.help;
        out += '\0';
    }
    return out;
}
