#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The fishing spot a script hands to the fishing game: the spot number with
// the angler's position (x, height, y), then the angler's facing in degrees
// with the point where the line lands. Kept at the game's 32-byte layout:
// two entries of a 16-bit value, two pad bytes and three floats.
struct stFishingSpot {
    uint16_t m_wSpot; // its low byte is the spot index of the fishing records
    uint8_t m_abPad0[2];
    float m_afAngler[3];
    uint16_t m_wFacing;
    uint8_t m_abPad1[2];
    float m_afLanding[3];
};
static_assert(sizeof(stFishingSpot) == 32);
static_assert(std::is_trivially_copyable_v<stFishingSpot>);
static_assert(offsetof(stFishingSpot, m_afAngler) == 4);
static_assert(offsetof(stFishingSpot, m_wFacing) == 16);
static_assert(offsetof(stFishingSpot, m_afLanding) == 20);
