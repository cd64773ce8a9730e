#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit test picture: width x height indices (linear) into 256 palette
// entries of bytes R, G, B, A.
struct TexturePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette = std::vector<uint8_t>(256 * 4, 0);

    // Texel (x, y) as bytes R, G, B, A.
    const uint8_t* Colour(int32_t x, int32_t y) const
    {
        return &palette[indices[static_cast<size_t>(y) * width + x] * 4];
    }
};

// A picture of `colours` colours (alpha 255 except entry 0 when
// `transparent`) in a pattern of 2 x 2 cells.
TexturePicture MakeTexturePicture(int32_t width, int32_t height, int32_t colours,
                                  bool transparent);

// Swizzles a linear image of `rowBytes` bytes a row into the handheld layout.
std::vector<uint8_t> SwizzleBytes(const std::vector<uint8_t>& linear, int32_t rowBytes,
                                  int32_t height);
// The 16-bit texel of a palette entry (1 alpha bit, 5 bits of blue, green, red).
uint16_t Texel16(const uint8_t* entry);

// ".itp" bytes of `version` (999 to 1006). The 16-bit versions store the
// palette's colours as 16-bit texels. A non-empty `paletteName` names an
// ".iro" palette in place of the inline one (8-bit versions and 1006).
// Version 1006 holds a CCPI blob of `ccpiVersion` (6 or 7), packed when
// `packedCcpi`.
std::string WriteItp(int32_t version, const TexturePicture& picture,
                     const std::string& paletteName = "", int32_t ccpiVersion = 7,
                     bool packedCcpi = false);
// The version-1005 index codec of a swizzled image (block mode 1 with its
// run lists when `runs`, else code bytes).
std::vector<uint8_t> EncodeIndexBlocks(const std::vector<uint8_t>& swizzled, int32_t width,
                                       int32_t height, const uint8_t* palette, bool runs);
// A CCPI blob of the picture; blocks sized by CCpiDecoder::ChooseBlockSize
// at `level`. Empty when a block needs more than 255 quads.
std::vector<uint8_t> WriteCcpi(const TexturePicture& picture, int32_t version, int32_t level,
                               const std::string& paletteName = "");
// ".iti" bytes of `form` (666, 667, 888, 889, 0 or another older form).
std::string WriteIti(int32_t form, const TexturePicture& picture);
// ".iro" bytes of `count` entries (stored B, G, R, A).
std::string WriteIro(const uint8_t* entries, int32_t count);
// An RGBA PNG of the picture.
std::string WritePng(const TexturePicture& picture);
