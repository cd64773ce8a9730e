#include "support/sample_field.h"

#include "support/room_writer.h"

namespace sample_field {
namespace {

constexpr uint32_t kGround = 0x4000000;
constexpr uint32_t kSpecial = 0x4;

room::stNode Square(const std::string& name, uint32_t flags, int32_t group, float half, float z)
{
    room::stNode node;
    node.name = name;
    node.flags = flags;
    node.group = group;
    room::AddQuad(node.corners, {-half, -half, z}, {half, -half, z}, {half, half, z},
                  {-half, half, z}, {0, 0, 1});
    return node;
}

std::string Bytes(const It3Writer& writer)
{
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

It3Writer ObjectModel(const std::string& part, uint32_t flags)
{
    return room::Write({Square(part, flags, 0, 2.0f, 1.0f)}, stRoomOptions{});
}

} // namespace

It3Writer MapModel(const stOptions& options)
{
    std::vector<room::stNode> nodes;
    nodes.push_back(Square("CAfloor", kGround | kSpecial, 0, 50.0f, 0.0f));
    room::stNode wall;
    wall.name = "CAwall";
    wall.flags = kSpecial;
    room::AddQuad(wall.corners, {20, -50, 0}, {20, 50, 0}, {20, 50, 20}, {20, -50, 20},
                  {-1, 0, 0});
    nodes.push_back(wall);
    for (int i = 0; i < options.extraHitMeshes; ++i) {
        nodes.push_back(Square("CAextra" + std::to_string(i), kSpecial, 0, 1.0f, 5.0f + i));
    }
    nodes.push_back(Square("CSregion", kSpecial, options.cameraRegionGroup, 50.0f, 0.0f));
    if (!options.mapNode.empty()) {
        nodes.push_back(Square(options.mapNode, 0, 0, 50.0f, 0.0f));
    }
    nodes.push_back(Square("marker", 0, 0, 2.0f, 0.01f));
    return room::Write(nodes, stRoomOptions{});
}

Op2Desc Placement()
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
    desc.objects = {door, platform};
    desc.lights = {MakeLight(0, 0, 5, 255, 128, 64, 1.0f, 50.0f)};
    desc.mode = 0x10;
    desc.fogColor = 0xFF808080u;
    desc.fogStart = 20.0f;
    desc.fogEnd = 120.0f;
    return desc;
}

std::vector<std::pair<std::string, std::string>> Files(const stOptions& options)
{
    return {
        {kMapName, Bytes(MapModel(options))},
        {kPlacementName, WriteOp2(Placement())},
        {"map/objects/door.it3", Bytes(ObjectModel("leaf", 0))},
        {"map/objects/platform.it3", Bytes(ObjectModel("top", kGround | kSpecial))},
    };
}

} // namespace sample_field
