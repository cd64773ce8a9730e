/*
 * Reads fish, rod and spot records and description texts straight out of a loaded byte buffer,
 * checking offsets against its size. The constructor takes the three header offsets and counts the
 * usable fish records once; the lookups then rely on that count, and Record does the range test
 * for rods and spots too. What is absent comes back as null or a neutral value, so callers need no
 * bounds checks of their own. The buffer is not copied, so it must outlive the table and the
 * pointers handed out.
 */
#include "game/main/notebook/fish_table.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

CFishTable::CFishTable(const uint8_t* data, int32_t size)
    : m_pData(data), m_nSize(size > 0 ? static_cast<uint32_t>(size) : 0)
{
    if (m_pData == nullptr || m_nSize < kHeaderBytes) {
        return;
    }
    m_dwFishAt = ReadLE16(m_pData);
    m_dwRodAt = ReadLE16(m_pData + 2);
    m_dwSpotAt = ReadLE16(m_pData + 4);
    if (!HeaderFits()) {
        return;
    }
    const uint32_t bound = FishBound();
    while (m_nFish < kMaxFish) {
        const uint32_t at = m_dwFishAt + kFishBytes * static_cast<uint32_t>(m_nFish);
        // The ending record needs only its two number bytes before the bound, so it is tested
        // before the full 60-byte fit. With fish at 6 and rods at 128, record 2 starts at 126 and
        // its number can still be read there.
        if (at + 2 <= bound && ReadLE16(m_pData + at) >= kEndNumber) {
            m_bEnded = true;
            return;
        }
        if (at + kFishBytes > bound) {
            return;
        }
        ++m_nFish;
    }
    // Thirty fish fill the table, so it counts as ended without an ending record and LogFaults
    // does not report one as lacking.
    m_bEnded = true;
}

bool CFishTable::HeaderFits() const
{
    // The fish offset needs room for one whole record, while a rod or spot offset may equal the
    // size: Record then finds nothing there.
    return m_dwFishAt + kFishBytes <= m_nSize && m_dwRodAt <= m_nSize && m_dwSpotAt <= m_nSize;
}

uint32_t CFishTable::FishBound() const
{
    uint32_t bound = m_nSize;
    for (const uint32_t next : {m_dwRodAt, m_dwSpotAt}) {
        // An offset at or before the fish start cannot cut the fish short. With fish at 6, rods at
        // 1806 and spots at 2000 the bound is 1806.
        if (next > m_dwFishAt && next < bound) {
            bound = next;
        }
    }
    return bound;
}

void CFishTable::LogFaults() const
{
    if (m_pData == nullptr) {
        return;
    }
    if (m_nSize < kHeaderBytes) {
        DebugPrint("%s: %u bytes hold no header; no fish\n", kPath, m_nSize);
        return;
    }
    if (!HeaderFits()) {
        DebugPrint("%s: the offsets %u, %u, %u run past the %u-byte file; no fish\n", kPath,
                   m_dwFishAt, m_dwRodAt, m_dwSpotAt, m_nSize);
        return;
    }
    if (!m_bEnded) {
        const uint32_t bound = FishBound();
        const char* what = bound == m_nSize     ? "the end of the file"
                           : bound == m_dwRodAt ? "the rod records"
                                                : "the spot records";
        DebugPrint("%s: the fish records run into %s at offset %u without the ending number %u; "
                   "%d fish kept\n",
                   kPath, what, bound, kEndNumber, m_nFish);
    }
    for (int n = 0; n < m_nFish; ++n) {
        const uint16_t number = FishNumber(n);
        if (number >= kMaxFish) {
            DebugPrint("%s: fish %d has number %u, past the %d fishing records; its catches "
                       "are not kept\n",
                       kPath, n, number, kMaxFish);
        }
        const uint32_t at = ReadLE16(GetFish(n) + 2);
        if (at >= m_nSize) {
            DebugPrint("%s: fish %d's description offset %u lies past the %u-byte file; no "
                       "description\n",
                       kPath, n, at, m_nSize);
        } else if (std::memchr(m_pData + at, 0, m_nSize - at) == nullptr) {
            DebugPrint("%s: fish %d's description at %u does not end inside the file; no "
                       "description\n",
                       kPath, n, at);
        }
    }
}

const uint8_t* CFishTable::Record(uint32_t offset, uint32_t bytes, int index) const
{
    if (m_pData == nullptr || index < 0) {
        return nullptr;
    }
    // The 64-bit sum keeps a large index from wrapping round to an offset inside the file.
    const uint64_t at = offset + static_cast<uint64_t>(bytes) * static_cast<uint64_t>(index);
    if (at + bytes > m_nSize) {
        return nullptr;
    }
    return m_pData + at;
}

const uint8_t* CFishTable::GetFish(int n) const
{
    return n >= 0 && n < m_nFish ? Record(m_dwFishAt, kFishBytes, n) : nullptr;
}

const uint8_t* CFishTable::GetSpot(int s) const
{
    // A refused header leaves its offsets stored but the count at 0, so this test keeps them from
    // being used.
    return m_nFish > 0 ? Record(m_dwSpotAt, kSpotBytes, s) : nullptr;
}

const uint8_t* CFishTable::GetRod(int r) const
{
    return m_nFish > 0 ? Record(m_dwRodAt, kRodBytes, r) : nullptr;
}

uint16_t CFishTable::FishNumber(int n) const
{
    const uint8_t* fish = GetFish(n);
    // No counted fish has a number of 99 or more, so this answer cannot be mistaken for a real
    // one.
    return fish != nullptr ? ReadLE16(fish) : kEndNumber;
}

uint16_t CFishTable::GetFishItem(int n) const
{
    const uint8_t* fish = GetFish(n);
    return fish != nullptr ? ReadLE16(fish + 4) : 0;
}

const char* CFishTable::GetFishText(int n) const
{
    const uint8_t* fish = GetFish(n);
    if (fish == nullptr) {
        return "";
    }
    const uint32_t at = ReadLE16(fish + 2);
    if (at >= m_nSize || std::memchr(m_pData + at, 0, m_nSize - at) == nullptr) {
        return "";
    }
    return reinterpret_cast<const char*>(m_pData + at);
}

int CFishTable::FindFishByItem(uint16_t item) const
{
    for (int n = 0; n < m_nFish; ++n) {
        if (GetFishItem(n) == item) {
            return n;
        }
    }
    return -1;
}

int CFishTable::SpotTown(int s) const
{
    const uint8_t* spot = GetSpot(s);
    return spot != nullptr ? ReadLE16(spot + 2) : -1;
}

uint16_t CFishTable::SpatItem(int n, int k) const
{
    const uint8_t* fish = GetFish(n);
    // The entries are 8 bytes apart with the item at byte 14, so k = 3 reads bytes 38 and 39.
    return fish != nullptr && k >= 0 && k < 4 ? ReadLE16(fish + 14 + 8 * k) : 0;
}

uint16_t CFishTable::BaitItem(int n, int j) const
{
    const uint8_t* fish = GetFish(n);
    return fish != nullptr && j >= 0 && j < 4 ? ReadLE16(fish + 44 + 4 * j) : 0;
}
