#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/frame_png.h"

class CTexMgr;
class CWindow;

// Reading back 2D draws of the OpenGL device at 960 x 544, twice the
// 480 x 272 screen.
namespace gl_capture {

constexpr int32_t kWidth = frame_png::kWidth;
constexpr int32_t kHeight = frame_png::kHeight;
constexpr int32_t kSide = frame_png::kSide; // the capture's row length

// The sheet cells of 'A', 'B' and 'C' of LetterSheet.
constexpr uint32_t kLetters[3] = {0xFF0000, 0x00FF00, 0x0000FF};

uint16_t Packed565(uint32_t rgb);

// A colour plane (blue, green, red) of one colour.
std::vector<uint8_t> Plane(int32_t width, int32_t height, uint32_t rgb);

// A 256 x 512 font sheet, transparent but for the cells of 'A', 'B' and 'C'
// (16 x 32 texels each, from row 128), each one opaque colour of kLetters.
int32_t LetterSheet(CTexMgr& texMgr);

// A frame of the window: list 0 clears to black, then list 1 is opened
// point sampled with blend mode 0; FinishFrame replays it and presents.
// Answers false when the window has gone.
bool BeginFrame(CWindow& window);
bool FinishFrame(CWindow& window);

// The window's frame, kSide pixels a row, kHeight rows.
std::vector<uint16_t> Capture(CWindow& window);

// Writes the window's part of a capture as a 24-bit PNG file at `path`
// (its folder made when missing), read back through the strict PNG check;
// false, with the reason as a test failure, when that fails.
bool WritePng(const std::vector<uint16_t>& frame, const std::string& path);

// The pixel at the centre of screen unit (x, y).
uint16_t At(const std::vector<uint16_t>& frame, int32_t x, int32_t y);

// Window pixels lit inside a rectangle, and their bounds.
struct Lit {
    int32_t count = 0;
    int32_t x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    int32_t Width() const { return x1 - x0 + 1; }
    int32_t Height() const { return y1 - y0 + 1; }
};
// The window pixels of [x0, x1) x [y0, y1) (clipped to the window) for
// whose index into a capture `hit` answers true, and their bounds.
template <class Hit> Lit PixelsWhere(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Hit hit)
{
    Lit lit;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
        for (int32_t x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
            if (hit(static_cast<size_t>(y) * kSide + x)) {
                ++lit.count;
                lit.x0 = std::min(lit.x0, x);
                lit.y0 = std::min(lit.y0, y);
                lit.x1 = std::max(lit.x1, x);
                lit.y1 = std::max(lit.y1, y);
            }
        }
    }
    return lit;
}

// The lit window pixels of [x0, x1) x [y0, y1).
Lit LitIn(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The window pixels of [x0, x1) x [y0, y1) that are not `want`.
int32_t CountOther(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1, uint16_t want);

} // namespace gl_capture
