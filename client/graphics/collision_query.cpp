/*
 * Supplies the building blocks of sphere and segment queries against model triangles. A query
 * makes a box, filters nodes by cell, walks the triangles in one common form and passes each to
 * NearPlane, whose distance then goes to TouchContact or TouchesAt. The window holds the counters
 * and the cell switch, so code run without a window counts into a scratch and skips the cell test.
 * A box tree must have its depth measured before a WalkStack is made for it.
 */
#include "graphics/collision_query.h"

#include <algorithm>
#include <cmath>

#include "platform/cwindow.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kCells = 64;

// Counters of a run without a window.
int32_t g_scratch[4];

CVector FromFloats(const float* xyz)
{
    return {xyz[0], xyz[1], xyz[2], 0.0f};
}

} // namespace

stQueryBox stQueryBox::Around(const CVector& p, float r)
{
    return {{p.x - r, p.y - r, p.z - r, 0.0f}, {p.x + r, p.y + r, p.z + r, 0.0f}};
}

stQueryBox stQueryBox::Spanning(const CVector& a, const CVector& b, float r)
{
    // Taking the minimum and maximum per axis lets the points come in either order: x values 5 and
    // 2 with r 1 give the range 1 to 6.
    return {{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r, 0.0f},
            {std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r, 0.0f}};
}

stCollideTri stCollideTri::FromPart(const stCollisionTri& tri)
{
    stCollideTri out;
    for (int32_t c = 0; c < 3; ++c) {
        out.v[c].Set3(tri.m_v[c].x, tri.m_v[c].y, tri.m_v[c].z);
    }
    out.plane = CPlane(tri.m_plane.x, tri.m_plane.y, tri.m_plane.z, tri.m_plane.w);
    return out;
}

stCollideTri stCollideTri::FromPrim(const stVPPrim& prim)
{
    stCollideTri out;
    out.v[0] = FromFloats(prim.m_v0);
    out.v[1] = FromFloats(prim.m_v1);
    out.v[2] = FromFloats(prim.m_v2);
    out.plane = CPlane(prim.m_plane[0], prim.m_plane[1], prim.m_plane[2], prim.m_plane[3]);
    out.fromTree = true;
    return out;
}

float stCollideTri::UnitNormalZ() const
{
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    // A normal of (0, 3, 4) has length 5 and gives 0.8. A zero normal gives 0 instead of dividing
    // by zero.
    return length > 0.0f ? plane.c / length : 0.0f;
}

stQueryCounters stQueryCounters::Sphere()
{
    CWindow* w = CWindow::Device();
    if (w == nullptr) {
        return {&g_scratch[0], &g_scratch[1], &g_scratch[2], &g_scratch[3]};
    }
    return {&w->m_spcheckcount, &w->m_spcheckbox, &w->m_spcheckplane, &w->m_spcheckpoly};
}

stQueryCounters stQueryCounters::Segment()
{
    CWindow* w = CWindow::Device();
    if (w == nullptr) {
        return {&g_scratch[0], &g_scratch[1], &g_scratch[2], &g_scratch[3]};
    }
    return {&w->m_cacheckcount, &w->m_cacheckbox, &w->m_cacheckplane, &w->m_cacheckpoly};
}

CellTestScope::CellTestScope(CModelNode& root) : m_window(CWindow::Device())
{
    if (root.m_cdlo != nullptr && m_window != nullptr) {
        // The marks must be brought up to date before the switch goes on, since Passes reads them
        // as soon as it is.
        root.UpdateVisibleCells();
        m_window->m_cellsValid = 1;
    }
}

CellTestScope::~CellTestScope()
{
    // The switch goes off even if this scope did not turn it on, so scopes must not be nested.
    if (m_window != nullptr) {
        m_window->m_cellsValid = 0;
    }
}

bool CellTestScope::On() const
{
    return m_window != nullptr && m_window->m_cellsValid != 0;
}

bool CellTestScope::Passes(const CModelNode& node) const
{
    // Cells from 64 up have no mark to read, so their nodes pass; this test must come before the
    // table is indexed.
    if (!On() || node.m_cell >= kCells) {
        return true;
    }
    const uint8_t* marks = m_window->m_cellVisibleExt != nullptr ? m_window->m_cellVisibleExt
                                                                 : m_window->m_cellVisible;
    return marks[node.m_cell] != 0;
}

bool PassesOwnCellTest(const CModelNode& node)
{
    const CWindow* w = CWindow::Device();
    return w == nullptr || w->m_cellsValid == 0 || node.m_cell >= kCells ||
           w->m_cellVisible[node.m_cell] != 0;
}

bool NearPlane(const stCollideTri& tri, const CVector& p, float r, float* d,
               const stQueryCounters* counters)
{
    if (counters != nullptr) {
        ++*counters->plane;
    }
    *d = tri.plane.AbsDistance(p);
    // A sphere that just reaches the plane, such as r 2 at distance 2, counts as too far. The
    // distance is stored in either case.
    if (r <= *d) {
        return false;
    }
    if (counters != nullptr) {
        ++*counters->poly;
    }
    return true;
}

bool TouchContact(const stCollideTri& tri, const CVector& p, float r, float d,
                  stSphereContact* out)
{
    // The plane distance is not compared with r again here, so callers must have passed NearPlane
    // with the same p and r.
    if (p.InTriangle(tri.v[0], tri.v[1], tri.v[2])) {
        out->distSq = d * d;
        // Starts the foot point at p, then moves it along the normal onto the plane.
        out->point = p;
        tri.plane.IntersectLine(out->point, p, tri.Normal());
        return true;
    }
    static constexpr int32_t kEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& edge : kEdges) {
        CVector closest;
        const float distSq = p.ClosestOnSegmentSq(tri.v[edge[0]], tri.v[edge[1]], closest);
        // The first edge closer than r wins, even if a later one is nearer, so the result depends
        // on the edge order. Comparing squares avoids a square root.
        if (distSq < r * r) {
            out->distSq = distSq;
            out->point = closest;
            return true;
        }
    }
    return false;
}

bool TouchesAt(const stCollideTri& tri, const CVector& p, float r, float d, float* distSq)
{
    if (p.InTriangle(tri.v[0], tri.v[1], tri.v[2])) {
        if (distSq != nullptr) {
            *distSq = d * d;
        }
        return true;
    }
    // The same edges in the same order as in TouchContact, so both functions settle on the same
    // edge for a given sphere.
    static constexpr int32_t kEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& edge : kEdges) {
        const float s = p.DistSqToSegment(tri.v[edge[0]], tri.v[edge[1]]);
        if (s < r * r) {
            if (distSq != nullptr) {
                *distSq = s;
            }
            return true;
        }
    }
    return false;
}

bool HasMeasuredDepth(CVPTree& tree)
{
    // Depth 0 means not measured yet. A negative result is stored as well, so a refused tree is
    // neither measured nor logged again.
    if (tree.m_depth == 0) {
        tree.m_depth = tree.MeasureDepth();
        if (tree.m_depth < 0) {
            DebugPrint("Collision: a box tree with a node reached twice is left out\n");
        }
    }
    return tree.m_depth >= 0;
}

WalkStack::WalkStack(CVPTree& tree)
{
    // Data picks the large array as soon as it is not empty, so the array and the capacity must
    // change together. A depth of 64 still fits the built-in entries; 65 does not.
    if (tree.m_depth > kCommonEntries) {
        m_large.resize(static_cast<size_t>(tree.m_depth));
        m_capacity = tree.m_depth;
    }
}

bool HasCollisionParts(const CModelNode& node)
{
    return node.m_vpackindexsp != nullptr && node.m_numvpacksp > 0;
}

bool SelectedByMask(const CModelNode& node, uint32_t mask)
{
    // A mask of 0 selects nothing, and one shared bit is enough: mask 4 meets flags 6.
    return (HasCollisionParts(node) || node.m_vptree != nullptr) && (mask & node.m_flags) != 0;
}

CVector NodeOrigin(const CModelNode& node)
{
    return node.m_world.GetTranslation();
}
