#pragma once

#include <cstdint>

// The AT bonuses the AT bar hands out by slot. Until it is built, each call
// logs what it leaves out.
class CAtBonusTable {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kRush = 12;
    // The bonus of the slot whose turn runs; kNone until the bar is built.
    int32_t GetActiveBonus() const;
};
