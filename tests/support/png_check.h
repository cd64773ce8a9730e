#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a PNG file image with libpng the strict way: CRC errors in any chunk,
// image data too long or too short, and anything after IEND fail the check.
struct PngCheck {
    bool ok = false;
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<uint8_t> rgb; // rows of width * 3 bytes, top row first
};

PngCheck CheckPng(const uint8_t* data, size_t size);
