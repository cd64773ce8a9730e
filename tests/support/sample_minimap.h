#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"
#include "support/scn_file_builder.h"

// The field minimap's part of the sample data, in flat colours: the cells
// of the icon sheet "etc/c_icon1.itp" that the radar and the open map draw
// (the leader's arrow, the monster and treasure-box dots and the shop's
// icon), the open map's line pattern "etc/tm_filt2.itp", the radar's rim
// band in the status sheet, the village's plan that the field's minimap
// model draws, and the scene's two map markers, a name label and a shop.
namespace sample_minimap {

constexpr uint32_t kArrowRgb = 0xE00000;   // cell 80: row 5, column 0, pointing up
constexpr uint32_t kShopRgb = 0x00C0E0;    // cell 83, the shop's kind
constexpr uint32_t kMonsterRgb = 0xFF60FF; // cell 97
constexpr uint32_t kBoxRgb = 0xE0C000;     // cell 98, a closed box
constexpr uint32_t kOpenBoxRgb = 0x808000; // cell 99, an opened box
constexpr uint16_t kShopKind = 83;
constexpr const char* kLabel = "Plaza";
constexpr const char* kShop = "General store";
// The plaza's label stands this far from the party's start, at the
// platform; the shop's icon at the goods shop's keeper. The open map shows
// some 4.5 pixels a unit: the label's window, centred on its marker, stands
// clear of the leader's arrow there.
constexpr float kLabelDx = -24.0f;

// The radar's rim band: the radar reads it from texel rows 836-892 of the
// status sheet "etc/c_status.itp", which wrap to rows kRimTop-kRimBottom of
// the 256-texel sheet, the outer edge at the top, the inner at the bottom,
// across the sheet's whole width (one turn of the rim is four widths).
constexpr int32_t kRimTop = 836 % 256;
constexpr int32_t kRimBottom = 892 % 256;
constexpr uint32_t kRimEdgeRgb = 0x101820;
constexpr uint32_t kRimLightRgb = 0xE8F0F8;
constexpr uint32_t kRimBodyRgb = 0x6880A0;
// The village's plan on the minimap, in the field's world units: the land
// beyond the field's floor, the floor's ground on both sides of the wall,
// the paths, the plaza round the platform, the houses, the shops' row, the
// terminal's kiosk and the pond.
constexpr uint32_t kPathRgb = 0xC8B488;
constexpr uint32_t kPlazaRgb = 0xE0D4B0;
constexpr uint32_t kRoofRgb = 0xB04830;
constexpr uint32_t kRoofEdgeRgb = 0x581C10;
constexpr uint32_t kKioskRgb = 0x303848;
constexpr uint32_t kKioskScreenRgb = 0x40E0F0;
constexpr uint32_t kWaterRgb = 0x1860C0;
constexpr uint32_t kShoreRgb = 0xC8B078;
constexpr float kPathHalf = 1.5f;
// The plan's ground reaches this far from the field's centre on every side:
// past the village's wall and beyond its floor's edges, as far as the open
// map's widest view does with the party anywhere on the floor, so the map
// draws its model over the whole of that view and the field does not show
// through beside the plan.
constexpr float kPlanHalf = 150.0f;

// One flat rectangle of the plan: x0 < x1, y0 < y1, in its colour.
struct stPatch {
    float x0, y0, x1, y1;
    uint32_t rgb;
};

// The plan's patches, each to be drawn over the earlier ones.
std::vector<stPatch> VillagePlan();
// Paints the radar's rim band into the status sheet.
void PaintRim(SampleCanvas& statusSheet);
// Paints the minimap's cells into the icon sheet.
void PaintIcons(SampleCanvas& iconSheet);
// The line pattern: a light band over the top eighth of a dark sheet.
std::string GridSheet();
// The scene's markers, the label placed from the party's start (x, y).
std::vector<ScnMarkerSpec> Markers(float startX, float startY);

} // namespace sample_minimap
