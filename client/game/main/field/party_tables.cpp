/*
 * Checks the three party tables against their byte size before use. Each check walks its table
 * from the start, proves that an entry is inside the buffer before reading it, and stops at the
 * end mark or at the first bad entry. Offsets count from the start of the table.
 */
#include "game/main/field/party_tables.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Returns false in every case, so a check can log and fail in one return statement.
bool Refuse(const char* table, const char* why, int64_t at)
{
    DebugPrint("%s: %s at byte %lld; the table is not used\n", table, why,
               static_cast<long long>(at));
    return false;
}

} // namespace

bool CheckNameTable(const uint8_t* table, int32_t bytes)
{
    for (int64_t at = 0;; at += kNameRecordBytes) {
        // The end record must also be a full 20 bytes long, although only its id is read.
        if (at + kNameRecordBytes > bytes) {
            return Refuse("t_name", "no end record", at);
        }
        if (ReadLE16(table + at) == kNameTableEnd) {
            return true;
        }
        const uint16_t text = ReadLE16(table + at + 2);
        // The offset is tested first so that the search length stays positive; the text must then
        // meet its zero byte before the table ends.
        if (text >= bytes || std::memchr(table + text, 0, static_cast<size_t>(bytes - text)) ==
                                 nullptr) {
            return Refuse("t_name", "a name text outside the table", at);
        }
    }
}

bool CheckSlotGetTable(const uint8_t* table, int32_t bytes)
{
    for (int i = 0; i < kSlotGetEntries; ++i) {
        if (2 * i + 2 > bytes) {
            return Refuse("t_sltget", "the offset table runs out", 2 * i);
        }
        const uint16_t offset = ReadLE16(table + 2 * i);
        if (offset == kTableOffsetEnd) {
            return true;
        }
        if (int64_t{offset} + kSlotRecordBytes > bytes) {
            return Refuse("t_sltget", "a record outside the table", offset);
        }
    }
    // All twelve entries in use is valid without an end mark.
    return true;
}

bool CheckCorvaneTable(const uint8_t* table, int32_t bytes)
{
    for (int64_t at = 0;; at += 2) {
        if (at + 2 > bytes) {
            return Refuse("t_corvane", "no end of the offset table", at);
        }
        const uint16_t offset = ReadLE16(table + at);
        if (offset == kTableOffsetEnd) {
            // An end mark in the very first entry means an empty table, which is refused.
            return at > 0 || Refuse("t_corvane", "no record", at);
        }
        // The first half makes the record's count byte readable before the second half uses it. A
        // record at offset 4 with 3 lines needs 4 + 10 + 24 = 38 bytes.
        if (int64_t{offset} + kCorvaneLines > bytes ||
            int64_t{offset} + kCorvaneLines + int64_t{kCorvaneLineBytes} *
                                                   table[offset + kCorvaneLineCount] >
                bytes) {
            return Refuse("t_corvane", "a record outside the table", offset);
        }
    }
}
