#pragma once

#include <cstddef>
#include <cstdint>

// The fishing record of one fish kind (30 in the save data, kept byte for
// byte in the save file): catches per spot, the latest spots, the largest
// catch and two bit sets.
struct CPlayStats {
    static constexpr int kSpots = 50;
    static constexpr uint16_t kTotalCap = 9999;

    // Counters, largest catch, latest spots and attribute bits to 0; the
    // flags stay.
    void Reset();
    void Record(uint32_t spot, uint32_t value, uint32_t attribute, uint32_t flag);
    // The sum of the counters, never above 9,999.
    uint16_t GetTotal() const;
    bool TestAttr(uint32_t bit) const;

    uint8_t m_abLast[4];        // the latest spots, most recent first
    uint16_t m_awCount[kSpots]; // catches per spot, saturating at 65,535
    uint8_t m_abFlags[8];       // 64 catch attributes, bit n in byte n / 8
    uint16_t m_wBits;           // flags
    uint16_t m_wLargest;        // largest catch; 0 = never caught
};
static_assert(sizeof(CPlayStats) == 116);
static_assert(offsetof(CPlayStats, m_awCount) == 4);
static_assert(offsetof(CPlayStats, m_abFlags) == 104);
static_assert(offsetof(CPlayStats, m_wBits) == 112);
static_assert(offsetof(CPlayStats, m_wLargest) == 114);
