/*
 * Frames a test's draws and reads the result back as 16-bit pixels to compare with expected
 * colours. A test calls BeginFrame, issues its draws, calls FinishFrame and then Capture, whose
 * vector feeds At, LitIn and CountOther. Plane and LetterSheet make flat-coloured textures for
 * those draws, and Packed565 brings an expected colour into the capture's format.
 */
#include "gl_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "support/frame_png.h"

namespace gl_capture {

// Low bits are cut off, not rounded: 0x20C040 gives red 4, green 48 and blue 8, packed as 0x2608.
uint16_t Packed565(uint32_t rgb)
{
    return static_cast<uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 |
                                 (rgb >> 3 & 0x1F));
}

std::vector<uint8_t> Plane(int32_t width, int32_t height, uint32_t rgb)
{
    std::vector<uint8_t> plane;
    for (int32_t i = 0; i < width * height; ++i) {
        plane.push_back(static_cast<uint8_t>(rgb));
        plane.push_back(static_cast<uint8_t>(rgb >> 8));
        plane.push_back(static_cast<uint8_t>(rgb >> 16));
    }
    return plane;
}

int32_t LetterSheet(CTexMgr& texMgr)
{
    std::vector<uint8_t> colour(256 * 512 * 3, 0);
    std::vector<uint8_t> alpha(256 * 512 * 3, 0);
    for (int letter = 0; letter < 3; ++letter) {
        // Cells are counted from the space character, 16 to a row: 'A' is 33, so column 1, row 2,
        // with its corner at (16, 192).
        const int32_t u = ('A' + letter - 32) % 16 * 16;
        const int32_t v = ('A' + letter - 32) / 16 * 32 + 128;
        for (int32_t y = v; y < v + 32; ++y) {
            for (int32_t x = u; x < u + 16; ++x) {
                const size_t at = (static_cast<size_t>(y) * 256 + x) * 3;
                colour[at] = static_cast<uint8_t>(kLetters[letter]);
                colour[at + 1] = static_cast<uint8_t>(kLetters[letter] >> 8);
                colour[at + 2] = static_cast<uint8_t>(kLetters[letter] >> 16);
                std::fill_n(alpha.begin() + static_cast<ptrdiff_t>(at), 3, 0xFF);
            }
        }
    }
    return texMgr.CreateTexture("sfont", 256, 512, colour.data(), alpha.data(), 0);
}

bool BeginFrame(CWindow& window)
{
    if (window.PumpMessages() != 1) {
        return false;
    }
    // List 0 is submitted and waited for before list 1 opens, so the clear comes before the
    // caller's draws. List 1 stays open for them until FinishFrame.
    window.SetGuState(kGuOpenList0, 0, 0);
    window.SetGuState(kGuClear, 0x000000, 0);
    window.SetGuState(kGuSubmitList0, 0, 0);
    window.SetGuState(kGuWaitList0, 0, 0);
    window.SetGuState(kGuOpenList1, 0, 0);
    window.SetGuState(7, 0, 0); // point sampling
    window.SetGuState(kGuBlendMode, 0, 0);
    return true;
}

bool FinishFrame(CWindow& window)
{
    window.SetGuState(kGuSubmitList1, 0, 0);
    window.SetGuState(kGuWaitList1, 0, 0);
    return window.Present() == 1;
}

std::vector<uint16_t> Capture(CWindow& window)
{
    std::vector<uint16_t> pixels;
    // A failed read marks the test failed but does not stop it.
    EXPECT_TRUE(frame_png::Read(window, &pixels));
    return pixels;
}

bool WritePng(const std::vector<uint16_t>& frame, const std::string& path)
{
    const std::string error = frame_png::Write(frame_png::Rgb(frame), kWidth, kHeight, path);
    if (!error.empty()) {
        ADD_FAILURE() << error;
        return false;
    }
    return true;
}

// A screen unit covers 2 x 2 window pixels and the lower right one is read: (8, 8) reads column 17
// of row 17. Coordinates are not checked against the frame.
uint16_t At(const std::vector<uint16_t>& frame, int32_t x, int32_t y)
{
    return frame[static_cast<size_t>(2 * y + 1) * kSide + 2 * x + 1];
}

// Lit means not 0, the black of the clear; with nothing lit, x1 stays below x0.
Lit LitIn(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return PixelsWhere(x0, y0, x1, y1, [&](size_t at) { return frame[at] != 0; });
}

int32_t CountOther(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1, uint16_t want)
{
    return PixelsWhere(x0, y0, x1, y1, [&](size_t at) { return frame[at] != want; }).count;
}

} // namespace gl_capture
