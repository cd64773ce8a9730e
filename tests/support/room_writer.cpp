/*
 * Builds collision rooms as lists of nodes and serialises them into model chunks. RoomNodes and
 * GridFloor fill nodes with triangle corners through AddQuad, which fixes the winding, and Write
 * turns each node into its info, mesh and optional tree chunks. Corners stay in node space
 * throughout; the placement goes into the node's matrix alone. The corner order carries the
 * facing, so the code that builds planes or trees has to keep to the same normal convention.
 */
#include "support/room_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "graphics/cvptree.h"
#include "support/it3_chunk_builders.h"

namespace room {

namespace {

// Ground nodes carry both bits; walls, posts and the grouped squares carry kSpecial alone.
constexpr uint32_t kSpecial = 0x4;
constexpr uint32_t kGround = 0x4000000;

// "INFO" with the translation in the matrix.
void InfoAt(It3Writer& writer, const std::string& name, uint32_t flags, int32_t group,
            const CVector& t)
{
    std::vector<uint8_t> p;
    It3Writer::PutName(p, name, 64);
    // The translation fills the fourth row, so the matrix is meant for row vectors; the rest is
    // the identity, which leaves node space unturned and unscaled.
    const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t.x, t.y, t.z, 1}};
    for (const auto& row : rows) {
        for (const float value : row) {
            It3Writer::PutFloat(p, value);
        }
    }
    It3Writer::Put32(p, flags);
    It3Writer::PutFloat(p, 0.0f);
    It3Writer::Put32(p, static_cast<uint32_t>(group));
    writer.Chunk("INFO", p);
}

// Corners that run counter-clockwise seen from above give a normal pointing down: (0,0,0),
// (1,0,0), (1,1,0) yield (0,0,-1). AddQuad and Prim both rely on this sign.
CVector StoredNormal(const CVector& a, const CVector& b, const CVector& c)
{
    // The collision parts' plane: (a - b) x (c - b).
    return VecCross(a - b, c - b);
}

stVPPrim Prim(const CVector& a, const CVector& b, const CVector& c)
{
    stVPPrim prim{};
    CVector n = StoredNormal(a, b, c);
    n.Normalize();
    prim.m_plane[0] = n.x;
    prim.m_plane[1] = n.y;
    prim.m_plane[2] = n.z;
    // Points p on the plane satisfy n.p + m_plane[3] = 0: a triangle facing up at z 2 stores 0, 0,
    // 1, -2.
    prim.m_plane[3] = -VecDot(n, a);
    const CVector* points[3] = {&a, &b, &c};
    float* targets[3] = {prim.m_v0, prim.m_v1, prim.m_v2};
    for (int32_t k = 0; k < 3; ++k) {
        const float xyz[3] = {points[k]->x, points[k]->y, points[k]->z};
        for (int32_t axis = 0; axis < 3; ++axis) {
            targets[k][axis] = xyz[axis];
            // The first corner seeds the box, as the zeroed fields would otherwise pull the origin
            // into it.
            prim.m_min[axis] = k == 0 ? xyz[axis] : std::min(prim.m_min[axis], xyz[axis]);
            prim.m_max[axis] = k == 0 ? xyz[axis] : std::max(prim.m_max[axis], xyz[axis]);
        }
    }
    return prim;
}

// A chain of `levels` inner nodes, each with an empty leaf beside it, down
// to one leaf holding every primitive; every box holds the whole node.
std::vector<uint8_t> DeepTree(const std::vector<CVector>& corners, int32_t levels)
{
    // Needs at least one whole triangle, since the bounds below start from prims[0]. Primitive
    // indices are 16 bits wide and the leaf's count is a signed 16-bit value, so the list has to
    // stay within 32,767 triangles.
    std::vector<stVPPrim> prims;
    std::vector<uint16_t> order;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        order.push_back(static_cast<uint16_t>(prims.size()));
        prims.push_back(Prim(corners[t], corners[t + 1], corners[t + 2]));
    }
    stVPNode all{};
    for (int32_t axis = 0; axis < 3; ++axis) {
        all.m_min[axis] = prims[0].m_min[axis];
        all.m_max[axis] = prims[0].m_max[axis];
        for (const stVPPrim& prim : prims) {
            all.m_min[axis] = std::min(all.m_min[axis], prim.m_min[axis]);
            all.m_max[axis] = std::max(all.m_max[axis], prim.m_max[axis]);
        }
    }
    std::vector<stVPNode> nodes;
    for (int32_t level = 0; level < levels; ++level) {
        // Level i puts its inner node at index 2i, the empty leaf at 2i + 1 and the next level at
        // 2i + 2. With 80 levels the last inner node is 158 and its second child, 160, is the full
        // leaf pushed after the loop. As all boxes are equal, a box test cannot cut the chain
        // short.
        stVPNode inner = all;
        const auto index = static_cast<uint16_t>(nodes.size());
        inner.m_child[0] = static_cast<uint16_t>(index + 1);
        inner.m_child[1] = static_cast<uint16_t>(index + 2);
        nodes.push_back(inner);
        nodes.push_back(all); // the empty leaf
    }
    stVPNode leaf = all;
    leaf.m_numPrim = static_cast<int16_t>(prims.size());
    nodes.push_back(leaf);
    return it3chunk::BoxTreeRecords(prims, nodes, order);
}

// The tree builder's normal is (b - a) x (c - a); give it the corners in
// the order that keeps the parts' facing.
std::vector<CVector> TreeOrder(const std::vector<CVector>& corners)
{
    std::vector<CVector> out;
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        // Swapping the first two corners makes the builder compute (a - b) x (c - b), the same
        // value as StoredNormal.
        out.insert(out.end(), {corners[t + 1], corners[t], corners[t + 2]});
    }
    return out;
}

std::vector<CVertex> MeshVertices(const stNode& node)
{
    const std::vector<CVector>& corners = node.corners;
    std::vector<CVertex> vertices(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        // A colour list shorter than the corners is allowed: the remaining corners take the node's
        // own colour.
        const uint32_t colour = i < node.cornerColours.size() ? node.cornerColours[i] : node.colour;
        const auto channel = [colour](int32_t shift) {
            return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
        };
        vertices[i].m_pos.Set4(corners[i].x, corners[i].y, corners[i].z, 1.0f);
        vertices[i].m_normal.Set4(0.0f, 0.0f, 1.0f, 0.0f);
        // The colour is 0xRRGGBB, so the shifts 16, 8 and 0 pick red, green and blue: 0xFF0000
        // becomes 1, 0, 0.
        vertices[i].m_color.Set4(channel(16), channel(8), channel(0), 1.0f);
    }
    return vertices;
}

stNode Node(const std::string& name, uint32_t flags, int32_t group, const CVector& translation)
{
    stNode node;
    node.name = name;
    node.flags = flags;
    node.group = group;
    node.translation = translation;
    return node;
}

// A vertical quad in the plane x = 0 (node space), facing along x.
stNode Panel(const std::string& name, const CVector& at, float y0, float y1, float z1,
             float facing)
{
    stNode node = Node(name, kSpecial, 0, at);
    // Only the sign of `facing` matters, as AddQuad looks at the sign of the dot product.
    AddQuad(node.corners, {0, y0, 0}, {0, y1, 0}, {0, y1, z1}, {0, y0, z1}, {facing, 0, 0});
    return node;
}

// A horizontal square of half size h at height z (node space), facing up.
stNode Square(const std::string& name, uint32_t flags, int32_t group, const CVector& at, float h,
              float z)
{
    stNode node = Node(name, flags, group, at);
    AddQuad(node.corners, {-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}, {0, 0, 1});
    return node;
}

} // namespace

void AddQuad(std::vector<CVector>& corners, const CVector& a, const CVector& b, const CVector& c,
             const CVector& d, const CVector& facing)
{
    // The quad is split along the diagonal a-c and each half is tested by itself, so the caller
    // may give the corners in either direction round the quad. A half whose normal is at right
    // angles to `facing` takes the reversed order. New corners are appended after those already
    // there.
    for (const auto& tri : {std::array<CVector, 3>{a, b, c}, std::array<CVector, 3>{a, c, d}}) {
        if (VecDot(StoredNormal(tri[0], tri[1], tri[2]), facing) > 0.0f) {
            corners.insert(corners.end(), {tri[0], tri[1], tri[2]});
        } else {
            corners.insert(corners.end(), {tri[2], tri[1], tri[0]});
        }
    }
}

// The cells option only changes names here; the table those prefixes refer to comes from Write, so
// both calls should get the same options.
std::vector<stNode> RoomNodes(const stRoomOptions& options)
{
    const std::string cell1 = options.cells ? "CDL01-" : "";
    const std::string cell3 = options.cells ? "CDL03-" : "";
    return {
        Square("floor", kGround | kSpecial, 0, {0, 0, 0}, 50.0f, 0.0f),
        Panel("wall", {kWallX, 0, 0}, -50.0f, 50.0f, 20.0f, -1.0f),
        Square("step", kGround | kSpecial, 0, {0, -20, 0}, 5.0f, kStepTop),
        Square("g80000", kSpecial, 80000, {-30, -30, 0}, 2.0f, 0.5f),
        Square("g80001", kSpecial, 80001, {-30, -30, 0}, 2.0f, 1.0f),
        Square("g50010", kSpecial, 50010, {-30, -30, 0}, 2.0f, 1.5f),
        Panel(cell1 + "CApost", {kPostX, 20, 0}, -5.0f, 5.0f, 10.0f, 1.0f),
        Panel(cell3 + "pillar", {kPillarX, 0, 0}, -5.0f, 5.0f, 10.0f, 1.0f),
    };
}

std::vector<stNode> GridFloor(int32_t triangles, float cell)
{
    constexpr int32_t kPerNode = 2000;
    int32_t side = 1;
    // Finds the smallest square grid that holds the triangles at two a square: 5,000 triangles
    // need a side of 50, and 5,001 a side of 51, whose last rows are then left partly or wholly
    // empty.
    while (2 * side * side < triangles) {
        ++side;
    }
    const float half = static_cast<float>(side) * cell * 0.5f;
    std::vector<stNode> nodes;
    // Each step adds a whole square, so an odd count is rounded up: 5 triangles become 6. A count
    // of zero or less gives an empty list.
    for (int32_t k = 0; 2 * k < triangles; ++k) {
        // A new node starts every 1,000 squares, so 5,000 triangles make three nodes, the last
        // with 1,000. Since k is 0 on the first pass, nodes.back() below always has a node to
        // refer to.
        if (2 * k % kPerNode == 0) {
            char name[16];
            std::snprintf(name, sizeof(name), "floor%02d", static_cast<int>(nodes.size()));
            nodes.push_back(Node(name, kGround | kSpecial, 0, {0, 0, 0}));
        }
        const float x = -half + static_cast<float>(k % side) * cell;
        const float y = -half + static_cast<float>(k / side) * cell;
        // A little relief so that the planes differ.
        const float z = static_cast<float>((k * 7) % 5) * 0.01f;
        // Each square is level, so the planes differ in height and not in tilt: along a row z runs
        // 0, 0.02, 0.04, 0.01, 0.03 and repeats.
        AddQuad(nodes.back().corners, {x, y, z}, {x + cell, y, z}, {x + cell, y + cell, z},
                {x, y + cell, z}, {0, 0, 1});
    }
    return nodes;
}

It3Writer Write(const std::vector<stNode>& nodes, const stRoomOptions& options)
{
    It3Writer writer;
    InfoAt(writer, "room", 0, 0, {0, 0, 0});
    std::vector<std::string> names;
    for (const stNode& node : nodes) {
        names.push_back(node.name);
    }
    // The root lists its children by name before their chunks, which follow below in the same
    // order.
    writer.Children(names);
    if (options.cells) {
        it3chunk::stCellTable table{};
        table.visible[0] = {0, 1};
        table.box[0][0].Set3(-1000.0f, -1000.0f, -1000.0f);
        table.box[0][1].Set3(1000.0f, 1000.0f, 1000.0f);
        writer.Chunk("CDLO", it3chunk::CellTable(table));
    }
    for (const stNode& node : nodes) {
        InfoAt(writer, node.name, node.flags, node.group, node.translation);
        if (node.renderType >= 0) {
            writer.Chunk("RTYP", it3chunk::RenderType(static_cast<uint8_t>(node.renderType)));
        }
        // Corners are not shared between triangles, so the indices simply count up, three to a
        // triangle.
        std::vector<uint32_t> indices(node.corners.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            indices[i] = static_cast<uint32_t>(i);
        }
        writer.Mesh("VPA2", MeshVertices(node), indices);
        // Matches the exact name, so the "floor00" nodes of GridFloor never get the chain. It
        // applies without boxTree too, and when both options are set the floor carries the chain
        // in place of the ordinary tree.
        if (options.deepTree && node.name == "floor") {
            writer.Chunk("ATRE", DeepTree(node.corners, kDeepLevels));
        } else if (options.boxTree) {
            // DeepTree takes the corners as they are because Prim uses the stored normal; this
            // builder needs them reordered to end up with the same facing.
            writer.Chunk("ATRE", it3chunk::BoxTree(TreeOrder(node.corners), 2));
        }
    }
    return writer;
}

} // namespace room
