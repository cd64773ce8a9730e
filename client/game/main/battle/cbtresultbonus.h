#pragma once

#include <cstdint>

// The bonus counts of the battle result screen. Until it is built, each
// call logs what it leaves out.
class CBTResultBonus {
public:
    // Counts `count` towards bonus `kind` with `points`.
    void AddBonus(int32_t kind, int32_t points, int32_t count);
    // Empties every count (a retry starts from zero).
    void Reset();
    // The state byte of bonus `kind`; kCancelled once the kind was cancelled.
    static constexpr int8_t kCancelled = -128;
    int8_t GetState(int32_t kind) const;
};
