/*
 * Updates and queries one fish record: Record files a catch into the counters, the latest spots
 * and the bit sets, which GetTotal and TestAttr then read.
 */
#include "game/main/savedata/cplaystats.h"

#include <cstring>

void CPlayStats::Reset()
{
    std::memset(m_awCount, 0, sizeof(m_awCount));
    m_wLargest = 0;
    std::memset(m_abLast, 0, sizeof(m_abLast));
    std::memset(m_abFlags, 0, sizeof(m_abFlags));
}

void CPlayStats::Record(uint32_t spot, uint32_t value, uint32_t attribute, uint32_t flag)
{
    if (attribute / 8 < 8) {
        m_abFlags[attribute / 8] |= static_cast<uint8_t>(1u << (attribute % 8));
    }
    if (spot < kSpots && m_awCount[spot] != 0xFFFF) {
        ++m_awCount[spot];
    }
    const auto latest = static_cast<uint8_t>(spot);
    int place = 3;
    for (int i = 0; i < 4; ++i) {
        if (m_abLast[i] == latest) {
            place = i;
            break;
        }
    }
    // Moves the entries ahead of place down by one, so a repeated spot leaves no duplicate: with
    // 7, 3, 9, 2, recording 9 gives 9, 7, 3, 2, while a new spot pushes out the oldest.
    for (int i = place; i > 0; --i) {
        m_abLast[i] = m_abLast[i - 1];
    }
    m_abLast[0] = latest;
    if (value > m_wLargest) {
        m_wLargest = static_cast<uint16_t>(value);
    }
    if (flag != 0) {
        m_wBits = static_cast<uint16_t>(m_wBits | (1u << (flag & 31)));
    }
}

uint16_t CPlayStats::GetTotal() const
{
    uint32_t total = 0;
    for (uint16_t count : m_awCount) {
        // A sum of 9,998 is returned as it is; from 9,999 on the cap is answered.
        if (total + count > kTotalCap - 1) {
            return kTotalCap;
        }
        total += count;
    }
    return static_cast<uint16_t>(total);
}

bool CPlayStats::TestAttr(uint32_t bit) const
{
    return bit / 8 <= 7 && (m_abFlags[bit / 8] & (1u << (bit % 8))) != 0;
}
