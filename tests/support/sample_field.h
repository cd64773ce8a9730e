#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/it3_writer.h"
#include "support/op2_writer.h"

class CGlobal;

// The sample field shared by the field's tests: the map model
// "map/test/test.it3", its placement "ops/test.op2" and the object models
// under "map/objects/", as files relative to the data root.
//
// The map (root "room"): "CAfloor" (ground, the square x, y in -50..50 at
// z 0), "CAwall" (the plane x = 20 for y in -50..50, z 0..20), any extra
// hit meshes asked for, "CSregion" (a camera region over the floor, number 0 unless asked), the
// minimap node (the floor's square, hidden from the field's draw by flag
// 0x20 as the minimap leaves its model: the village's plan of
// sample_minimap::VillagePlan, its ground over the floor's square on both
// sides of the wall kMinimapFloorRgb, the land beyond the floor's edges
// kMinimapPastFloorRgb, the wall a kMinimapWallRgb line, the door and
// the platform in their colours) and "marker" (x, y in
// -2..2 at z 0.01).
// With walls the camera region is the box x in -50..kRegionBorderX, y in
// -50..50: its floor at z 0 and four walls from z -10 to 10 facing in, so
// that level segments cross its border; it is hidden from the draw (flag
// 0x20), as camera meshes are not scenery.
// The placement: a door "door.it3" (flag 0x10, frames 0-30, its leaf
// sliding kDoorSlidePerFrame along y a frame; a block 1 high, its top
// kDoorRgb, its sides kDoorSideRgb) at (10, 0, 0),
// a platform "platform.it3" (0x20 | 0x40 | 0x8000, frames 0-60) at
// (-10, 0, 0) whose top is a ground node, a lamp (below) and fog
// (mode 0x10, grey, 20 to 120). Asked for, a third object: a low platform,
// the platform's model placed at (0, -10, -0.6) with flags 0x40 | 0x1000
// (never faded), its top at 0.4 over x -2..2, y -12..-8, below the 0.76 step
// a character walks up.
// Asked for, a grid on the floor: a node "grid" of lines kGridLineWidth wide
// just over the floor (z kGridZ) along x and y at every odd coordinate from
// -49 to 49, so that a picture shows the floor as a floor and how far things
// stand.
// Asked for, fences: for each rectangle a hit mesh "CAfence<n>" of its four
// sides, upright from z 0 to kFenceHeight and hidden from the draw (flag
// 0x20), so that the characters stop at its edges and stay out of it.
// The lamp: one warm light of kLampRgb kLampHeight over (kLampX, kLampY),
// beside the door, reaching kLampRadius at kLampIntensity: what stands or
// glows under it is tinted warm, and even at the light itself no colour
// rises by more than a quarter of full light, so that nothing near it is
// washed out to white (light past full brightness is added over a
// character's or an effect's own colour).
// Every node is an ordinary unskinned mesh (render type 8, no texture)
// coloured by its vertices: the floor and region kFloorRgb, the wall
// kWallRgb, the marker kMarkerRgb, the door's leaf kDoorRgb, the
// platform's top kPlatformRgb, the grid kGridRgb, the rest white.
namespace sample_field {

constexpr uint32_t kFloorRgb = 0x406080;
constexpr uint32_t kWallRgb = 0x8080C0;
constexpr uint32_t kMarkerRgb = 0xE04020;
constexpr uint32_t kDoorRgb = 0x20A0E0;
constexpr uint32_t kDoorSideRgb = 0x1870A0;
constexpr uint32_t kPlatformRgb = 0xC0C020;
constexpr uint32_t kGridRgb = 0x6080A8;
constexpr uint32_t kMinimapFloorRgb = 0x4C8C48;
constexpr uint32_t kMinimapPastFloorRgb = 0x305C34;
constexpr uint32_t kMinimapWallRgb = 0xE0E8F0;
constexpr float kGridLineWidth = 0.08f;
constexpr float kGridZ = 0.005f;

constexpr uint32_t kDoorFlags = 0x10;
constexpr uint32_t kPlatformFlags = 0x20 | 0x40 | 0x8000;
constexpr float kDoorX = 10.0f;
constexpr float kDoorSlidePerFrame = 0.2f;
constexpr float kLampX = 10.0f;
constexpr float kLampY = -3.0f;
constexpr float kLampHeight = 2.0f;
constexpr float kLampRadius = 6.0f;
constexpr float kLampIntensity = 0.25f;
constexpr uint32_t kLampRgb = 0xFF8040;
constexpr float kPlatformX = -10.0f;
constexpr uint32_t kLowPlatformFlags = 0x40 | 0x1000;
constexpr float kLowPlatformY = -10.0f;
constexpr float kLowPlatformTop = 0.4f;
constexpr float kRegionBorderX = 4.25f;
constexpr float kFenceHeight = 2.0f;
constexpr uint32_t kHiddenNode = 0x20;
constexpr const char* kMapName = "map/test/test.it3";
constexpr const char* kPlacementName = "ops/test.op2";

// A rectangle of the floor, x0 < x1 and y0 < y1.
struct stFence {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

struct stOptions {
    std::string mapNode = "MAP150"; // empty: none
    int extraHitMeshes = 0;
    int32_t cameraRegionGroup = 0; // the number the camera region carries
    bool lowPlatform = false;      // the low platform as the third object
    bool cameraRegionWalls = false;
    // The wall drawn as the map's fogged kind (render type 30) in 20 strips
    // along y, so that the fog of its vertices follows the distance.
    bool foggedWall = false;
    bool floorGrid = false;
    std::vector<stFence> fences;
};

It3Writer MapModel(const stOptions& options = {});
Op2Desc Placement(const stOptions& options = {});
// Every file of the field: (path under the data root, bytes).
std::vector<std::pair<std::string, std::string>> Files(const stOptions& options = {});
// Writes every file of the field under "data/" of the working directory,
// makes that the data root of the started global object and loads the map
// and its placement into the field's map. False when a load failed (the
// loads log why); the caller releases the map.
bool Load(CGlobal& g, const stOptions& options = {});

} // namespace sample_field
