#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWindow;

// The OpenGL device's frame read back at 960 x 544 (twice the 480 x 272
// screen) and written as PNG files: the end-to-end tests' captures and the
// screen tour's pictures.
namespace frame_png {

constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 544;
constexpr int32_t kSide = 1024; // a frame's row length

// The window's frame, kSide pixels a row, kHeight rows (RGB 565); false when
// the window could not be read.
bool Read(CWindow& window, std::vector<uint16_t>* frame);

// The window's part of a frame as 8-bit RGB, each field widened with its
// top bits repeated.
std::vector<uint8_t> Rgb(const std::vector<uint16_t>& frame);

// Writes `rgb` (`width` x `height`, 3 bytes a pixel) as a 24-bit PNG file at
// `path` (its folder made when missing) and reads it back through the strict
// PNG check. Answers what went wrong, or an empty text.
std::string Write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                  const std::string& path);

} // namespace frame_png
