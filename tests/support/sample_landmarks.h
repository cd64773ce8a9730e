#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/op2_writer.h"
#include "support/sample_field.h"

// What marks the places of the sample field that a player can use, as
// placed objects of its placement ("ops/test.op2") with their models under
// "map/objects/", all plain vertex-coloured meshes:
// - the quest terminal, a kiosk just up the field from its look point
//   (sample_quests::kTerminalX, kTerminalY): a dark body under a monitor
//   whose screen, facing down the field towards the player who examines it,
//   glows kScreenRgb with the letters "HQ" in kScreenInkRgb, a kBeaconRgb
//   lamp on top;
// - the fishing spot, a pond of kWaterRgb in a kShoreRgb rim between the
//   angler's place (sample_fishing::kAnglerX, kAnglerY) and the wall, where
//   the line lands, and a post on the rim's upper corner by the wall whose
//   board shows a kFishRgb fish (clear of the way down along the wall).
// The kiosk and the post stand in the way; the pond lies flat on the floor,
// and the map fences its water in (PondFence), so that the party stops on
// the rim.
namespace sample_landmarks {

constexpr const char* kTerminalModel = "terminal.it3";
constexpr const char* kPondModel = "pond.it3";
constexpr uint32_t kBodyRgb = 0x303848;
constexpr uint32_t kScreenRgb = 0x40E0F0;
constexpr uint32_t kScreenInkRgb = 0x103060;
constexpr uint32_t kBeaconRgb = 0xF0B020;
constexpr uint32_t kWaterRgb = 0x1860C0;
constexpr uint32_t kShoreRgb = 0xC8B078;
constexpr uint32_t kPostRgb = 0x8A5A2A;
constexpr uint32_t kFishRgb = 0xF08020;
// The kiosk's front, the face of its screen, lies this far up the field
// from the terminal's look point.
constexpr float kKioskGap = 0.6f;
// The height of the pond's water.
constexpr float kWaterHeight = 0.05f;

// The pond's water on the field, for the map's fence around it.
sample_field::stFence PondFence();
// The two objects, to add to the field's placement.
std::vector<Op2ObjectDesc> Objects();
// Their models: (path under the data root, bytes).
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_landmarks
