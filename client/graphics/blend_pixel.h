#pragma once

#include <cstdint>

// Software blends of one pixel of a 480 x 272 buffer `pitch` bytes a row:
// each colour field becomes (1 - weight) x old + weight x new, truncated
// (and held to the field). The new channels r, g, b are 0..255. 1, or 0
// when (x, y) lies outside the buffer.
//
// 32-bit pixels: red bits 16-23, green 8-15, blue 0-7; the top byte stays.
int BlendPixel32(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                 int32_t b, float weight);
// 16-bit pixels: red bits 10-14, green 5-9, blue 0-4; bit 15 stays.
int BlendPixel1555(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                   int32_t b, float weight);
// 16-bit pixels: red bits 11-15, green 5-10, blue 0-4.
int BlendPixel565(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                  int32_t b, float weight);
