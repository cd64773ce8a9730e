#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A PNG image decoded to 8-bit blue, green, red, alpha per pixel, rows top
// to bottom.
struct HostImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgra;
};

// Decodes a PNG file held in memory. Images wider or higher than `maxSide`
// are refused before any pixel memory is taken. False, with a logged
// reason, for damaged data or a refused size.
bool HostDecodePng(const uint8_t* data, size_t size, int32_t maxSide, HostImage* out);
