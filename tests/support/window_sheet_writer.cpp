/*
 * Paints flat coloured rectangles into indexed pictures and writes them as .itp sheets. The frame
 * sheet takes its rectangles from a list whose order fixes the colours, and WriteRegionSheet gives
 * each a palette entry before filling its texels. The icon sheet instead colours 256 cells by
 * number and then draws a shadow disc over some of them.
 */
#include "support/window_sheet_writer.h"

#include "support/icon_sheet_picture.h"
#include "support/texture_writer.h"

namespace {

constexpr int32_t kItpVersion = 1000;
constexpr int32_t kUnit = kFrameSheetSide / 256; // the frame layout's units are 1/256 of the sheet

struct stStyleBlock {
    int32_t u, v, top, middle;
};
// Corner in sheet units, then the heights of the top and middle rows, which add up to 32 in each
// style because the bottom row starts there.
constexpr stStyleBlock kStyles[6] = {
    {0, 208, 16, 16}, {208, 48, 16, 16}, {48, 208, 24, 8},
    {208, 96, 24, 8}, {96, 208, 16, 16}, {208, 144, 16, 16},
};

// Distinct colours whose channels a 5-6-5 capture keeps exactly.
uint32_t RegionColour(int32_t k)
{
    // Red repeats after 28 regions, when green moves up a step: k = 30 gives 32, 0x60, 0xB0. From
    // k = 140 green would pass 255 and spill into red.
    const auto r = static_cast<uint32_t>(8 * (k % 28 + 2));
    const auto g = static_cast<uint32_t>(0x30 + 0x30 * (k / 28));
    const auto b = static_cast<uint32_t>(0x40 + 8 * (k % 16));
    return r << 16 | g << 8 | b;
}

// A normalised rectangle of the sheet in texels.
stSheetRegion Normalised(const char* name, float u0, float v0, float u1, float v1)
{
    const auto side = static_cast<float>(kFrameSheetSide);
    return {name,
            static_cast<int32_t>(u0 * side),
            static_cast<int32_t>(v0 * side),
            static_cast<int32_t>(u1 * side),
            static_cast<int32_t>(v1 * side),
            0};
}

void SetEntry(TexturePicture& picture, int32_t index, uint32_t rgb)
{
    uint8_t* e = &picture.palette[static_cast<size_t>(index) * 4];
    e[0] = static_cast<uint8_t>(rgb >> 16);
    e[1] = static_cast<uint8_t>(rgb >> 8);
    e[2] = static_cast<uint8_t>(rgb);
    e[3] = 255;
}

} // namespace

std::vector<stSheetRegion> FrameSheetRegions()
{
    std::vector<stSheetRegion> regions;
    // The middle column stops at 31, so one unit before the right column belongs to no patch of
    // the style.
    const int32_t columns[3][2] = {{0, 16}, {16, 31}, {32, 48}};
    for (int32_t s = 0; s < 6; ++s) {
        const stStyleBlock& b = kStyles[s];
        const int32_t rows[3][2] = {{0, b.top}, {b.top, b.top + b.middle}, {32, 48}};
        for (int32_t row = 0; row < 3; ++row) {
            for (int32_t col = 0; col < 3; ++col) {
                // Style 0 patch 4 covers units (16, 224) to (31, 240), which are texels (32, 448)
                // to (62, 480).
                regions.push_back(
                    {"style " + std::to_string(s) + " patch " + std::to_string(row * 3 + col),
                     (b.u + columns[col][0]) * kUnit, (b.v + rows[row][0]) * kUnit,
                     (b.u + columns[col][1]) * kUnit, (b.v + rows[row][1]) * kUnit, 0});
            }
        }
    }
    regions.push_back(Normalised("fill solid", 0.87890625f, 0.50390625f, 0.9296875f, 0.5546875f));
    regions.push_back(Normalised("fill additive", 0.9453125f, 0.50390625f, 0.9921875f, 0.5546875f));
    const char* pieces[6] = {"thumb top", "thumb middle", "thumb bottom",
                             "track top", "track middle", "track bottom"};
    for (int32_t i = 0; i < 6; ++i) {
        regions.push_back({pieces[i], 480, 64 + 32 * i, 512, 96 + 32 * i, 0});
    }
    regions.push_back(Normalised("hand", 0.376953125f, 0.501953125f, 0.435546875f, 0.560546875f));
    regions.push_back(Normalised("wait", 0.439453125f, 0.501953125f, 0.498046875f, 0.560546875f));
    regions.push_back(Normalised("rule solid", 0.5f, 0.5234375f, 0.6875f, 0.53125f));
    regions.push_back(Normalised("rule", 0.5f, 0.5390625f, 0.6875f, 0.546875f));
    // Colours follow the final position, so inserting a region changes those of the regions after
    // it.
    for (size_t k = 0; k < regions.size(); ++k) {
        regions[k].rgb = RegionColour(static_cast<int32_t>(k));
    }
    return regions;
}

stSheetRegion FrameSheetRegion(const std::string& name)
{
    for (const stSheetRegion& region : FrameSheetRegions()) {
        if (region.name == name) {
            return region;
        }
    }
    // All coordinates are 0, so it covers no texel.
    return {};
}

uint32_t IconCellColour(int32_t n)
{
    const auto r = static_cast<uint32_t>((n & 15) * 16 + 8);
    const auto g = static_cast<uint32_t>((n >> 4) * 16 + 4);
    return r << 16 | g << 8 | 0x80;
}

std::string WriteRegionSheet(int32_t width, int32_t height,
                             const std::vector<stSheetRegion>& regions)
{
    TexturePicture picture;
    picture.width = width;
    picture.height = height;
    // Index 0 keeps its all-zero palette entry, whose alpha of 0 makes unpainted texels
    // transparent.
    picture.indices.assign(static_cast<size_t>(width) * height, 0);
    // An index is one byte and 0 is taken, which leaves 255 regions; the fill does not clip, so
    // each must lie inside the sheet.
    for (size_t k = 0; k < regions.size() && k < 255; ++k) {
        const stSheetRegion& r = regions[k];
        const auto index = static_cast<uint8_t>(k + 1);
        SetEntry(picture, index, r.rgb);
        for (int32_t y = r.y0; y < r.y1; ++y) {
            for (int32_t x = r.x0; x < r.x1; ++x) {
                picture.indices[static_cast<size_t>(y) * width + x] = index;
            }
        }
    }
    return WriteItp(kItpVersion, picture);
}

std::string WriteFrameSheet()
{
    return WriteRegionSheet(kFrameSheetSide, kFrameSheetSide, FrameSheetRegions());
}

std::string WriteIconSheet()
{
    return WriteItp(kItpVersion, IconSheetPicture());
}

TexturePicture IconSheetPicture()
{
    TexturePicture picture;
    picture.width = kIconSheetSide;
    picture.height = kIconSheetSide;
    picture.indices.resize(static_cast<size_t>(kIconSheetSide) * kIconSheetSide);
    for (int32_t n = 0; n < 256; ++n) {
        SetEntry(picture, n, IconCellColour(n));
    }
    for (int32_t y = 0; y < kIconSheetSide; ++y) {
        for (int32_t x = 0; x < kIconSheetSide; ++x) {
            // Texel (40, 20) is in column 2 of cell row 1, so it gets index 18.
            picture.indices[static_cast<size_t>(y) * kIconSheetSide + x] =
                static_cast<uint8_t>(y / 16 * 16 + x / 16);
        }
    }
    // The field's blob shadow: a dark, half-transparent disc on a clear
    // ground over the cells under it, whose colours take its two entries.
    constexpr uint8_t kClear = kBlobFirstCell;
    // The 256 cells use up the palette, so entries 201 and 202 are reused; both cells lie under
    // the blob's square, so no visible cell loses its colour.
    constexpr uint8_t kShade = kBlobFirstCell + 1;
    picture.palette[kClear * 4 + 3] = 0;
    SetEntry(picture, kShade, 0x101010);
    picture.palette[kShade * 4 + 3] = 160;
    const int32_t side = kBlobX1 - kBlobX0;
    for (int32_t y = kBlobY0; y < kBlobY0 + side; ++y) {
        for (int32_t x = kBlobX0; x < kBlobX1; ++x) {
            // Distances from the centre are doubled to stay whole: over a side of 64 they run from
            // -63 to 63, and a corner's 7938 is not below 4096, so it stays clear.
            const int32_t dx = 2 * (x - kBlobX0) + 1 - side;
            const int32_t dy = 2 * (y - kBlobY0) + 1 - side;
            picture.indices[static_cast<size_t>(y) * kIconSheetSide + x] =
                dx * dx + dy * dy < side * side ? kShade : kClear;
        }
    }
    return picture;
}
