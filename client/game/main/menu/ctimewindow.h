#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The money and play-time window of the camp menu and the shops. Kind 6
// adds the medal counter between the two.
class CTimeWindow : public CYr6Window {
public:
    static constexpr int32_t kKindMedals = 6;

    // Lays the window out at (x, y) for `kind`, lists it and opens it.
    void Open(int32_t x, int32_t y, int32_t kind);
    // The frame, then a label from the frame sheet and a value per row.
    void Draw() override;

    // "%3d:%2d:%2d" of the hours, minutes and seconds of a play time.
    static void FormatPlayTime(uint32_t ms, char* out, size_t size);
};
