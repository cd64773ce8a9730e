#pragma once

// Pieces the model collision queries share: the query box and its overlap
// rule, the triangle as the tests read it from either storage (collision
// parts or box tree), the window's cell test and counters, the sphere
// contact test, and the walk over a node's triangles (box tree or parts).
// Points here are in node space: a world point minus the node's world
// translation.

#include <cstdint>
#include <vector>

#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvptree.h"
#include "system/cplane.h"
#include "system/cvector.h"

class CWindow;

// An axis box; boxes that only touch overlap.
struct stQueryBox {
    CVector lo;
    CVector hi;

    // The point widened by r on every axis.
    static stQueryBox Around(const CVector& p, float r);
    // The box of two points widened by r.
    static stQueryBox Spanning(const CVector& a, const CVector& b, float r);

    bool Overlaps(const float* min, const float* max) const
    {
        return !(hi.x < min[0] || lo.x > max[0] || hi.y < min[1] || lo.y > max[1] ||
                 hi.z < min[2] || lo.z > max[2]);
    }
    bool Overlaps(const CVector& min, const CVector& max) const
    {
        return Overlaps(&min.x, &max.x);
    }
    // A collision triangle's integer box (minimum x, y, z, maximum x, y, z).
    bool Overlaps(const int16_t* box) const
    {
        const float min[3] = {static_cast<float>(box[0]), static_cast<float>(box[1]),
                              static_cast<float>(box[2])};
        const float max[3] = {static_cast<float>(box[3]), static_cast<float>(box[4]),
                              static_cast<float>(box[5])};
        return Overlaps(min, max);
    }
};

// One triangle: its corners and its plane (n.p + d = 0, the normal as
// stored).
struct stCollideTri {
    CVector v[3];
    CPlane plane;
    // The triangle came from a box tree (else from collision parts).
    bool fromTree = false;

    static stCollideTri FromPart(const stCollisionTri& tri);
    static stCollideTri FromPrim(const stVPPrim& prim);
    CVector Normal() const { return {plane.a, plane.b, plane.c, 0.0f}; }
    // The normal's z component of the unit normal. The parts store the
    // unnormalised cross product, so tests against a fixed slope read this.
    float UnitNormalZ() const;
};

// Where the queries count their work; the counters of the window, or a
// scratch when there is none.
struct stQueryCounters {
    int32_t* count;
    int32_t* box;
    int32_t* plane;
    int32_t* poly;

    static stQueryCounters Sphere();
    static stQueryCounters Segment();
};

// The cell test of the whole-tree queries. Opening it on a root with a cell
// table marks the visible cells and switches the test on; the switch is off
// again when the scope ends.
class CellTestScope {
public:
    explicit CellTestScope(CModelNode& root);
    ~CellTestScope();
    CellTestScope(const CellTestScope&) = delete;
    CellTestScope& operator=(const CellTestScope&) = delete;

    // The test is on (the switch of the window is 1).
    bool On() const;
    // A node of a cell below 64 passes only when its cell is marked (in the
    // outside table when it is set), while the test is on.
    bool Passes(const CModelNode& node) const;

private:
    CWindow* m_window;
};

// The test of a node alone: its cell among the window's own marks while the
// switch is already on.
bool PassesOwnCellTest(const CModelNode& node);

// A sphere contact with a triangle: the squared distance and the point
// touched (on the plane inside the triangle, or on an edge).
struct stSphereContact {
    float distSq = 0.0f;
    CVector point;
};

// Step one of the contact test: the distance of p from the plane, counted
// as a plane test; false when r <= d. A zero normal answers -999999 (near).
// A near triangle counts an inside test too.
bool NearPlane(const stCollideTri& tri, const CVector& p, float r, float* d,
               const stQueryCounters* counters);
// The rest of the contact test at p: inside the triangle the squared plane
// distance and the foot point, else the first edge of (0, 1), (0, 2), (2, 1)
// within r with its nearest point.
bool TouchContact(const stCollideTri& tri, const CVector& p, float r, float d,
                  stSphereContact* out);
// Whether p touches the triangle: inside it, or within r of an edge of
// (0, 1), (0, 2), (2, 1). The squared distance of the first such edge, or
// of the plane for inside, goes to distSq when it is given.
bool TouchesAt(const stCollideTri& tri, const CVector& p, float r, float d, float* distSq);

// How a walk over a node's triangles ended: every triangle seen, stopped by
// the visitor, or ended because its stack was full.
enum class WalkEnd { kDone, kStopped, kFull };

// Stack of a box-tree walk: 64 entries, more for a tree measured deeper.
class WalkStack {
public:
    struct stEntry {
        int32_t node;
        int32_t state;
    };
    explicit WalkStack(CVPTree& tree);
    stEntry* Data() { return m_large.empty() ? m_small : m_large.data(); }
    int32_t Capacity() const { return m_capacity; }

private:
    static constexpr int32_t kCommonEntries = 64;
    stEntry m_small[kCommonEntries];
    std::vector<stEntry> m_large;
    int32_t m_capacity = kCommonEntries;
};

// Measures a tree that was not measured yet; false (logged once) for a tree
// that a walk cannot take.
bool HasMeasuredDepth(CVPTree& tree);

// Visits each primitive of the tree whose box overlaps the query box, once
// (through the visited bits). visit(const stVPPrim&) answers false to stop.
template <class Visit>
WalkEnd WalkBoxTree(CVPTree& tree, const stQueryBox& box, int32_t* boxCounter, Visit&& visit)
{
    if (tree.m_numNode <= 0 || tree.m_node == nullptr || !HasMeasuredDepth(tree)) {
        return WalkEnd::kDone;
    }
    if (tree.m_visited != nullptr) {
        for (int32_t w = 0; w < (tree.m_numPrim + 31) / 32; ++w) {
            tree.m_visited[w] = 0;
        }
    }
    WalkStack stack(tree);
    WalkStack::stEntry* entry = stack.Data();
    int32_t depth = 0;
    entry[0] = {0, 0};
    while (depth >= 0) {
        WalkStack::stEntry& top = entry[depth];
        const stVPNode& node = tree.m_node[top.node];
        if (top.state == 0) {
            if (node.m_child[0] != 0) {
                top.state = 1;
                continue;
            }
            --depth;
            for (int32_t k = 0; k < node.m_numPrim; ++k) {
                const uint16_t index = tree.m_index[node.m_first + k];
                uint32_t& bits = tree.m_visited[index >> 5];
                const uint32_t bit = 1u << (index & 31);
                if ((bits & bit) != 0) {
                    continue;
                }
                bits |= bit;
                const stVPPrim& prim = tree.m_prim[index];
                if (box.Overlaps(prim.m_min, prim.m_max) && !visit(prim)) {
                    return WalkEnd::kStopped;
                }
            }
        } else if (top.state == 3) {
            --depth;
        } else {
            const int32_t child = node.m_child[top.state - 1];
            ++top.state;
            ++*boxCounter;
            const stVPNode& next = tree.m_node[child];
            if (box.Overlaps(next.m_min, next.m_max)) {
                if (depth + 1 >= stack.Capacity()) {
                    return WalkEnd::kFull;
                }
                entry[++depth] = {child, 0};
            }
        }
    }
    return WalkEnd::kDone;
}

// Visits the collision-part triangles the query box reaches: each part
// whose box overlaps (counted in boxCounter before its test), then each of
// its triangles whose integer box overlaps. The box is read again for each
// part and triangle, so a visitor may move it. visit(const stCollisionTri&,
// part, triangle) answers false to stop.
template <class Visit>
WalkEnd ForEachPartTriangle(CModelNode& node, const stQueryBox& box, int32_t* boxCounter,
                            Visit&& visit)
{
    for (int32_t p = 0; node.m_vpackindexsp != nullptr && p < node.m_numvpacksp; ++p) {
        const CIndexPackSP& part = node.m_vpackindexsp[p];
        ++*boxCounter;
        if (!box.Overlaps(part.m_min, part.m_max)) {
            continue;
        }
        for (int32_t t = 0; part.m_tri != nullptr && t < part.m_num; ++t) {
            if (box.Overlaps(part.m_tri[t].m_box) && !visit(part.m_tri[t], p, t)) {
                return WalkEnd::kStopped;
            }
        }
    }
    return WalkEnd::kDone;
}

// Visits the node's triangles that the query box reaches: from its box tree
// when it has one, else from its collision parts. visit(const
// stCollideTri&) answers false to stop.
template <class Visit>
WalkEnd ForEachTriangle(CModelNode& node, const stQueryBox& box, int32_t* boxCounter,
                        Visit&& visit)
{
    if (node.m_vptree != nullptr) {
        return WalkBoxTree(*node.m_vptree, box, boxCounter, [&](const stVPPrim& prim) {
            return visit(stCollideTri::FromPrim(prim));
        });
    }
    return ForEachPartTriangle(node, box, boxCounter,
                               [&](const stCollisionTri& tri, int32_t, int32_t) {
                                   return visit(stCollideTri::FromPart(tri));
                               });
}

// A node of list 0 that the mask-selected queries test: it has collision
// parts or a box tree, and the mask meets its flags.
bool SelectedByMask(const CModelNode& node, uint32_t mask);
// Has collision parts.
bool HasCollisionParts(const CModelNode& node);
// The node's world translation (its node-space origin).
CVector NodeOrigin(const CModelNode& node);
