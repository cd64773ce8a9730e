#include "support/sample_landmarks.h"

#include "support/room_writer.h"
#include "support/sample_fishing.h"
#include "support/sample_quests.h"

namespace sample_landmarks {

namespace {

// Every node is an ordinary unskinned mesh coloured by its vertices.
constexpr int32_t kRenderType = 8;
// The screen's letters, five rows of four cells each, top row first.
constexpr const char* kLetters[2][5] = {
    {"X..X", "X..X", "XXXX", "X..X", "X..X"},
    {".XX.", "X..X", "X..X", "X.X.", ".X.X"},
};
constexpr float kCell = 0.1f;
// The pond's water in the space of the angler's place: from just right of
// it to the wall, kWaterHalf up and down.
constexpr float kWaterLeft = 0.6f;
constexpr float kWaterHalf = 2.8f;
constexpr float kWall = 20.0f - sample_fishing::kAnglerX;

uint32_t Shade(uint32_t rgb, int percent)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= ((rgb >> shift & 0xFF) * static_cast<uint32_t>(percent) / 100) << shift;
    }
    return out;
}

room::stNode Node(const std::string& name, uint32_t rgb)
{
    room::stNode node;
    node.name = name;
    node.renderType = kRenderType;
    node.colour = rgb;
    return node;
}

// A box without its bottom, [x0, x1] x [y0, y1] x [z0, z1], as three nodes
// `name` + "_top", "_front" (the faces along y) and "_side" (along x),
// shaded so that its edges show: the top in `rgb`, the others darker.
void AddBox(std::vector<room::stNode>& nodes, const std::string& name, uint32_t rgb,
            const CVector& lo, const CVector& hi)
{
    room::stNode top = Node(name + "_top", rgb);
    room::AddQuad(top.corners, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z},
                  {lo.x, hi.y, hi.z}, {0, 0, 1});
    room::stNode front = Node(name + "_front", Shade(rgb, 80));
    for (const float y : {lo.y, hi.y}) {
        room::AddQuad(front.corners, {lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z},
                      {lo.x, y, hi.z}, {0, y == lo.y ? -1.0f : 1.0f, 0});
    }
    room::stNode side = Node(name + "_side", Shade(rgb, 65));
    for (const float x : {lo.x, hi.x}) {
        room::AddQuad(side.corners, {x, lo.y, lo.z}, {x, hi.y, lo.z}, {x, hi.y, hi.z},
                      {x, lo.y, hi.z}, {x == lo.x ? -1.0f : 1.0f, 0, 0});
    }
    nodes.push_back(top);
    nodes.push_back(front);
    nodes.push_back(side);
}

// A flat rectangle facing down the field (-y) in the plane y, over
// [x0, x1] x [z0, z1].
void AddPanel(room::stNode& node, float y, float x0, float x1, float z0, float z1)
{
    room::AddQuad(node.corners, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, -1, 0});
}

// A flat rectangle facing up, [x0, x1] x [y0, y1] at height z.
void AddFloorPatch(room::stNode& node, float z, float x0, float x1, float y0, float y1)
{
    room::AddQuad(node.corners, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {0, 0, 1});
}

std::string Bytes(const std::vector<room::stNode>& nodes)
{
    const It3Writer writer = room::Write(nodes, stRoomOptions{});
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

// The kiosk, its front at y 0 of its own space, centred on x 0.
std::string TerminalModel()
{
    std::vector<room::stNode> nodes;
    AddBox(nodes, "body", kBodyRgb, {-0.6f, 0.0f, 0.0f}, {0.6f, 0.8f, 1.0f});
    AddBox(nodes, "monitor", kBodyRgb, {-0.7f, 0.2f, 1.0f}, {0.7f, 0.6f, 2.2f});
    AddBox(nodes, "beacon", kBeaconRgb, {-0.1f, 0.3f, 2.2f}, {0.1f, 0.5f, 2.4f});
    room::stNode screen = Node("screen", kScreenRgb);
    AddPanel(screen, 0.19f, -0.55f, 0.55f, 1.15f, 2.05f);
    nodes.push_back(screen);
    room::stNode ink = Node("letters", kScreenInkRgb);
    constexpr float kLeft = -0.45f;
    constexpr float kTop = 1.85f;
    for (int letter = 0; letter < 2; ++letter) {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 4; ++column) {
                if (kLetters[letter][row][column] != 'X') {
                    continue;
                }
                const float x = kLeft + kCell * static_cast<float>(5 * letter + column);
                const float z = kTop - kCell * static_cast<float>(row);
                AddPanel(ink, 0.18f, x, x + kCell, z - kCell, z);
            }
        }
    }
    nodes.push_back(ink);
    return Bytes(nodes);
}

// The pond, in the space of the angler's place: the water from just right
// of it to the wall, its rim, and the post on the rim's upper corner by the
// wall, clear of the way along the wall and of the angler's place.
std::string PondModel()
{
    std::vector<room::stNode> nodes;
    room::stNode water = Node("water", kWaterRgb);
    AddFloorPatch(water, kWaterHeight, kWaterLeft, kWall, -kWaterHalf, kWaterHalf);
    nodes.push_back(water);
    room::stNode ripples = Node("ripples", Shade(kWaterRgb, 160));
    AddFloorPatch(ripples, 0.06f, 1.2f, 1.8f, -0.45f, -0.4f);
    AddFloorPatch(ripples, 0.06f, 1.0f, 1.5f, 0.6f, 0.65f);
    AddFloorPatch(ripples, 0.06f, 0.9f, 1.6f, -1.9f, -1.85f);
    AddFloorPatch(ripples, 0.06f, 1.1f, 1.7f, 1.7f, 1.75f);
    nodes.push_back(ripples);
    AddBox(nodes, "rim_left", kShoreRgb, {0.4f, -3.0f, 0.0f}, {0.6f, 3.0f, 0.15f});
    AddBox(nodes, "rim_up", kShoreRgb, {0.6f, 2.8f, 0.0f}, {kWall, 3.0f, 0.15f});
    AddBox(nodes, "rim_down", kShoreRgb, {0.6f, -3.0f, 0.0f}, {kWall, -2.8f, 0.15f});
    AddBox(nodes, "post", kPostRgb, {1.15f, 3.15f, 0.0f}, {1.25f, 3.25f, 0.9f});
    AddBox(nodes, "board", kPostRgb, {0.75f, 3.1f, 0.9f}, {1.65f, 3.2f, 1.4f});
    room::stNode fish = Node("fish", kFishRgb);
    AddPanel(fish, 3.09f, 0.95f, 1.35f, 1.05f, 1.25f);
    AddPanel(fish, 3.09f, 1.4f, 1.5f, 1.0f, 1.3f);
    nodes.push_back(fish);
    return Bytes(nodes);
}

} // namespace

sample_field::stFence PondFence()
{
    using sample_fishing::kAnglerX;
    using sample_fishing::kAnglerY;
    return {kAnglerX + kWaterLeft, kAnglerY - kWaterHalf, kAnglerX + kWall, kAnglerY + kWaterHalf};
}

std::vector<Op2ObjectDesc> Objects()
{
    Op2ObjectDesc terminal;
    terminal.name = kTerminalModel;
    terminal.pos[0] = sample_quests::kTerminalX;
    terminal.pos[1] = sample_quests::kTerminalY + kKioskGap;
    Op2ObjectDesc pond;
    pond.name = kPondModel;
    pond.pos[0] = sample_fishing::kAnglerX;
    pond.pos[1] = sample_fishing::kAnglerY;
    return {terminal, pond};
}

std::vector<std::pair<std::string, std::string>> Files()
{
    return {
        {std::string("map/objects/") + kTerminalModel, TerminalModel()},
        {std::string("map/objects/") + kPondModel, PondModel()},
    };
}

} // namespace sample_landmarks
