/*
 * Walks id-and-size records in a buffer owned by the caller until one id matches, then checks that
 * record's variable-length tail before handing it out. The returned record is a view: its data and
 * both text pointers point into that buffer, so they last only as long as it does. The field
 * readers test their index but not the pointer, so callers check IsValid first.
 */
#include "game/main/notebook/cmonsnotedata.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kListRecord = 24;
constexpr uint32_t kTextRecord = 28;
constexpr int kPlainLists = 4;
constexpr uint32_t kSkipped = 4; // the word before the name

// The end of the zero-terminated text at `at`, or 0 when it does not end
// before `end`.
uint32_t TextEnd(const uint8_t* data, uint32_t at, uint32_t end)
{
    if (at >= end) {
        return 0;
    }
    const void* zero = std::memchr(data + at, 0, end - at);
    // Adding 1 gives the offset just past the zero, so a found text can't return 0: "ab" at 10 has
    // its zero at 12 and returns 13.
    return zero == nullptr ? 0
                           : static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - data) + 1;
}

} // namespace

uint16_t CMonsNoteData::stRecord::Level() const
{
    return ReadLE16(data + kLevel);
}

uint32_t CMonsNoteData::stRecord::MaxHp() const
{
    return ReadLE32(data + kMaxHp);
}

uint16_t CMonsNoteData::stRecord::Status(int k) const
{
    return k >= 0 && k < 12 ? ReadLE16(data + kStatus + 2 * k) : 0;
}

uint16_t CMonsNoteData::stRecord::Flags() const
{
    return ReadLE16(data + kFlags);
}

uint32_t CMonsNoteData::stRecord::Resist() const
{
    return ReadLE32(data + kResist);
}

uint16_t CMonsNoteData::stRecord::Element(int k) const
{
    return k >= 0 && k < 7 ? ReadLE16(data + kElements + 2 * k) : 0;
}

uint8_t CMonsNoteData::stRecord::Vyrite(int k) const
{
    return k >= 0 && k < 7 ? data[kVyrite + k] : 0;
}

uint16_t CMonsNoteData::stRecord::DropItem(int k) const
{
    return k >= 0 && k < 2 ? ReadLE16(data + kDrops + 2 * k) : 0;
}

CMonsNoteData::stRecord CMonsNoteData::Find(uint32_t id) const
{
    if (m_pData == nullptr || m_nSize <= 0) {
        return {};
    }
    const uint32_t size = static_cast<uint32_t>(m_nSize);
    uint32_t at = 0;
    // `at` never exceeds `size`, so the subtraction cannot wrap. Comparing n with the remainder,
    // not summing at + 8 + n, keeps a huge n from wrapping too.
    while (size - at >= 8) {
        const uint32_t recordId = ReadLE32(m_pData + at);
        const uint32_t n = ReadLE32(m_pData + at + 4);
        if (n > size - at - 8) {
            DebugPrint("%s: the record at %u (id %08x) runs past the end of the file; "
                       "no data for %08x\n",
                       kPath, at, recordId, id);
            return {};
        }
        // The first record with the id decides: if its texts fail the check, no later duplicate is
        // tried.
        if (recordId == id) {
            stRecord record;
            record.data = m_pData + at + 8;
            record.size = n;
            if (!FindTexts(&record)) {
                DebugPrint("%s: the record of %08x (%u bytes) is cut short; no data\n", kPath, id,
                           n);
                return {};
            }
            return record;
        }
        at += 8 + n;
    }
    DebugPrint("%s: no record of %08x\n", kPath, id);
    return {};
}

bool CMonsNoteData::FindTexts(stRecord* record)
{
    const uint8_t* d = record->data;
    const uint32_t end = record->size;
    uint32_t at = kLists;
    for (int list = 0; list < kPlainLists; ++list) {
        if (at >= end) {
            return false;
        }
        // A count byte precedes 24-byte items, so a count of 3 advances 73 bytes. Getting past
        // this loop also proves the fixed fields before kLists lie inside the record.
        at += 1 + d[at] * kListRecord;
    }
    if (at >= end) {
        return false;
    }
    const uint32_t texts = d[at];
    ++at;
    for (uint32_t t = 0; t < texts; ++t) {
        // This may step past the end; TextEnd then returns 0.
        at += kTextRecord;
        for (int k = 0; k < 2; ++k) {
            at = TextEnd(d, at, end);
            if (at == 0) {
                return false;
            }
        }
    }
    at += kSkipped;
    const uint32_t nameEnd = TextEnd(d, at, end);
    if (nameEnd == 0) {
        return false;
    }
    const uint32_t descriptionEnd = TextEnd(d, nameEnd, end);
    if (descriptionEnd == 0) {
        return false;
    }
    record->name = reinterpret_cast<const char*>(d + at);
    record->description = reinterpret_cast<const char*>(d + nameEnd);
    return true;
}
