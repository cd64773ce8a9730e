#pragma once

#include <cstddef>
#include <cstdint>

// One district of the home city on the region map: its two scene versions,
// the scenario flags that list and enable it, where a jump lands and where
// its marker sits on the city picture.
struct stRegionEntry {
    uint32_t sceneA;      // scene file id
    uint32_t sceneB;      // the same district's second version
    uint16_t listedFlag;  // listed while this scenario flag is set
    uint16_t enabledFlag; // may be chosen while this one is set
    uint8_t entry;        // entry number of the map jump
    uint8_t town;         // town name number
    uint8_t usable;       // 1: the region map opens in this district
    uint8_t unused;
    uint16_t x; // marker on the screen
    uint16_t y;
};
static_assert(sizeof(stRegionEntry) == 20);
static_assert(offsetof(stRegionEntry, listedFlag) == 8);
static_assert(offsetof(stRegionEntry, entry) == 12);
static_assert(offsetof(stRegionEntry, x) == 16);

constexpr int kRegionCount = 16;
extern const stRegionEntry kRegionTable[kRegionCount];
