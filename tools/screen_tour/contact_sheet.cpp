/*
 * Reads the named pictures back from the folder, shrinks each into a cell of one RGB buffer,
 * letters its name below and writes the buffer as a single PNG. Cells fill left to right, then
 * down, in the order of the names. The buffer is sized from the name count before anything is
 * drawn, and drawing does no bounds checks, so the cell constants and the sheet's size must change
 * together. The first picture that does not pass ends the work with a message, before any sheet is
 * written.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "support/frame_png.h"
#include "support/png_check.h"
#include "support/sample_face.h"

namespace {

constexpr int32_t kScale = 4;
constexpr int32_t kThumbWidth = frame_png::kWidth / kScale;
constexpr int32_t kThumbHeight = frame_png::kHeight / kScale;
constexpr int32_t kColumns = 6;
constexpr int32_t kGap = 8;
constexpr int32_t kLabelHeight = 14;
// The 6 spare pixels leave 3 above the lettering, where the label is placed, and 3 below.
constexpr int32_t kLabelRow = kLabelHeight + 6;
constexpr int32_t kCellWidth = kThumbWidth + kGap;
// A cell carries the gap on its right and bottom only; the sheet adds one more for the left and
// top edges.
constexpr int32_t kCellHeight = kThumbHeight + kLabelRow + kGap;
constexpr uint8_t kBackground = 0x30;

struct Sheet {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    uint8_t* At(int32_t x, int32_t y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Each kScale x kScale block of the picture averaged into one pixel at
// (left, top).
void PutThumb(Sheet& sheet, const PngCheck& picture, int32_t left, int32_t top)
{
    for (int32_t y = 0; y < kThumbHeight; ++y) {
        for (int32_t x = 0; x < kThumbWidth; ++x) {
            uint32_t sum[3] = {};
            for (int32_t dy = 0; dy < kScale; ++dy) {
                for (int32_t dx = 0; dx < kScale; ++dx) {
                    // Indexes the full frame without a check, so the caller must have confirmed
                    // the picture's size.
                    const size_t at = (static_cast<size_t>(y * kScale + dy) * picture.width +
                                       x * kScale + dx) *
                                      3;
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += picture.rgb[at + c];
                    }
                }
            }
            uint8_t* out = sheet.At(left + x, top + y);
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(sum[c] / (kScale * kScale));
            }
        }
    }
}

// `text` in white over the sheet at (left, top), cut at the cell's width.
void PutLabel(Sheet& sheet, const std::string& text, int32_t left, int32_t top)
{
    const stCoverage line = sample_face::Line(text, kLabelHeight);
    for (int32_t y = 0; y < line.height; ++y) {
        for (int32_t x = 0; x < std::min(line.width, kThumbWidth); ++x) {
            const uint32_t ink = line.At(x, y);
            uint8_t* out = sheet.At(left + x, top + y);
            for (int c = 0; c < 3; ++c) {
                // Ink 0 keeps the background and 255 gives white; ink 128 over 0x30 gives (48 *
                // 127 + 255 * 128) / 255 = 151.
                out[c] = static_cast<uint8_t>((out[c] * (255 - ink) + 255 * ink) / 255);
            }
        }
    }
}

} // namespace

std::string WriteContactSheet(const std::string& folder, const std::vector<std::string>& names)
{
    const int32_t count = static_cast<int32_t>(names.size());
    // Rounds up: 6 names take one row, 7 take two.
    const int32_t rows = (count + kColumns - 1) / kColumns;
    Sheet sheet;
    sheet.width = kGap + std::min(count, kColumns) * kCellWidth;
    sheet.height = kGap + rows * kCellHeight;
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, kBackground);
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = folder + "/" + names[i] + ".png";
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A file that
        // cannot be opened yields no bytes, and the check below handles it.
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        const PngCheck picture = CheckPng(file.data(), file.size());
        if (!picture.ok || picture.width != static_cast<uint32_t>(frame_png::kWidth) ||
            picture.height != static_cast<uint32_t>(frame_png::kHeight)) {
            return path + " is not one of the tour's pictures: " + picture.error;
        }
        // Picture 7 lands in column 1 of row 1, both counted from 0.
        const int32_t left = kGap + i % kColumns * kCellWidth;
        const int32_t top = kGap + i / kColumns * kCellHeight;
        PutThumb(sheet, picture, left, top);
        PutLabel(sheet, names[i], left, top + kThumbHeight + 3);
    }
    return frame_png::Write(sheet.rgb, sheet.width, sheet.height, folder + "/sheet.png");
}
