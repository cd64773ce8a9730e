#include "support/sample_minimap.h"

#include <bit>

namespace sample_minimap {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kCell = 16;
constexpr int32_t kGridSide = 64;
constexpr uint32_t kGridDark = 0x000000;
constexpr uint32_t kGridLight = 0x606060;
constexpr int32_t kArrowHeadRows = 8;

void FillCell(SampleCanvas& sheet, int32_t cell, uint32_t rgb)
{
    const int32_t x = cell % 16 * kCell;
    const int32_t y = cell / 16 * kCell;
    sheet.Fill(x, y, x + kCell, y + kCell, kOpaque | rgb);
}

ScnMarkerSpec Marker(float x, float y, int16_t kind, const char* text)
{
    ScnMarkerSpec marker;
    marker.pos = {std::bit_cast<int32_t>(x), 0, std::bit_cast<int32_t>(y)};
    marker.kind = kind;
    marker.text = text;
    return marker;
}

// The leader's arrow, pointing up the cell (the way the leader faces): a
// head as wide as the cell over a shaft a third as wide.
void PaintArrow(SampleCanvas& sheet, int32_t cell)
{
    const int32_t x = cell % 16 * kCell;
    const int32_t y = cell / 16 * kCell;
    for (int32_t row = 0; row < kArrowHeadRows; ++row) {
        const int32_t half = row + 1;
        sheet.Fill(x + kCell / 2 - half, y + 1 + row, x + kCell / 2 + half, y + 2 + row,
                   kOpaque | kArrowRgb);
    }
    sheet.Fill(x + kCell / 2 - 3, y + 1 + kArrowHeadRows, x + kCell / 2 + 3, y + kCell - 1,
               kOpaque | kArrowRgb);
}

} // namespace

void PaintIcons(SampleCanvas& iconSheet)
{
    PaintArrow(iconSheet, 80);
    FillCell(iconSheet, kShopKind, kShopRgb);
    FillCell(iconSheet, 97, kMonsterRgb);
    FillCell(iconSheet, 98, kBoxRgb);
    FillCell(iconSheet, 99, kOpenBoxRgb);
}

std::string GridSheet()
{
    SampleCanvas sheet(kGridSide, kGridSide, kOpaque | kGridDark);
    sheet.Fill(0, 0, kGridSide, kGridSide / 8, kOpaque | kGridLight);
    return sheet.Itp();
}

std::vector<ScnMarkerSpec> Markers(float startX, float startY)
{
    return {Marker(startX + kLabelDx, startY, 0, kLabel),
            Marker(startX, startY + kShopDy, static_cast<int16_t>(kShopKind), kShop)};
}

} // namespace sample_minimap
