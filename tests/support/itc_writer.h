#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A character texture container (".itc") for tests.
struct ItcSpec {
    // One frame: its number (0-159), its ".itp" image and, for frames below
    // 128 of versions 101 and 102, its uOffset, vOffset, uScale, vScale.
    struct Frame {
        int32_t number = 0;
        std::string image;
        std::array<float, 4> params = {0.0f, 0.0f, -1.0f, -1.0f};
    };
    int32_t version = 101; // 100 (no tag), 101 or 102
    // The images follow the header in this order; their offsets are file
    // offsets.
    std::vector<Frame> frames;
    // Version 102: palette entries R, G, B, A (4 bytes each).
    std::vector<uint8_t> palette;
};

// The header's size: 1,280 (version 100), 3,332 (101), 3,336 + 4m (102).
int32_t ItcHeaderBytes(int32_t version, size_t paletteEntries);
// Where frame n's table entry (offset, then size) lies in the file.
size_t ItcTableEntry(int32_t version, int32_t frame);
std::string WriteItc(const ItcSpec& spec);
// A version 101 container whose every frame n (all 160) shows
// images[n % images.size()] with the parameters `params` (the default ones
// unless given; frames 128 and above always keep the defaults): one picture
// in every frame, or one picture a facing column repeated down the rows.
std::string WriteRepeatingItc(const std::vector<std::string>& images,
                              const std::array<float, 4>& params = {0.0f, 0.0f, -1.0f, -1.0f});
