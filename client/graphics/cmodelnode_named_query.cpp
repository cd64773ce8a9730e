// Segment queries on special nodes: the nearest crossing of a segment with
// the collision triangles of nodes picked by their names and flags, and a
// segment against the boxes of a tree's box and sphere shape nodes.
#include <algorithm>

#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/segment_hit.h"
#include "platform/cwindow.h"

namespace {

constexpr int32_t kCells = 64;
constexpr float kNoHit = 1000000000.0f;
constexpr uint32_t kKindBoxFlags = 0x200 | 0x400;
// A segment ending this far inside a box on every side is left alone.
constexpr float kInsideMargin = 1.0f;
// The twelve triangles of a box by corner (bit 0 x, bit 1 y, bit 2 z: 1 the
// maximum).
constexpr int32_t kBoxTriangles[12][3] = {{0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3},
                                          {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                          {0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}};

struct stSegmentBox {
    CVector lo;
    CVector hi;
};

stSegmentBox BoxOf(const CVector& a, const CVector& b)
{
    return {CVector(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
            CVector(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))};
}

// Touching counts as overlap, so a segment along an axis, whose box has no thickness, can still
// pass. An inverted box, as left for a node with no vertices, fails.
bool Overlaps(const stSegmentBox& s, const CVector& lo, const CVector& hi)
{
    return s.lo.x <= hi.x && s.hi.x >= lo.x && s.lo.y <= hi.y && s.hi.y >= lo.y &&
           s.lo.z <= hi.z && s.hi.z >= lo.z;
}

bool LetterMatches(char pattern, char letter)
{
    return pattern == '*' || pattern == letter;
}

// Filters nodes by two name letters and by flags. With patterns "CA" and "CS", a name going on
// with "CS" fails the first at its second letter and is judged by the second pattern and its
// masks. The first letter must match the first pattern in either case.
struct stNamePick {
    const char* pattern[2];
    uint32_t include[2];
    uint32_t exclude[2];

    // Whether the node's name (after its cell prefix) and flags pass the
    // first pattern and its masks, or failing its second letter, the second.
    bool Passes(const CModelNode& node) const
    {
        const char* name = node.m_name + node.PrefixLength();
        if (!LetterMatches(pattern[0][0], name[0])) {
            return false;
        }
        int32_t which = 0;
        if (!LetterMatches(pattern[0][1], name[1])) {
            if (!LetterMatches(pattern[1][0], name[0]) || !LetterMatches(pattern[1][1], name[1])) {
                return false;
            }
            which = 1;
        }
        // Any one include bit is enough, a zero include mask asks for nothing, and any one exclude
        // bit rejects.
        return (include[which] == 0 || (node.m_flags & include[which]) != 0) &&
               (node.m_flags & exclude[which]) == 0;
    }
};

// The nearest crossing (from a) of a-b with the node's collision
// triangles, a and b in node space; true when one is nearer than *best.
bool NearestTriangleHit(const CModelNode& node, const CVector& a, const CVector& b, bool stop,
                        float* best, CVector* point)
{
    // Box tests on the node, the pack and the triangle come first, to spare most of the plane and
    // triangle work.
    const stSegmentBox box = BoxOf(a, b);
    if (!Overlaps(box, node.m_box[0], node.m_box[1])) {
        return false;
    }
    bool found = false;
    for (int32_t p = 0; p < node.m_numvpacksp; ++p) {
        const CIndexPackSP& list = node.m_vpackindexsp[p];
        if (list.m_tri == nullptr || !Overlaps(box, list.m_min, list.m_max)) {
            continue;
        }
        for (int32_t t = 0; t < list.m_num; ++t) {
            const stCollisionTri& tri = list.m_tri[t];
            const CVector lo(tri.m_box[0], tri.m_box[1], tri.m_box[2]);
            const CVector hi(tri.m_box[3], tri.m_box[4], tri.m_box[5]);
            float along = 0.0f;
            if (!Overlaps(box, lo, hi) ||
                !SegmentCrossesPlane(a, b, tri.m_plane, tri.m_plane.w, &along)) {
                continue;
            }
            // The value in along is the fraction of the way from a to b: 0.25 between x 0 and x 10
            // gives 2.5.
            const CVector hit = a + (b - a) * along;
            if (!hit.InTriangle(tri.m_v[0], tri.m_v[1], tri.m_v[2])) {
                continue;
            }
            const float distance = hit.Distance(a);
            // The caller's best is shared by all nodes of a query, and each node's space is only
            // shifted, so distances compare across nodes.
            if (distance < *best) {
                *best = distance;
                *point = hit;
                found = true;
                // With stop the first crossing found is returned, which need not be the nearest.
                if (stop) {
                    return true;
                }
            }
        }
    }
    return found;
}

// Without a window, without valid marks, or for an m_cell of 64 and above, no node is held back.
// m_cellVisibleExt takes the place of m_cellVisible when set.
bool InUnmarkedCell(const CModelNode& node, const CWindow* window)
{
    if (window == nullptr || window->m_cellsValid == 0 || node.m_cell >= kCells) {
        return false;
    }
    const uint8_t* marks =
        window->m_cellVisibleExt != nullptr ? window->m_cellVisibleExt : window->m_cellVisible;
    return marks[node.m_cell] == 0;
}

} // namespace

// With useLists and built lists it tests the nodes in list 0; otherwise only this node, not its
// children. hitOut is written only on a hit, in the same space as a and b.
int CModelNode::QuerySegmentNamed(const char* pattern1, uint32_t include1, uint32_t exclude1,
                                  const char* pattern2, uint32_t include2, uint32_t exclude2,
                                  const CVector& a, const CVector& b, CVector* hitOut,
                                  int32_t stopAtFirst, int32_t useLists)
{
    CWindow* window = CWindow::Device();
    const stNamePick pick{{pattern1, pattern2}, {include1, include2}, {exclude1, exclude2}};
    const bool lists = useLists != 0 && m_haslists != 0 && m_list0 != nullptr;
    const int32_t count = lists ? m_numlist0 : 1;
    bool cellTest = false;
    float best = kNoHit;
    bool found = false;
    CVector nearest;
    for (int32_t i = 0; i < count; ++i) {
        CModelNode& node = lists ? *m_list0[i] : *this;
        // Done ahead of the filters below, so a node without triangles can still refresh the cell
        // marks. They then apply to this node and those after it in the list.
        if (node.m_cdlo != nullptr && window != nullptr) {
            node.UpdateVisibleCells();
            window->m_cellsValid = 1;
            cellTest = true;
        }
        if (node.m_vpackindexsp == nullptr || node.m_numvpacksp <= 0 || node.m_group != 0 ||
            InUnmarkedCell(node, window) || !pick.Passes(node)) {
            continue;
        }
        // Only the translation of m_world is undone; triangles are tested without any rotation or
        // scale of the node.
        const CVector origin = node.m_world.GetTranslation();
        CVector point;
        if (NearestTriangleHit(node, a - origin, b - origin, stopAtFirst != 0, &best, &point)) {
            found = true;
            nearest = point + origin;
            if (stopAtFirst != 0) {
                // Leaves the loop rather than the function, so m_cellsValid is still reset below.
                break;
            }
        }
    }
    if (cellTest) {
        window->m_cellsValid = 0;
    }
    if (found && hitOut != nullptr) {
        *hitOut = nearest;
    }
    return found ? 1 : 0;
}

// Works on list 0, so BuildNodeLists must have run; without lists the answer is 0.
int CModelNode::HitKindBoxes(const CVector& start, const CVector& end)
{
    for (int32_t i = 0; m_list0 != nullptr && i < m_numlist0; ++i) {
        const CModelNode& node = *m_list0[i];
        if ((node.m_flags & kKindBoxFlags) == 0) {
            continue;
        }
        const CVector origin = node.m_world.GetTranslation();
        const CVector a = start - origin;
        const CVector b = end - origin;
        const CVector& lo = node.m_box[0];
        const CVector& hi = node.m_box[1];
        // For a box from 0 to 10 this means an end between 1 and 9 on each axis. A box thinner
        // than 2 on one axis can never satisfy it.
        const bool deepInside = b.x >= lo.x + kInsideMargin && b.x <= hi.x - kInsideMargin &&
                                b.y >= lo.y + kInsideMargin && b.y <= hi.y - kInsideMargin &&
                                b.z >= lo.z + kInsideMargin && b.z <= hi.z - kInsideMargin;
        if (!Overlaps(BoxOf(a, b), lo, hi) || deepInside) {
            continue;
        }
        CVector corner[8];
        for (int32_t k = 0; k < 8; ++k) {
            // This is the corner order kBoxTriangles counts on: k = 5 takes the maximum x, minimum
            // y and maximum z.
            corner[k] = CVector((k & 1) != 0 ? hi.x : lo.x, (k & 2) != 0 ? hi.y : lo.y,
                                (k & 4) != 0 ? hi.z : lo.z);
        }
        for (const auto& tri : kBoxTriangles) {
            if (SegmentHitsTriangle(a, b, corner[tri[0]], corner[tri[1]], corner[tri[2]],
                                    nullptr)) {
                return 1;
            }
        }
    }
    return 0;
}
