#pragma once

#include <cstdint>

// The save icon: the captured screen shrunk to 288 x 160, the game's small
// logo laid over its top-left corner, encoded as PNG. The encoder is
// CSSaveData::MakeSaveIcon; the steps below work on plain buffers.

constexpr int32_t kIconWidth = 288;
constexpr int32_t kIconHeight = 160;
constexpr int32_t kIconRowBytes = kIconWidth * 3;
// What the save-title builder gives the icon's PNG.
constexpr uint32_t kIconBufferBytes = 184320;
// The logo, an 8-bit indexed texture with 256 entries of R, G, B, A.
constexpr const char* kIconLogoName = "savefile/iconlogo.itp";

// Shrinks a width x height picture of 5-6-5 pixels (red in the top bits),
// rows `stride` pixels apart, into the 288 x 160 RGB work image: each output
// pixel is the mean of its box of source pixels, each channel widened to 8
// bits with its top bits repeated below. A picture narrower or lower than
// the icon has boxes with no pixel: those take the source pixel nearest the
// output pixel's centre.
void ShrinkCapture(const uint16_t* pixels, int32_t width, int32_t height, int32_t stride,
                   uint8_t* rgb);

// Lays a width x height logo of palette indices on the work image from its
// top-left corner, cut to the icon: each pixel becomes
// (logo x a + work x (255 - a)) / 255 per channel. A tiled logo stores its
// indices in blocks of 16 x 8 bytes; it must be whole blocks. False (logged)
// when it is not; the work image is then unchanged.
bool BlendLogo(uint8_t* rgb, const uint8_t* indices, const uint8_t* palette, int32_t width,
               int32_t height, bool tiled);
