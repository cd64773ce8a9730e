#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_canvas.h"

// The town map of the sample data: the town picture "visual/c_world.itp"
// (512 x 512: a green ground kGroundRgb crossed by two roads kRoadRgb), the
// label table "text/t_world._dt" (the
// town's name, and the village where the new game's scene stands, which
// places the player's marker at kMarkerX, kMarkerY) and the town names
// "text/t_town._dt" (kTownName, kFieldName). The marker's pin stands in the
// window sheet's marker cells (frames 0 and 1 of four, kMarkerRgb; see
// MarkerPins).
namespace sample_town_map {

constexpr uint32_t kGroundRgb = 0x4C8C48;
constexpr uint32_t kRoadRgb = 0xC8B488;
constexpr uint32_t kMarkerRgb = 0xE02828;
constexpr uint16_t kMarkerX = 256;
constexpr uint16_t kMarkerY = 200;
// The town's name label on the picture, over a plate kPlateRgb edged
// kPlateEdgeRgb (48 x 16 texels round it): at zoom 1 the view shows it at
// (364, 54) on the screen, right of the maps' area banner.
constexpr uint16_t kTownLabelX = 380;
constexpr uint16_t kTownLabelY = 120;
constexpr uint32_t kPlateRgb = 0x203048;
constexpr uint32_t kPlateEdgeRgb = 0xA0B8D8;
// The village's name stands kFieldLabelDy texels under the marker, over a
// plate of its own round it: "First Village" is 62 texels wide and 10 high
// at zoom 1 and narrower on the picture as the map zooms in.
constexpr uint16_t kFieldLabelDy = 18;
constexpr int32_t kFieldPlateHalfWidth = 38;
constexpr int32_t kFieldPlateHalfHeight = 8;
// The town names (UTF-8; the table holds them in CP932), drawn with the
// font's glyphs: play_data::Texts() lists them.
constexpr const char* kTownName = "Varnel";
constexpr const char* kFieldName = "First Village";
// Their numbers in the town names; the new game's scene stands in the
// village, whose name the maps' area banner shows.
constexpr uint16_t kTownNumber = 1;
constexpr uint16_t kFieldNumber = 2;

std::vector<std::pair<std::string, std::string>> Files();

// Paints the marker's pin into frames 0 and 1 of the window sheet's marker
// cells (texels 256-384 x 258-318), below the rules that share their rows.
// Frames 2 and 3 lie on the window patches and stay as they are.
void MarkerPins(SampleCanvas& frameSheet);

} // namespace sample_town_map
