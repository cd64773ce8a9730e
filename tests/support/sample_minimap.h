#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"
#include "support/scn_file_builder.h"

// The field minimap's part of the sample data, in flat colours: the cells
// of the icon sheet "etc/c_icon1.itp" that the radar and the open map draw
// (the leader's arrow, the monster and treasure-box dots and the shop's
// icon), the open map's line pattern "etc/tm_filt2.itp" and the scene's
// two map markers, a name label and a shop.
namespace sample_minimap {

constexpr uint32_t kArrowRgb = 0xE00000;   // cell 80: row 5, column 0, pointing up
constexpr uint32_t kShopRgb = 0x00C0E0;    // cell 83, the shop's kind
constexpr uint32_t kMonsterRgb = 0xFF60FF; // cell 97
constexpr uint32_t kBoxRgb = 0xE0C000;     // cell 98, a closed box
constexpr uint32_t kOpenBoxRgb = 0x808000; // cell 99, an opened box
constexpr uint16_t kShopKind = 83;
constexpr const char* kLabel = "Plaza";
constexpr const char* kShop = "General store";
// Where the markers stand, from the party's start. The open map shows some
// 2.5 pixels a unit: the label's window, centred on its marker, stands clear
// of the leader's arrow there.
constexpr float kLabelDx = -24.0f;
constexpr float kShopDy = 12.0f;

// Paints the minimap's cells into the icon sheet.
void PaintIcons(SampleCanvas& iconSheet);
// The line pattern: a light band over the top eighth of a dark sheet.
std::string GridSheet();
// The scene's markers, placed from the party's start (x, y).
std::vector<ScnMarkerSpec> Markers(float startX, float startY);

} // namespace sample_minimap
