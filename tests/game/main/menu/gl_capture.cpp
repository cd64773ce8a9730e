#include "gl_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "support/png_check.h"
#include "system/cpngwriter.h"

namespace gl_capture {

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
    std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
    EXPECT_EQ(window.CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
    pixels.resize(static_cast<size_t>(kSide) * kHeight);
    return pixels;
}

bool WritePng(const std::vector<uint16_t>& frame, const std::string& path)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint16_t p = frame[static_cast<size_t>(y) * kSide + x];
            // Each field widened to 8 bits with its top bits repeated.
            const uint32_t r = p >> 11 & 0x1F;
            const uint32_t g = p >> 5 & 0x3F;
            const uint32_t b = p & 0x1F;
            rgb.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
            rgb.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
            rgb.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
        }
    }
    std::vector<uint8_t> file(rgb.size() + rgb.size() / 8 + 4096);
    CPngWriter writer;
    const uint32_t size = writer.WritePng(rgb.data(), kWidth, kHeight, file.data(),
                                          static_cast<uint32_t>(file.size()));
    if (size == 0) {
        ADD_FAILURE() << "the capture did not encode as PNG";
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), size);
        if (!out) {
            ADD_FAILURE() << "cannot write " << path;
            return false;
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    const PngCheck check = CheckPng(back.data(), back.size());
    if (!check.ok || check.width != static_cast<uint32_t>(kWidth) ||
        check.height != static_cast<uint32_t>(kHeight) || check.rgb != rgb) {
        ADD_FAILURE() << path << " does not read back: " << check.error;
        return false;
    }
    return true;
}

uint16_t At(const std::vector<uint16_t>& frame, int32_t x, int32_t y)
{
    return frame[static_cast<size_t>(2 * y + 1) * kSide + 2 * x + 1];
}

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
