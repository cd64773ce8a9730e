/*
 * Takes a window's frame through to a checked PNG: Read captures it as 16-bit pixels, Rgb drops
 * the unused right part of each row and widens the colours, and Write encodes, saves and compares
 * the file with its input.
 */
#include "support/frame_png.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cwindow.h"
#include "support/png_check.h"
#include "system/cpngwriter.h"

namespace frame_png {

bool Read(CWindow& window, std::vector<uint16_t>* frame)
{
    // The capture gets a full kSide x kSide buffer; the rows below kHeight are cut off only
    // afterwards.
    frame->assign(static_cast<size_t>(kSide) * kSide, 0);
    const bool read = window.CaptureScreen(frame->data(), 512, 272, 512, 272, 0, 0) == 1;
    frame->resize(static_cast<size_t>(kSide) * kHeight);
    return read;
}

std::vector<uint8_t> Rgb(const std::vector<uint16_t>& frame)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Rows are kSide pixels apart though only kWidth are used, so pixel (0, 1) is at index
            // 1024.
            const uint16_t p = frame[static_cast<size_t>(y) * kSide + x];
            const uint32_t r = p >> 11 & 0x1F;
            const uint32_t g = p >> 5 & 0x3F;
            const uint32_t b = p & 0x1F;
            // Repeating the top bits makes full intensity reach 255: red 31 gives 248 | 7, and red
            // 16 gives 128 | 4 = 132.
            rgb.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
            rgb.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
            rgb.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
        }
    }
    return rgb;
}

std::string Write(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                  const std::string& path)
{
    // The extra eighth and 4096 bytes leave room for data that does not compress and for the PNG's
    // own chunks.
    std::vector<uint8_t> file(rgb.size() + rgb.size() / 8 + 4096);
    CPngWriter writer;
    const uint32_t size = writer.WritePng(rgb.data(), width, height, file.data(),
                                          static_cast<uint32_t>(file.size()));
    if (size == 0) {
        return path + ": the picture did not encode as PNG";
    }
    std::error_code error;
    // The error is not looked at here; if the folder is missing, the write below fails and is
    // reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    {
        // The inner block closes the stream, which flushes it before the file is read back.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), size);
        if (!out) {
            return "cannot write " + path;
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    const PngCheck check = CheckPng(back.data(), back.size());
    if (!check.ok || check.width != static_cast<uint32_t>(width) ||
        check.height != static_cast<uint32_t>(height) || check.rgb != rgb) {
        return path + " does not read back: " + check.error;
    }
    return "";
}

} // namespace frame_png
