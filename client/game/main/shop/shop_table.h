#pragma once

#include <cstdint>

// "text/t_shop._dt": an offset table of uint16 words (word n: shop n's
// record, 0 = no such shop), then 16-byte records, item lists and names,
// all little-endian and located by offsets from the start of the file.
struct stShopRecord {
    static constexpr int kBytes = 16;
    static constexpr int kRates = 8;

    uint16_t m_wId;
    uint8_t m_bKind;  // 1-8
    uint8_t m_bCount; // item ids in the list; an inn's fee and CP
    uint8_t m_abRate[kRates];
    uint16_t m_wListOffset;
    uint16_t m_wNameOffset;
};
static_assert(sizeof(stShopRecord) == stShopRecord::kBytes);

// What one shop of the table holds once it has passed every check.
struct stShopEntry {
    static constexpr int kNameBytes = 80;
    static constexpr int kItems = 256;

    stShopRecord m_Record;
    char m_szName[kNameBytes];
    int32_t m_anItem[kItems]; // the first m_Record.m_bCount hold item ids
};

constexpr uint8_t kShopKindFirst = 1;
constexpr uint8_t kShopKindLast = 8;

// The byte offset of shop n's record when the table's word n lies inside
// the table, is not 0 and leaves 16 bytes of record before the end; -1
// otherwise, with one log line naming the shop and the fault.
int32_t FindShopRecord(const uint8_t* table, int32_t size, int n);

// Shop n's record, name and item list, each checked against the table:
// the record as FindShopRecord finds it, a kind of 1-8, the list of count
// words and the name's terminator (or its first 79 bytes) inside the table.
// The name is cut to 79 bytes and always terminated. False, with one log
// line naming the shop and the fault, when a check fails; `out` is then
// left as it was.
bool ReadShopEntry(const uint8_t* table, int32_t size, int n, stShopEntry& out);
