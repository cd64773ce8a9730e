/*
 * Reads one shop out of the raw table bytes, checking offsets against the table size before
 * following them. FindShopRecord turns a shop number into a record offset; ReadShopEntry decodes
 * that record, then checks its kind, item list and name in turn. The caller's entry is filled only
 * after the last check.
 */
#include "game/main/shop/shop_table.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kNameBound = stShopEntry::kNameBytes - 1;

} // namespace

int32_t FindShopRecord(const uint8_t* table, int32_t size, int n)
{
    // Widened to 64 bits so that doubling a large n cannot overflow. Both bytes of the word must
    // fit: a size of 10 allows n up to 4.
    const int64_t word = 2 * static_cast<int64_t>(n);
    if (table == nullptr || n < 0 || word + 2 > size) {
        DebugPrint("t_shop: shop %d has no word in the offset table (%d bytes), not opened\n", n,
                   size);
        return -1;
    }
    const uint16_t offset = ReadLE16(table + word);
    if (offset == 0) {
        DebugPrint("t_shop: shop %d is not in the table (offset 0), not opened\n", n);
        return -1;
    }
    if (offset + stShopRecord::kBytes > size) {
        DebugPrint("t_shop: shop %d's record at %u runs past the end (%d bytes), not opened\n", n,
                   offset, size);
        return -1;
    }
    return offset;
}

bool ReadShopEntry(const uint8_t* table, int32_t size, int n, stShopEntry& out)
{
    const int32_t at = FindShopRecord(table, size, n);
    if (at < 0) {
        return false;
    }
    const uint8_t* bytes = table + at;
    stShopRecord record{};
    record.m_wId = ReadLE16(bytes);
    record.m_bKind = bytes[2];
    record.m_bCount = bytes[3];
    std::memcpy(record.m_abRate, bytes + 4, stShopRecord::kRates);
    record.m_wListOffset = ReadLE16(bytes + 12);
    record.m_wNameOffset = ReadLE16(bytes + 14);
    if (record.m_bKind < kShopKindFirst || record.m_bKind > kShopKindLast) {
        DebugPrint("t_shop: shop %d has kind %u, not 1-8, not opened\n", n, record.m_bKind);
        return false;
    }
    // Each id takes two bytes. The count is a single byte, so at most 255 ids reach the
    // 256-element m_anItem.
    if (record.m_wListOffset + 2 * static_cast<int32_t>(record.m_bCount) > size) {
        DebugPrint("t_shop: shop %d's list of %u items at %u runs past the end (%d bytes), not "
                   "opened\n",
                   n, record.m_bCount, record.m_wListOffset, size);
        return false;
    }
    const int32_t room = size - record.m_wNameOffset;
    const auto* name = reinterpret_cast<const char*>(table + record.m_wNameOffset);
    // The search covers the bytes left in the table, at most 79, and is 0 when the name starts at
    // or past the end.
    const int32_t scan = room > 0 ? (room < kNameBound ? room : kNameBound) : 0;
    const void* end = scan > 0 ? std::memchr(name, '\0', static_cast<size_t>(scan)) : nullptr;
    // A missing terminator fails only if the table ended first: 20 bytes left without a zero are
    // refused, while 79 are taken as a cut name.
    if (end == nullptr && scan < kNameBound) {
        DebugPrint("t_shop: shop %d's name at %u runs past the end (%d bytes), not opened\n", n,
                   record.m_wNameOffset, size);
        return false;
    }
    const int32_t length =
        end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - name) : kNameBound;
    out.m_Record = record;
    std::memcpy(out.m_szName, name, static_cast<size_t>(length));
    // Length is at most 79 of 80 bytes, so at least one zero is always written.
    std::memset(out.m_szName + length, 0, sizeof(out.m_szName) - static_cast<size_t>(length));
    for (int i = 0; i < record.m_bCount; ++i) {
        out.m_anItem[i] = ReadLE16(table + record.m_wListOffset + 2 * i);
    }
    return true;
}
