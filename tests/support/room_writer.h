#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/it3_writer.h"
#include "system/cvector.h"

// Collision rooms as ".it3" models for the collision queries' tests, the
// benchmark and the fuzz seeds. Every node sits at its own translation
// under the root, so node space and world space differ.
//
// The room (world coordinates relative to the root's placement):
// - "floor": ground (0x4000000 | 0x4), the square x, y in -50..50 at z 0;
// - "wall": 0x4, the plane x = 20 for y in -50..50, z 0..20, facing -x;
// - "step": ground, the square x in -5..5, y in -25..-15 at z 2;
// - "g80000", "g80001", "g50010": 0x4 with those groups, squares x, y in
//   -32..-28 at z 0.5, 1.0 and 1.5;
// - "CApost" ("CDL01-CApost" with cells): 0x4, the plane x = -20 for y in
//   15..25, z 0..10, facing +x;
// - "pillar" ("CDL03-pillar" with cells): 0x4, the plane x = -40 for y in
//   -5..5, z 0..10, facing +x.
// With cells the root holds a table whose cell 0 (box -1000..1000) marks
// cells 0 and 1; cell 3 stays unmarked.
struct stRoomOptions {
    // Every collision node also carries an "ATRE" box tree of its triangles.
    bool boxTree = false;
    // The floor's box tree is a chain 80 levels deep over one leaf.
    bool deepTree = false;
    bool cells = false;
};

namespace room {

constexpr float kWallX = 20.0f;
constexpr float kStepTop = 2.0f;
constexpr float kPostX = -20.0f;
constexpr float kPillarX = -40.0f;
constexpr int32_t kDeepLevels = 80;

// One collision node: its name, flags, group, translation and triangles in
// node space, each wound so that the stored plane normal faces `facing`.
struct stNode {
    std::string name;
    uint32_t flags = 0;
    int32_t group = 0;
    CVector translation;
    std::vector<CVector> corners; // three per triangle
    // Drawable nodes carry an "RTYP" chunk with this render type (-1: none,
    // as collision-only nodes) and this vertex colour (0xRRGGBB).
    int32_t renderType = -1;
    uint32_t colour = 0xFFFFFF;
    // One colour per corner in place of `colour`, when given.
    std::vector<uint32_t> cornerColours;
};

// The nodes of the room above.
std::vector<stNode> RoomNodes(const stRoomOptions& options);
// A floor near z 0 of `triangles` triangles (a grid of squares of side
// `cell`, centred on the origin), in ground nodes "floor00", "floor01", ...
// of 2,000 triangles each.
std::vector<stNode> GridFloor(int32_t triangles, float cell);

// A quad's two triangles wound to face `facing`.
void AddQuad(std::vector<CVector>& corners, const CVector& a, const CVector& b, const CVector& c,
             const CVector& d, const CVector& facing);

// The model: a root "room" with the nodes as children, with box trees and
// cells as the options ask.
It3Writer Write(const std::vector<stNode>& nodes, const stRoomOptions& options);

} // namespace room
