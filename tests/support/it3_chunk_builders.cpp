/*
 * Lays out chunk payloads byte by byte for tests to wrap with a tag and size. Functions that take
 * a tag pick the field order, the table lengths and raw or packed storage from it, so one set of
 * inputs yields several forms of a chunk. BoxTree computes planes and bounds, lets BuildNode split
 * the primitives recursively, and hands the result to BoxTreeRecords, which also accepts hand-made
 * records. StripVertices works a level higher and answers vertices instead of bytes.
 */
#include "support/it3_chunk_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "support/it3_writer.h"

namespace it3chunk {

namespace {

constexpr int32_t kNameField = 64;
constexpr int32_t kLinkEntries = 68;

void PutVector(std::vector<uint8_t>& out, const CVector& v)
{
    It3Writer::PutFloat(out, v.x);
    It3Writer::PutFloat(out, v.y);
    It3Writer::PutFloat(out, v.z);
    It3Writer::PutFloat(out, v.w);
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Answers exactly `entries` fields of 64 bytes: missing names become empty ones, and names past
// `entries` are dropped.
std::vector<uint8_t> NameTable(const std::vector<std::string>& names, size_t entries)
{
    std::vector<uint8_t> table;
    for (size_t i = 0; i < entries; ++i) {
        It3Writer::PutName(table, i < names.size() ? names[i] : "", kNameField);
    }
    return table;
}

// Appends the tree's node for primitives order[first, first + count) and
// answers its index.
int32_t BuildNode(const std::vector<stVPPrim>& prims, std::vector<uint16_t>& order, int32_t first,
                  int32_t count, int32_t perLeaf, std::vector<stVPNode>& nodes)
{
    stVPNode node{};
    // The box starts inside out, so the first primitive replaces both bounds on each axis.
    for (int32_t a = 0; a < 3; ++a) {
        node.m_min[a] = 1e30f;
        node.m_max[a] = -1e30f;
    }
    for (int32_t i = first; i < first + count; ++i) {
        for (int32_t a = 0; a < 3; ++a) {
            node.m_min[a] = std::min(node.m_min[a], prims[order[i]].m_min[a]);
            node.m_max[a] = std::max(node.m_max[a], prims[order[i]].m_max[a]);
        }
    }
    // The node is stored before its children, which puts the root at index 0. It is reached by
    // index from here on, because the push_back calls in the recursion can move the vector's
    // storage and would leave a reference dangling.
    const auto at = static_cast<int32_t>(nodes.size());
    nodes.push_back(node);
    // A leaf names a run of `order`, not of `prims`: m_first is the position where its run of
    // m_numPrim entries begins.
    if (count <= perLeaf) {
        nodes[at].m_numPrim = static_cast<int16_t>(count);
        nodes[at].m_first = static_cast<uint16_t>(first);
        return at;
    }
    // The comparison is strict, so equal extents keep the lower axis; a cube splits on axis 0.
    int32_t axis = 0;
    for (int32_t a = 1; a < 3; ++a) {
        if (node.m_max[a] - node.m_min[a] > node.m_max[axis] - node.m_min[axis]) {
            axis = a;
        }
    }
    // This is twice the centre, which sorts the same way as the centre without a division.
    const auto centre = [&](uint16_t p) { return prims[p].m_min[axis] + prims[p].m_max[axis]; };
    // Only this node's own range is reordered, so runs already given to leaves elsewhere in the
    // tree stay as they were.
    std::sort(order.begin() + first, order.begin() + first + count,
              [&](uint16_t l, uint16_t r) { return centre(l) < centre(r); });
    // With perLeaf 2, five primitives split into 2 and 3, and the 3 into 1 and 2. The nodes are
    // then 0 root, 1 left leaf, 2 right inner node, 3 and 4 its leaves. A split needs count of at
    // least 2, so neither half is empty.
    const int32_t half = count / 2;
    const int32_t left = BuildNode(prims, order, first, half, perLeaf, nodes);
    const int32_t right = BuildNode(prims, order, first + half, count - half, perLeaf, nodes);
    nodes[at].m_child[0] = static_cast<uint16_t>(left);
    nodes[at].m_child[1] = static_cast<uint16_t>(right);
    return at;
}

} // namespace

std::vector<uint8_t> Light(const char* tag, const CVector& color, uint8_t type,
                           const float (&params)[5])
{
    const std::string t = tag;
    std::vector<uint8_t> p;
    PutVector(p, color);
    p.push_back(type);
    // "LIGT" stores no params, "LIG2" only the first, and any other tag gets all five.
    const int32_t count = t == "LIGT" ? 0 : t == "LIG2" ? 1 : 5;
    for (int32_t i = 0; i < count; ++i) {
        It3Writer::PutFloat(p, params[i]);
    }
    return p;
}

std::vector<uint8_t> Box(const CVector& lo, const CVector& hi, const CVector& sphere)
{
    std::vector<uint8_t> p;
    PutVector(p, lo);
    PutVector(p, hi);
    PutVector(p, sphere);
    return p;
}

std::vector<uint8_t> IkLimits(const CVector& lower, const CVector& upper)
{
    std::vector<uint8_t> p;
    PutVector(p, lower);
    PutVector(p, upper);
    return p;
}

std::vector<uint8_t> Camera(const uint8_t (&bytes)[5])
{
    return {bytes, bytes + 5};
}

// The payload is 16 bytes, with the type in the first byte and zeros after it.
std::vector<uint8_t> RenderType(uint8_t type)
{
    std::vector<uint8_t> p(16, 0);
    p[0] = type;
    return p;
}

std::vector<uint8_t> Materials(const std::vector<CMaterial>& materials, bool packed)
{
    std::vector<uint8_t> p;
    It3Writer::Put32(p, static_cast<uint32_t>(materials.size()));
    // The records are copied as they lie in memory, so CMaterial's layout is the stored format.
    // The count in front stays unpacked in both forms.
    const size_t bytes = materials.size() * sizeof(CMaterial);
    if (packed) {
        It3Writer::PutPacked(p, materials.data(), bytes);
    } else {
        PutBytes(p, materials.data(), bytes);
    }
    return p;
}

std::vector<uint8_t> Bones(const char* tag, const std::string& root,
                           const std::vector<std::string>& bones,
                           const std::vector<std::string>& links)
{
    const std::string t = tag;
    std::vector<uint8_t> p;
    const bool third = t == "BON3";
    // "BON3" takes its table length from `links` and stores that length less four, so it needs at
    // least four links: 70 names are written with the count 66. The other two forms pad or cut the
    // table to 68 names.
    const size_t linkEntries = third ? links.size() : kLinkEntries;
    if (third) {
        It3Writer::Put32(p, static_cast<uint32_t>(links.size() - 4));
    }
    It3Writer::PutName(p, root, kNameField);
    It3Writer::Put32(p, static_cast<uint32_t>(bones.size()));
    const std::vector<uint8_t> boneTable = NameTable(bones, bones.size());
    const std::vector<uint8_t> linkTable = NameTable(links, linkEntries);
    if (t == "BONE") {
        PutBytes(p, boneTable.data(), boneTable.size());
        // The raw form interleaves: each link name is followed by 128 zero bytes, making 192 bytes
        // per entry. The packed forms below keep the names and the zero fill in separate blocks.
        for (size_t i = 0; i < kLinkEntries; ++i) {
            PutBytes(p, linkTable.data() + i * kNameField, kNameField);
            p.insert(p.end(), 2 * kNameField, 0);
        }
        return p;
    }
    It3Writer::PutPacked(p, boneTable.data(), boneTable.size());
    It3Writer::PutPacked(p, linkTable.data(), linkTable.size());
    // The zero tables match the link table in unpacked size; "BON2" has two of them and "BON3"
    // one.
    const std::vector<uint8_t> unused(linkTable.size(), 0);
    for (int32_t i = 0; i < (third ? 1 : 2); ++i) {
        It3Writer::PutPacked(p, unused.data(), unused.size());
    }
    return p;
}

// `size` includes the size word, so 20 gives the word 20 and 16 fill bytes. It must be at least 4,
// or the resize would cut into the word.
std::vector<uint8_t> PlugBlock(int32_t size, uint8_t fill)
{
    std::vector<uint8_t> block;
    It3Writer::Put32(block, static_cast<uint32_t>(size));
    block.resize(static_cast<size_t>(size), fill);
    return block;
}

std::vector<uint8_t> Plugs(const char* tag, const std::vector<stPlug>& plugs)
{
    const std::string t = tag;
    // With the flags first, all 16 come ahead of the plugs, and each plug is size, type, block.
    // Otherwise each slot is flag, size, block, type, and an empty slot is its zero flag alone.
    const bool flagsFirst = t == "PLG2" || t == "PLU3";
    const bool packed = t == "PLU2" || t == "PLU3";
    const stPlug* bySlot[16] = {};
    // Slots must be 0 to 15. When two plugs name the same slot the later one wins, and the order
    // of `plugs` does not otherwise matter.
    for (const stPlug& plug : plugs) {
        bySlot[plug.slot] = &plug;
    }
    std::vector<uint8_t> p;
    if (flagsFirst) {
        for (const stPlug* plug : bySlot) {
            It3Writer::Put32(p, plug != nullptr ? 1 : 0);
        }
    }
    for (const stPlug* plug : bySlot) {
        if (!flagsFirst) {
            It3Writer::Put32(p, plug != nullptr ? 1 : 0);
        }
        if (plug == nullptr) {
            continue;
        }
        // This is the unpacked size, also when the block itself is packed.
        It3Writer::Put32(p, static_cast<uint32_t>(plug->block.size()));
        if (flagsFirst) {
            It3Writer::Put32(p, plug->type);
        }
        if (packed) {
            It3Writer::PutPacked(p, plug->block.data(), plug->block.size());
        } else {
            PutBytes(p, plug->block.data(), plug->block.size());
        }
        if (!flagsFirst) {
            It3Writer::Put32(p, plug->type);
        }
    }
    return p;
}

// Each cell record takes 64 bytes: three visible cells give the byte 3, the three cells and 60
// zeros. Cells past the 63rd are dropped. The boxes follow after all 64 records.
std::vector<uint8_t> CellTable(const stCellTable& table)
{
    std::vector<uint8_t> p;
    for (const std::vector<uint8_t>& cells : table.visible) {
        const size_t count = std::min<size_t>(cells.size(), 63);
        p.push_back(static_cast<uint8_t>(count));
        p.insert(p.end(), cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count));
        p.insert(p.end(), 63 - count, 0);
    }
    for (const auto& box : table.box) {
        PutVector(p, box[0]);
        PutVector(p, box[1]);
    }
    return p;
}

std::vector<uint8_t> BoxTree(const std::vector<CVector>& corners, int32_t perLeaf)
{
    // Three corners in a row make a triangle; one or two left over at the end are ignored.
    std::vector<stVPPrim> prims(corners.size() / 3);
    for (size_t t = 0; t < prims.size(); ++t) {
        const CVector& a = corners[3 * t];
        const CVector& b = corners[3 * t + 1];
        const CVector& c = corners[3 * t + 2];
        stVPPrim& prim = prims[t];
        const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        // The normal is the cross product of two edges, so the corner order decides its side.
        // Corners (0,0,2), (1,0,2), (0,1,2) give the normal (0,0,1) and a plane distance of -2.
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& axis : n) {
            // A triangle without area has length 0 and keeps a zero normal, which avoids dividing
            // by zero.
            axis = length > 0.0f ? axis / length : 0.0f;
        }
        // Plane: n . p + d = 0.
        prim.m_plane[0] = n[0];
        prim.m_plane[1] = n[1];
        prim.m_plane[2] = n[2];
        prim.m_plane[3] = -(n[0] * a.x + n[1] * a.y + n[2] * a.z);
        const CVector* points[3] = {&a, &b, &c};
        float* targets[3] = {prim.m_v0, prim.m_v1, prim.m_v2};
        for (int32_t k = 0; k < 3; ++k) {
            const float xyz[3] = {points[k]->x, points[k]->y, points[k]->z};
            std::memcpy(targets[k], xyz, sizeof(xyz));
            for (int32_t axis = 0; axis < 3; ++axis) {
                // The first corner sets the box outright, so no earlier field value can widen it.
                prim.m_min[axis] = k == 0 ? xyz[axis] : std::min(prim.m_min[axis], xyz[axis]);
                prim.m_max[axis] = k == 0 ? xyz[axis] : std::max(prim.m_max[axis], xyz[axis]);
            }
        }
    }
    // The order starts as 0, 1, 2 and so on, and BuildNode then permutes it. Its entries are 16
    // bits wide, which limits how many triangles a tree can name.
    std::vector<uint16_t> order(prims.size());
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::vector<stVPNode> nodes;
    // Without triangles there is no root, and the payload holds three zero counts. The lower limit
    // of 1 on perLeaf ends the recursion: at 0, a single primitive would split into 0 and 1
    // without end.
    if (!prims.empty()) {
        BuildNode(prims, order, 0, static_cast<int32_t>(prims.size()), std::max(perLeaf, 1), nodes);
    }
    return BoxTreeRecords(prims, nodes, order);
}

// The counts come from the vectors and the records are not checked against each other, so a child
// or index that points nowhere is written as given.
std::vector<uint8_t> BoxTreeRecords(const std::vector<stVPPrim>& prims,
                                    const std::vector<stVPNode>& nodes,
                                    const std::vector<uint16_t>& indices)
{
    std::vector<uint8_t> p;
    It3Writer::Put32(p, static_cast<uint32_t>(prims.size()));
    It3Writer::Put32(p, static_cast<uint32_t>(nodes.size()));
    It3Writer::Put32(p, static_cast<uint32_t>(indices.size()));
    It3Writer::PutPacked(p, prims.data(), prims.size() * sizeof(stVPPrim));
    It3Writer::PutPacked(p, nodes.data(), nodes.size() * sizeof(stVPNode));
    It3Writer::PutPacked(p, indices.data(), indices.size() * sizeof(uint16_t));
    return p;
}

std::vector<CVertex> StripVertices(const std::vector<std::vector<CVertex>>& strips,
                                   int32_t* numIndex)
{
    std::vector<CVertex> out;
    int32_t triangles = 0;
    for (size_t s = 0; s < strips.size(); ++s) {
        if (s > 0) {
            // The walk leaves a strip at k = end - 2 and, on the marker at
            // `end`, jumps to end + 3, or to end + 4 when end + 3 is marked
            // too.
            const size_t end = out.size();
            // The next strip starts at end + pads, which is even either way: after 3 vertices, 3
            // pads lead to 6, and after 4 vertices, 4 pads lead to 8.
            const size_t pads = (end + 3) % 2 == 0 ? 3 : 4;
            for (size_t i = 0; i < pads; ++i) {
                CVertex pad = out.back();
                // Pad 0 is the marker at `end`. Pad 3 exists only in the longer run and is the
                // second marker, at end + 3, that moves the walk on to end + 4.
                pad.m_weight.w = i == 0 || i == 3 ? 0.0f : 1.0f / 127.0f;
                out.push_back(pad);
            }
        }
        for (CVertex v : strips[s]) {
            v.m_weight.w = 1.0f / 127.0f;
            out.push_back(v);
        }
        // A strip of n vertices holds n - 2 triangles and pads add none, so strips of 4 and 3
        // vertices give 3 triangles and 9 indices.
        triangles += static_cast<int32_t>(strips[s].size()) - 2;
    }
    *numIndex = 3 * triangles;
    return out;
}

} // namespace it3chunk
