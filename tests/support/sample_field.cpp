/*
 * Builds a small test map out of quads and gets it loaded by the game's own loaders. MapModel and
 * Placement describe the map and what stands on it, Files turns these and the object models into
 * bytes, and Load writes them to disk before pointing the game at them. The models and the
 * placement meet only through file names and shared constants, so a changed name, height or frame
 * count has to be changed on both sides.
 */
#include "support/sample_field.h"

#include <filesystem>
#include <fstream>

#include "game/main/cglobal.h"

#include "support/motion_file_writer.h"
#include "support/room_writer.h"
#include "support/sample_minimap.h"

namespace sample_field {
namespace {

// Carried by the map's floor and the platform's top, each time together with kSpecial.
constexpr uint32_t kGround = 0x4000000;
// Carried by the floor, wall, extra meshes, fences, camera region and platform top; the marker,
// grid, minimap node and door leaf go without it.
constexpr uint32_t kSpecial = 0x4;
// Every node is an ordinary unskinned mesh.
constexpr int32_t kRenderType = 8;
// The height of an object model's square above the object's place.
constexpr float kObjectTop = 1.0f;
constexpr int32_t kFoggedRenderType = 30;
// Over the wall's length of 100 this makes strips 5 long, giving vertices at 21 places along y
// instead of 2.
constexpr int kFoggedWallStrips = 20;

// A level square centred on the node's origin, its corners counter-clockwise seen from above to
// agree with the upward normal.
room::stNode Square(const std::string& name, uint32_t flags, float half, float z,
                    uint32_t colour = 0xFFFFFF)
{
    room::stNode node;
    node.name = name;
    node.flags = flags;
    node.renderType = kRenderType;
    node.colour = colour;
    room::AddQuad(node.corners, {-half, -half, z}, {half, -half, z}, {half, half, z},
                  {-half, half, z}, {0, 0, 1});
    return node;
}

std::string Bytes(const It3Writer& writer)
{
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

It3Writer ObjectModel(const std::string& part, uint32_t flags, uint32_t colour)
{
    return room::Write({Square(part, flags, 2.0f, kObjectTop, colour)}, stRoomOptions{});
}

// The camera region as a box: floor and four walls facing in.
room::stNode WalledRegion()
{
    // The walls reach below and above the floor at z 0, so a level segment at floor height meets
    // them in mid-wall, not at an edge.
    constexpr float kLow = -10.0f;
    constexpr float kHigh = 10.0f;
    constexpr float x0 = -50.0f;
    // The box ends at x 4.25, short of the floor's edge at 50; the region without walls covers the
    // whole floor.
    constexpr float x1 = kRegionBorderX;
    constexpr float y0 = -50.0f;
    constexpr float y1 = 50.0f;
    room::stNode node;
    node.name = "CSregion";
    node.flags = kSpecial | kHiddenNode;
    node.renderType = kRenderType;
    node.colour = kFloorRgb;
    room::AddQuad(node.corners, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {0, 0, 1});
    room::AddQuad(node.corners, {x1, y0, kLow}, {x1, y1, kLow}, {x1, y1, kHigh}, {x1, y0, kHigh},
                  {-1, 0, 0});
    room::AddQuad(node.corners, {x0, y0, kLow}, {x0, y1, kLow}, {x0, y1, kHigh}, {x0, y0, kHigh},
                  {1, 0, 0});
    room::AddQuad(node.corners, {x0, y1, kLow}, {x1, y1, kLow}, {x1, y1, kHigh}, {x0, y1, kHigh},
                  {0, -1, 0});
    room::AddQuad(node.corners, {x0, y0, kLow}, {x1, y0, kLow}, {x1, y0, kHigh}, {x0, y0, kHigh},
                  {0, 1, 0});
    return node;
}

// The four sides of `fence`, each facing out, as an unseen hit mesh.
room::stNode Fence(const std::string& name, const stFence& fence)
{
    room::stNode node;
    node.name = name;
    node.flags = kSpecial | kHiddenNode;
    node.renderType = kRenderType;
    // Raises a quad from the floor edge a to b. The calls below go round counter-clockwise seen
    // from above, which keeps each quad's winding in step with its outward facing.
    const auto side = [&node](const CVector& a, const CVector& b, const CVector& facing) {
        room::AddQuad(node.corners, {a.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {b.x, b.y, kFenceHeight},
                      {a.x, a.y, kFenceHeight}, facing);
    };
    // The names bind in stFence's field order. All four are floats, so reordering the fields would
    // still compile and swap the edges.
    const auto [x0, y0, x1, y1] = fence;
    side({x0, y0, 0}, {x1, y0, 0}, {0, -1, 0});
    side({x1, y0, 0}, {x1, y1, 0}, {1, 0, 0});
    side({x1, y1, 0}, {x0, y1, 0}, {0, 1, 0});
    side({x0, y1, 0}, {x0, y0, 0}, {-1, 0, 0});
    return node;
}

// Lines along x and y at every odd coordinate of the floor.
room::stNode FloorGrid()
{
    constexpr float kHalf = kGridLineWidth / 2.0f;
    room::stNode node;
    node.name = "grid";
    node.renderType = kRenderType;
    node.colour = kGridRgb;
    // Gives 50 lines each way. kGridZ lies between the floor at 0 and the marker at 0.01, so the
    // three do not share a plane.
    for (int line = -49; line <= 49; line += 2) {
        const auto at = static_cast<float>(line);
        room::AddQuad(node.corners, {at - kHalf, -50, kGridZ}, {at + kHalf, -50, kGridZ},
                      {at + kHalf, 50, kGridZ}, {at - kHalf, 50, kGridZ}, {0, 0, 1});
        room::AddQuad(node.corners, {-50, at - kHalf, kGridZ}, {50, at - kHalf, kGridZ},
                      {50, at + kHalf, kGridZ}, {-50, at + kHalf, kGridZ}, {0, 0, 1});
    }
    return node;
}

// The minimap's picture of the field, seen from above: the village's plan,
// drawn in its order with no depth test, so each later quad lies over the
// earlier ones.
room::stNode MinimapNode(const std::string& name)
{
    room::stNode node;
    node.name = name;
    node.flags = kHiddenNode;
    node.renderType = kRenderType;
    for (const sample_minimap::stPatch& p : sample_minimap::VillagePlan()) {
        room::AddQuad(node.corners, {p.x0, p.y0, 0}, {p.x1, p.y0, 0}, {p.x1, p.y1, 0},
                      {p.x0, p.y1, 0}, {0, 0, 1});
        // resize fills only the corners just added, so earlier patches keep their colours. It has
        // to follow each AddQuad directly.
        node.cornerColours.resize(node.corners.size(), p.rgb);
    }
    return node;
}

// The door's leaf: a block of the door's square, from the floor up to the
// objects' top, where the characters bump it. Its sides (kDoorSideRgb) show
// it standing on the floor, so the figures it hides behind it read as
// standing behind a block, not under a mat drawn over them.
room::stNode DoorLeaf()
{
    constexpr float kHalf = 2.0f;
    room::stNode node = Square("leaf", 0, kHalf, kObjectTop, kDoorRgb);
    // The top's corners need their colour before any side is added; otherwise the first side's
    // resize would fill them with kDoorSideRgb as well.
    node.cornerColours.assign(node.corners.size(), kDoorRgb);
    const auto side = [&node](const CVector& a, const CVector& b, const CVector& facing) {
        room::AddQuad(node.corners, {a.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {b.x, b.y, kObjectTop},
                      {a.x, a.y, kObjectTop}, facing);
        node.cornerColours.resize(node.corners.size(), kDoorSideRgb);
    };
    side({-kHalf, -kHalf, 0}, {kHalf, -kHalf, 0}, {0, -1, 0});
    side({kHalf, -kHalf, 0}, {kHalf, kHalf, 0}, {1, 0, 0});
    side({kHalf, kHalf, 0}, {-kHalf, kHalf, 0}, {0, 1, 0});
    side({-kHalf, kHalf, 0}, {-kHalf, -kHalf, 0}, {-1, 0, 0});
    return node;
}

// The door's leaf slides kDoorSlidePerFrame along y a frame, frames 0-30.
It3Writer DoorModel()
{
    It3Writer writer = room::Write({DoorLeaf()}, stRoomOptions{});
    // 31 matrices cover frames 0 to 30, matching the door's endFrame in Placement.
    WriteMatrixFrames(writer, "MANI", TranslationFrames(31, 0.0f, kDoorSlidePerFrame, 0.0f));
    return writer;
}

} // namespace

It3Writer MapModel(const stOptions& options)
{
    std::vector<room::stNode> nodes;
    nodes.push_back(Square("CAfloor", kGround | kSpecial, 50.0f, 0.0f, kFloorRgb));
    room::stNode wall;
    wall.name = "CAwall";
    wall.flags = kSpecial;
    wall.renderType = options.foggedWall ? kFoggedRenderType : kRenderType;
    wall.colour = kWallRgb;
    // Plain or fogged, the wall stays one node covering the same plane; only the number of quads
    // in it changes.
    const int strips = options.foggedWall ? kFoggedWallStrips : 1;
    const float strip = 100.0f / static_cast<float>(strips);
    for (int i = 0; i < strips; ++i) {
        const float y0 = -50.0f + strip * static_cast<float>(i);
        // The last strip ends at exactly 50, so rounding in the strip width cannot leave the wall
        // short.
        const float y1 = i + 1 == strips ? 50.0f : y0 + strip;
        room::AddQuad(wall.corners, {20, y0, 0}, {20, y1, 0}, {20, y1, 20}, {20, y0, 20},
                      {-1, 0, 0});
    }
    nodes.push_back(wall);
    for (int i = 0; i < options.extraHitMeshes; ++i) {
        // The extra squares are stacked over the origin at z 5, 6, 7 and so on, so no two
        // coincide.
        nodes.push_back(
            Square("CAextra" + std::to_string(i), kSpecial, 1.0f, 5.0f + static_cast<float>(i)));
    }
    for (size_t i = 0; i < options.fences.size(); ++i) {
        nodes.push_back(Fence("CAfence" + std::to_string(i), options.fences[i]));
    }
    room::stNode region = options.cameraRegionWalls
                              ? WalledRegion()
                              : Square("CSregion", kSpecial, 50.0f, 0.0f, kFloorRgb);
    // The number is set after the choice, so it applies to both kinds of region.
    region.group = options.cameraRegionGroup;
    nodes.push_back(region);
    if (!options.mapNode.empty()) {
        nodes.push_back(MinimapNode(options.mapNode));
    }
    if (options.floorGrid) {
        nodes.push_back(FloorGrid());
    }
    nodes.push_back(Square("marker", 0, 2.0f, 0.01f, kMarkerRgb));
    return room::Write(nodes, stRoomOptions{});
}

Op2Desc Placement(const stOptions& options)
{
    Op2Desc desc;
    Op2ObjectDesc door;
    door.name = "door.it3";
    door.pos[0] = kDoorX;
    door.flags = kDoorFlags;
    door.endFrame = 30;
    Op2ObjectDesc platform;
    platform.name = "platform.it3";
    platform.pos[0] = kPlatformX;
    platform.flags = kPlatformFlags;
    platform.endFrame = 60;
    // The door is object 0 and the platform object 1; the optional low platform is appended, so
    // these indices hold with or without it.
    desc.objects = {door, platform};
    if (options.lowPlatform) {
        Op2ObjectDesc low;
        low.name = "platform.it3";
        low.pos[1] = kLowPlatformY;
        // The model's square lies kObjectTop above its origin, so a top at 0.4 needs the object
        // placed at -0.6.
        low.pos[2] = kLowPlatformTop - kObjectTop;
        low.flags = kLowPlatformFlags;
        desc.objects.push_back(low);
    }
    // The casts cut 0xFF8040 into its bytes: red 255, green 128, blue 64.
    desc.lights = {MakeLight(kLampX, kLampY, kLampHeight, static_cast<uint8_t>(kLampRgb >> 16),
                             static_cast<uint8_t>(kLampRgb >> 8), static_cast<uint8_t>(kLampRgb),
                             kLampIntensity, kLampRadius)};
    desc.mode = 0x10;
    desc.fogColor = 0xFF808080u;
    desc.fogStart = 20.0f;
    desc.fogEnd = 120.0f;
    return desc;
}

// The object files must keep the names Placement refers to. Both platforms use the one
// platform.it3.
std::vector<std::pair<std::string, std::string>> Files(const stOptions& options)
{
    return {
        {kMapName, Bytes(MapModel(options))},
        {kPlacementName, WriteOp2(Placement(options))},
        {"map/objects/door.it3", Bytes(DoorModel())},
        {"map/objects/platform.it3", Bytes(ObjectModel("top", kGround | kSpecial, kPlatformRgb))},
    };
}

bool Load(CGlobal& g, const stOptions& options)
{
    for (const auto& [relative, bytes] : Files(options)) {
        const std::filesystem::path path = "data/" + relative;
        // Directories that already exist are no error, so repeated loads in one working directory
        // just overwrite the files.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open as well as a failed write, since either leaves the stream in a
        // failed state. The global object has not been touched at this point, but files written
        // earlier stay on disk.
        if (!out) {
            return false;
        }
    }
    g.m_Window.SetDataRoot("./data/");
    g.m_Window.SetModelDir(".");
    // LoadMap is handed a writable pointer, so the constant name is copied into a string first.
    std::string name = kMapName;
    // The placement goes into the map's own m_OPS, so it is loaded second and skipped when the map
    // fails. Its path repeats kPlacementName and has to change with it.
    return g.LoadMap(&g.m_Map, name.data()) == 0 &&
           g.LoadOPS2(&g.m_Map.m_OPS, g.m_Window.MakeDataPath("ops/test.op2")) == 0;
}

} // namespace sample_field
