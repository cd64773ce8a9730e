#pragma once

#include <string>
#include <utility>
#include <vector>

// The sample field's one map effect: its placement file "effect/eps/test.eps"
// (the map "test") places "glow.eff" at kGlowX, kGlowY on the floor beside
// the door (written in the effects' axes: x, height, y), loaded and started
// with the map. The effect "effect/map/glow.eff"
// is one track: a flat square of side 2 * kGlowHalfSide just over the floor,
// its white texture "effect/texture/glow.itp" tinted kGlowRgb, shining for
// ever.
namespace sample_field_glow {

constexpr float kGlowX = 10.0f;
constexpr float kGlowY = -3.0f;
constexpr float kGlowHeight = 0.05f;
constexpr float kGlowHalfSide = 1.0f;
constexpr uint32_t kGlowRgb = 0xF0D040;

// Every file of the glow: (path under the data root, bytes).
std::vector<std::pair<std::string, std::string>> Files();

} // namespace sample_field_glow
