#pragma once

#include <cstdint>

// True when the 565 pixel shows `rgb` (0xRRGGBB) scaled by `scale`, within
// 2 of each channel beyond the 565 step.
bool Shows565(uint16_t pixel, uint32_t rgb, float scale = 1.0f);

// True when each channel of the 565 pixel is within `steps` 565 steps of
// the 8-bit colour 0xRRGGBB.
bool Within565(uint16_t pixel, uint32_t rgb, int32_t steps);
