#include "support/sample_minimap.h"

#include <bit>

namespace sample_minimap {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kCell = 16;
constexpr int32_t kGridSide = 64;
constexpr uint32_t kGridDark = 0x000000;
constexpr uint32_t kGridLight = 0x606060;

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

} // namespace

void PaintIcons(SampleCanvas& iconSheet)
{
    FillCell(iconSheet, 80, kArrowRgb);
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
