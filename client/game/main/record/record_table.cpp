/*
 * Finds, reads and checks the entries of a record table held as raw bytes. FindEnd settles the
 * number of entries for the other functions. CheckRecordTable has to pass first, since
 * ReadRecordEntry tests the entry number but not where the text offsets lead.
 */
#include "game/main/record/record_table.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The entry that ends the run: the first of 0 points among the first 64, or
// 64 when all of them have points. Entries past the file end the count too;
// the check tells those apart.
int FindEnd(const uint8_t* table, int32_t bytes)
{
    int n = 0;
    // The size test comes before the read: in 30 bytes, entry 2 would end at 36, so its points
    // byte is not touched.
    while (n < kRecordCount && (n + 1) * kRecordEntryBytes <= bytes &&
           table[n * kRecordEntryBytes + 1] != 0) {
        ++n;
    }
    return n;
}

bool IsTerminatedText(const uint8_t* table, int32_t bytes, uint16_t offset)
{
    // The first test keeps the search length above 0.
    return offset < bytes && std::memchr(table + offset, 0, static_cast<size_t>(bytes - offset));
}

} // namespace

int CountRecordEntries(const uint8_t* table, int32_t bytes)
{
    return table == nullptr || bytes <= 0 ? 0 : FindEnd(table, bytes);
}

bool ReadRecordEntry(const uint8_t* table, int32_t bytes, int n, stRecordEntry* entry)
{
    if (n < 0 || n >= CountRecordEntries(table, bytes)) {
        return false;
    }
    // Fields are read at fixed file offsets, so the struct's padding does not matter.
    const uint8_t* p = table + n * kRecordEntryBytes;
    entry->flags = p[0];
    entry->points = p[1];
    entry->threshold = ReadLE16(p + 2);
    entry->sortKey = ReadLE16(p + 4);
    entry->unused = ReadLE16(p + 6);
    entry->nameOffset = ReadLE16(p + 8);
    entry->helpOffset = ReadLE16(p + 10);
    return true;
}

bool CheckRecordTable(const uint8_t* table, int32_t bytes)
{
    if (table == nullptr || bytes <= 0) {
        DebugPrint("t_record: empty table refused\n");
        return false;
    }
    const int count = FindEnd(table, bytes);
    // FindEnd also stops where the file runs out: 30 bytes with points in both whole entries give
    // 2, and 36 > 30 refuses the table.
    if (count < kRecordCount && (count + 1) * kRecordEntryBytes > bytes) {
        DebugPrint("t_record: the file (%d bytes) ends inside entry %d before the end entry, "
                   "table refused\n",
                   bytes, count);
        return false;
    }
    for (int n = 0; n < count; ++n) {
        stRecordEntry entry{};
        ReadRecordEntry(table, bytes, n, &entry);
        if (!IsTerminatedText(table, bytes, entry.nameOffset) ||
            !IsTerminatedText(table, bytes, entry.helpOffset)) {
            DebugPrint("t_record: entry %d's texts (at %u and %u) do not end inside the file "
                       "(%d bytes), table refused\n",
                       n, entry.nameOffset, entry.helpOffset, bytes);
            return false;
        }
    }
    return true;
}
