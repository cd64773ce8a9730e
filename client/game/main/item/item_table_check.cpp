/*
 * Tests the offsets inside a loaded item table against its size before lookups follow them.
 * CheckItemTable wraps the bytes in a TableBytes and picks a checker by table id; the checker
 * walks from the offset lists to the records and on to their texts, proving each step in range
 * before reading through it. What it counts on the way goes into the shape. When the answer is
 * false the shape may be partly filled and must not be used.
 */
#include "game/main/item/item_table_check.h"

#include <cstring>

#include "system/le_bytes.h"

namespace {

// The bytes of one table with the bounds tests the checks share.
class TableBytes {
public:
    // Walks back from the end to the last NUL, so that Text needs just one comparison per offset.
    // For the three bytes 'A', 0, 'B' m_textEnd becomes 2: offset 1 passes as an empty text,
    // offset 2 does not.
    TableBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size)
    {
        while (m_textEnd > 0 && data[m_textEnd - 1] != 0) {
            --m_textEnd;
        }
    }

    // Comparing with m_size - at avoids the sum at + bytes, which could overflow, and the first
    // test keeps the subtraction from wrapping. In a table of 10 bytes, 2 bytes at 8 fit and 3 do
    // not.
    bool Holds(size_t at, size_t bytes) const { return at <= m_size && bytes <= m_size - at; }
    uint16_t U16(size_t at) const { return ReadLE16(m_data + at); }
    // Whether a NUL ends the text at `at` inside the table.
    bool Text(size_t at) const { return at < m_textEnd; }
    // Whether a NUL ends the text at `at` with one more byte of the table
    // behind it.
    bool TextAndByte(size_t at) const
    {
        if (!Text(at)) {
            return false;
        }
        // Text has shown that a NUL follows, so memchr cannot return null here.
        const auto* nul = static_cast<const uint8_t*>(std::memchr(m_data + at, 0, m_size - at));
        return static_cast<size_t>(nul - m_data) + 1 < m_size;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    // Takes its start value from m_size, so it must stay declared after it: members are
    // initialized in declaration order.
    size_t m_textEnd = m_size; // one past the last NUL; 0 without any
};

// t_item, t_item2, t_ittxt, t_ittxt2: the group offsets, each group's 100
// record offsets, each record, and for the texts both texts of each record.
bool CheckTwoLevel(const TableBytes& t, int groups, size_t recordBytes, bool texts,
                   const char** why)
{
    if (!t.Holds(0, static_cast<size_t>(groups) * 2)) {
        *why = "the group offsets run past the end";
        return false;
    }
    for (int g = 0; g < groups; ++g) {
        // Group, record and text offsets all count from the start of the table, not from the group
        // or record that holds them.
        size_t group = t.U16(static_cast<size_t>(g) * 2);
        if (!t.Holds(group, kIdsPerGroup * 2)) {
            *why = "a group's record offsets run past the end";
            return false;
        }
        for (size_t i = 0; i < kIdsPerGroup; ++i) {
            size_t record = t.U16(group + i * 2);
            if (!t.Holds(record, recordBytes)) {
                *why = "a record runs past the end";
                return false;
            }
            // The text offsets are the words at bytes 4 and 6, so with `texts` set recordBytes
            // must be at least 8 for the test above to cover them.
            if (texts && !(t.Text(t.U16(record + 4)) && t.Text(t.U16(record + 6)))) {
                *why = "a text is not ended inside the table";
                return false;
            }
        }
    }
    return true;
}

// t_magic: the offset table ends where the first record it names begins.
bool CheckMagic(const TableBytes& t, size_t size, int32_t* count, const char** why)
{
    size_t limit = size;
    size_t n = 0;
    // The table stores no count, so limit shrinks to the lowest record offset seen so far. With
    // offsets 6, 38 and 70 in a table of 200 bytes, limit drops to 6 at once and the loop stops at
    // n = 3, as a fourth offset would need 8 bytes.
    for (; (n + 1) * 2 <= limit; ++n) {
        size_t record = t.U16(n * 2);
        limit = record < limit ? record : limit;
    }
    // Happens only when the table is too short for a single offset.
    if (n == 0) {
        *why = "no offset table";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        size_t record = t.U16(i * 2);
        if (!t.Holds(record, kMagicRecordBytes)) {
            *why = "a record runs past the end";
            return false;
        }
        if (!t.Text(t.U16(record + 28)) || !t.Text(t.U16(record + 30))) {
            *why = "a text is not ended inside the table";
            return false;
        }
    }
    *count = static_cast<int32_t>(n);
    return true;
}

// The list may end early at the end mark or run to all kCraftGetCharacters entries; both pass, and
// count is the number of blocks before the stop.
bool CheckCraftGet(const TableBytes& t, int32_t* count, const char** why)
{
    int n = 0;
    for (; n < kCraftGetCharacters; ++n) {
        size_t at = static_cast<size_t>(n) * 2;
        if (!t.Holds(at, 2)) {
            *why = "the character list has no end";
            return false;
        }
        uint16_t block = t.U16(at);
        // Must be tested before the word is used as an offset, since the end mark names no block.
        if (block == kCraftGetEnd) {
            break;
        }
        if (!t.Holds(block, kCraftGetBlockBytes)) {
            *why = "a character's block runs past the end";
            return false;
        }
    }
    *count = n;
    return true;
}

bool CheckMagqrt(const TableBytes& t, int32_t* count, const char** why)
{
    for (int n = 0; n < kMagqrtRecords; ++n) {
        size_t at = static_cast<size_t>(n) * 2;
        if (!t.Holds(at, 2)) {
            *why = "the records have no end record";
            return false;
        }
        size_t record = t.U16(at);
        // The end record must fit whole too, because this test runs before its id is looked at.
        if (!t.Holds(record, kMagqrtRecordBytes)) {
            *why = "a record runs past the end";
            return false;
        }
        // The end record is counted: found at n = 3, it gives a count of 4. Without one, the full
        // kMagqrtRecords pass.
        if (t.U16(record) == kMagqrtEnd) {
            *count = n + 1;
            return true;
        }
    }
    *count = kMagqrtRecords;
    return true;
}

bool CheckTown(const TableBytes& t, int32_t* count, const char** why)
{
    // The order matters: the count word is read only once the first test has shown that it is
    // there. A count of 0 passes with no towns.
    if (!t.Holds(0, 2) || !t.Holds(2, static_cast<size_t>(t.U16(0)) * 2)) {
        *why = "the town offsets run past the end";
        return false;
    }
    int32_t towns = t.U16(0);
    for (int32_t n = 0; n < towns; ++n) {
        const size_t name = t.U16(2 + static_cast<size_t>(n) * 2);
        if (!t.Text(name)) {
            *why = "a town name is not ended inside the table";
            return false;
        }
        // The shop kind is the byte right after the name's NUL. The name is tested alone first so
        // that each fault gets its own message.
        if (!t.TextAndByte(name)) {
            *why = "a town's shop kind lies past the end";
            return false;
        }
    }
    *count = towns;
    return true;
}

// A list of records that ends at a record whose first word is `end` (t_trade)
// or above `end` (t_cook, with `endAbove`). Each record before it fits whole
// and, when textAt is not 0, the text named by its word at textAt ends inside
// the table.
struct stRunFormat {
    size_t recordBytes;
    uint16_t end;
    bool endAbove;
    size_t textAt;
};
// 44 is the place of the description's offset in a recipe record, as in RecipeData::textOffset.
constexpr stRunFormat kRecipeRun = {kRecipeBytes, kRecipeLastFlag, true, 44};
constexpr stRunFormat kTradeRun = {kTradeEntryBytes, kTradeEnd, false, 0};

bool CheckRun(const TableBytes& t, size_t base, const stRunFormat& format, int32_t* count,
              const char** why)
{
    // Has no bound of its own: `at` grows by a record each turn, so the walk stops at the end
    // record or, at the latest, where the table ends.
    for (int32_t n = 0;; ++n) {
        size_t at = base + static_cast<size_t>(n) * format.recordBytes;
        if (!t.Holds(at, 2)) {
            *why = "a list has no end record";
            return false;
        }
        uint16_t first = t.U16(at);
        // Tested before the whole record is, so an end record may be cut short after its first
        // word. Recipe flags 5, 9, 999 give a count of 2.
        if (format.endAbove ? first > format.end : first == format.end) {
            *count = n;
            return true;
        }
        if (!t.Holds(at, format.recordBytes)) {
            *why = "a record runs past the end";
            return false;
        }
        if (format.textAt != 0 && !t.Text(t.U16(at + format.textAt))) {
            *why = "a text is not ended inside the table";
            return false;
        }
    }
}

} // namespace

bool CheckItemTable(int table, const uint8_t* data, size_t size, stItemTableShape* shape,
                    const char** why)
{
    TableBytes t(data, size);
    *shape = {};
    switch (table) {
    case kItemTable:
    case kItemTable2:
    case kItemTextTable:
    case kItemTextTable2: {
        int groups = table == kItemTable || table == kItemTextTable ? kItemGroups : kItemGroups2;
        bool texts = table == kItemTextTable || table == kItemTextTable2;
        shape->count = groups * kIdsPerGroup;
        return CheckTwoLevel(t, groups, texts ? kItemTextRecordBytes : kItemRecordBytes, texts,
                             why);
    }
    case kQuartzTable:
        // The records lie back to back without offsets, so the size alone gives the count. A
        // partial record at the end is left out: 60 bytes make 2 records.
        shape->count = static_cast<int32_t>(size / kQuartzRecordBytes);
        *why = "shorter than one record";
        return shape->count > 0;
    case kMagicTable:
        return CheckMagic(t, size, &shape->count, why);
    case kCraftGetTable:
        return CheckCraftGet(t, &shape->count, why);
    case kMagqrtTable:
        return CheckMagqrt(t, &shape->count, why);
    case kTownTable:
        return CheckTown(t, &shape->count, why);
    case kCookTable:
        if (!t.Holds(0, 2)) {
            *why = "no record offset";
            return false;
        }
        // The table's first word is the offset of the first recipe; the rest follow it without a
        // gap.
        return CheckRun(t, t.U16(0), kRecipeRun, &shape->count, why);
    case kTradeTable:
        if (!t.Holds(0, 4)) {
            *why = "the list offsets run past the end";
            return false;
        }
        // The first two words are the starts of the two lists. Each list needs its own end record,
        // and the second is walked only if the first passes.
        return CheckRun(t, t.U16(0), kTradeRun, &shape->count, why) &&
               CheckRun(t, t.U16(2), kTradeRun, &shape->count2, why);
    default:
        *why = "no such table";
        return false;
    }
}
