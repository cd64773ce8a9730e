// The field's questions to its collision meshes: the nearest crossing of a
// segment, a moving sphere, a resting sphere, and the trimming of a loaded
// model's collision boxes. Every query runs the model library's walk: box
// rejection by node, part or tree node and polygon, each box tree walked
// once per node with its visited bits, counted in the window's segment
// counters.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/main/cglobal.h"
#include "graphics/cindexpacksp.h"
#include "graphics/cmodelnode.h"
#include "graphics/collision_query.h"
#include "system/cmatrix.h"

namespace {

// Squared distance beyond which a crossing is not taken (10,000 units).
constexpr float kFarSq = 100000000.0f;
constexpr uint32_t kCapsuleMask = 0x4;
constexpr float kQuarterTurn = 1.570796f;
// The margin the loader puts around every collision box, and the one the
// queries want.
constexpr float kLoadedMargin = 40.0f;
constexpr float kTrimmedMargin = 1.0f;

// Calls visit(node) for each node the list's enabled roots select by mask;
// visit answers false to end the walk.
template <class Visit>
void ForEachCandidate(CModelNode* const* list, int32_t count, uint32_t mask, Visit&& visit)
{
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        const CModelNode* root = list[i];
        if (root == nullptr || root->m_haslists == 0) {
            continue;
        }
        for (int32_t n = 0; n < root->m_numlist0; ++n) {
            CModelNode* node = root->m_list0[n];
            if (node != nullptr && SelectedByMask(*node, mask) && !visit(*node)) {
                return;
            }
        }
    }
}

// A segment query's points in a node's space (the world points less the
// node's translation), its move and its box widened by a radius.
struct stNodeSegment {
    CVector t;
    CVector s;
    CVector e;
    CVector d;
    stQueryBox box;

    stNodeSegment(const CModelNode& node, const CVector& start, const CVector& end, float r)
        : t(NodeOrigin(node)), s(start - t), e(end - t), d(e - s),
          box(stQueryBox::Spanning(s, e, r))
    {
    }
    bool Reaches(const CModelNode& node) const
    {
        return box.Overlaps(node.m_box[0], node.m_box[1]);
    }
};

// p lies within r of the polygon's plane (at signed distance `distance`)
// and inside the polygon or within r of one of its edges.
bool TouchesNear(const stCollideTri& tri, const CVector& p, float r, float distance)
{
    const float d = std::fabs(distance);
    return d < r && TouchesAt(tri, p, r, d, nullptr);
}

float CountedPlaneDistance(const stCollideTri& tri, const CVector& p,
                           const stQueryCounters& counters)
{
    ++*counters.plane;
    return CGlobal::PlaneDistance(tri.plane, p);
}

int16_t SaturatedBound(double value)
{
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// Moves every box of the node's parts inward by `inset`.
void InsetPartBoxes(CModelNode& node, float inset)
{
    for (int32_t p = 0; p < node.m_numvpacksp; ++p) {
        CIndexPackSP& part = node.m_vpackindexsp[p];
        float* lo = &part.m_min.x;
        float* hi = &part.m_max.x;
        for (int32_t a = 0; a < 3; ++a) {
            lo[a] += inset;
            hi[a] -= inset;
        }
        for (int32_t t = 0; part.m_tri != nullptr && t < part.m_num; ++t) {
            int16_t* box = part.m_tri[t].m_box;
            for (int32_t a = 0; a < 3; ++a) {
                box[a] = SaturatedBound(static_cast<double>(box[a]) + inset);
                box[a + 3] = SaturatedBound(static_cast<double>(box[a + 3]) - inset);
            }
        }
    }
}

// Scales a polygon's corners and keeps its plane through them: the normal
// goes by the inverse scale (the cofactors, turned back when the scale
// mirrors), then to unit length.
void ScaleTriangle(stCollisionTri& tri, const CVector& s)
{
    for (CVector& v : tri.m_v) {
        v.Set4(v.x * s.x, v.y * s.y, v.z * s.z, v.w);
    }
    const float side = s.x * s.y * s.z < 0.0f ? -1.0f : 1.0f;
    CVector n(tri.m_plane.x * s.y * s.z * side, tri.m_plane.y * s.x * s.z * side,
              tri.m_plane.z * s.x * s.y * side, 0.0f);
    n.Normalize();
    tri.m_plane.Set4(n.x, n.y, n.z, -VecDot(n, tri.m_v[0]));
}

// Scales the node's polygons and encloses each polygon and each part anew
// with the trimmed margin. The node's box grows to hold the parts, since the
// queries reject by it first; it never shrinks, as drawing reads it too.
void ScaleParts(CModelNode& node, const CVector& scale)
{
    float* nodeLo = &node.m_box[0].x;
    float* nodeHi = &node.m_box[1].x;
    for (int32_t p = 0; p < node.m_numvpacksp; ++p) {
        CIndexPackSP& part = node.m_vpackindexsp[p];
        float* lo = &part.m_min.x;
        float* hi = &part.m_max.x;
        for (int32_t t = 0; part.m_tri != nullptr && t < part.m_num; ++t) {
            stCollisionTri& tri = part.m_tri[t];
            ScaleTriangle(tri, scale);
            for (int32_t a = 0; a < 3; ++a) {
                const float* v0 = &tri.m_v[0].x;
                const float* v1 = &tri.m_v[1].x;
                const float* v2 = &tri.m_v[2].x;
                const float vlo = std::min({v0[a], v1[a], v2[a]});
                const float vhi = std::max({v0[a], v1[a], v2[a]});
                tri.m_box[a] = SaturatedBound(std::floor(vlo) - kTrimmedMargin);
                tri.m_box[a + 3] = SaturatedBound(std::ceil(vhi) + kTrimmedMargin);
                lo[a] = t == 0 ? vlo - kTrimmedMargin : std::min(lo[a], vlo - kTrimmedMargin);
                hi[a] = t == 0 ? vhi + kTrimmedMargin : std::max(hi[a], vhi + kTrimmedMargin);
            }
        }
        for (int32_t a = 0; part.m_num > 0 && a < 3; ++a) {
            nodeLo[a] = std::min(nodeLo[a], lo[a]);
            nodeHi[a] = std::max(nodeHi[a], hi[a]);
        }
    }
}

} // namespace

CVector UndoYawAndTilt(const CModelNode& node, CVector q)
{
    const float a = GetMatrixYaw(node.m_world) - kQuarterTurn;
    const float b = GetMatrixRoll(node.m_world.Multiply(MakeRotateZMatrix(-a))) - kQuarterTurn;
    q.RotateZ(a);
    q.RotateX(-b);
    return q;
}


float CGlobal::PlaneDistance(const CPlane& plane, const CVector& point)
{
    const float lengthSq = plane.a * plane.a + plane.b * plane.b + plane.c * plane.c;
    if (lengthSq == 0.0f) {
        return -999999.0f;
    }
    return (plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d) /
           std::sqrt(lengthSq);
}

int CGlobal::QueryMeshes(CModelNode* const* list, int32_t count, uint32_t mask,
                         const CVector& start, const CVector& end, CVector* hitPoint,
                         int32_t firstHit, CollisionHit* result)
{
    const stQueryCounters counters = stQueryCounters::Segment();
    ++*counters.count;
    const bool firstMode = firstHit != 0 && result != nullptr;
    float best = kFarSq;
    bool found = false;
    ForEachCandidate(list, count, mask, [&](CModelNode& node) {
        const stNodeSegment q(node, start, end, 0.0f);
        if (!q.Reaches(node)) {
            return true;
        }
        const CVector& t = q.t;
        const CVector& s = q.s;
        const CVector& e = q.e;
        const WalkEnd walk = ForEachTriangle(node, q.box, counters.box, [&](const stCollideTri& tri) {
            ++*counters.plane;
            CVector p = s;
            if (tri.plane.IntersectSegment(p, s, q.d) == 0) {
                return true;
            }
            ++*counters.poly;
            if (!p.InTriangle(tri.v[0], tri.v[1], tri.v[2])) {
                return true;
            }
            const float dist2 = p.DistanceSq(e);
            if (!(dist2 < best)) {
                return true;
            }
            found = true;
            best = dist2;
            const CVector world(p.x + t.x, p.y + t.y, p.z + t.z, 0.0f);
            if (hitPoint != nullptr) {
                *hitPoint = world;
            }
            if (result != nullptr) {
                result->normal.Set4(tri.plane.a, tri.plane.b, tri.plane.c, 0.0f);
                result->point = world;
                result->node = &node;
                result->distance = dist2;
            }
            return !firstMode;
        });
        // A stop by the first-hit mode, or a tree the walk could not take
        // whole, ends the query with what it found.
        return walk == WalkEnd::kDone;
    });
    if (found && result != nullptr) {
        result->distance = std::sqrt(result->distance);
        result->normal.Normalize();
    }
    return found ? 1 : 0;
}

int CGlobal::QueryCapsuleMeshes(CModelNode* const* list, int32_t count, const CVector& start,
                                const CVector& end, float radius)
{
    const stQueryCounters counters = stQueryCounters::Segment();
    ++*counters.count;
    bool hit = false;
    ForEachCandidate(list, count, kCapsuleMask, [&](CModelNode& node) {
        const stNodeSegment q(node, start, end, radius);
        if (!q.Reaches(node)) {
            return true;
        }
        ForEachTriangle(node, q.box, counters.box, [&](const stCollideTri& tri) {
            const float ps = CountedPlaneDistance(tri, q.s, counters);
            const float pe = CountedPlaneDistance(tri, q.e, counters);
            ++*counters.poly;
            if ((tri.fromTree && TouchesNear(tri, q.s, radius, ps)) ||
                TouchesNear(tri, q.e, radius, pe)) {
                hit = true;
                return false;
            }
            CVector x = q.s;
            if (ps * pe <= 0.0f && tri.plane.IntersectLine(x, q.s, q.d) != 0 &&
                TouchesAt(tri, x, radius, 0.0f, nullptr)) {
                hit = true;
                return false;
            }
            return true;
        });
        // Only a hit stops a walk: the stack grows with the tree's depth.
        return !hit;
    });
    return hit ? 1 : 0;
}

int CGlobal::QuerySphereMeshes(CModelNode* const* list, int32_t count, const CVector& point,
                               float radius, uint32_t mask)
{
    const stQueryCounters counters = stQueryCounters::Segment();
    ++*counters.count;
    const CModelNode* root = nullptr;
    for (int32_t i = 0; list != nullptr && i < count && root == nullptr; ++i) {
        if (list[i] != nullptr && list[i]->m_haslists != 0) {
            root = list[i];
        }
    }
    if (root == nullptr) {
        return 0;
    }
    for (int32_t n = 0; n < root->m_numlist0; ++n) {
        CModelNode* node = root->m_list0[n];
        if (node == nullptr || !HasCollisionParts(*node) || (node->m_flags & mask) == 0) {
            continue;
        }
        const CVector q = UndoYawAndTilt(*node, point - NodeOrigin(*node));
        const stQueryBox box = stQueryBox::Around(q, radius);
        if (!box.Overlaps(node->m_box[0], node->m_box[1])) {
            continue;
        }
        const WalkEnd walk = ForEachPartTriangle(
            *node, box, counters.box, [&](const stCollisionTri& part, int32_t, int32_t) {
                const stCollideTri tri = stCollideTri::FromPart(part);
                float d = 0.0f;
                return !(NearPlane(tri, q, radius, &d, &counters) &&
                         TouchesAt(tri, q, radius, d, nullptr));
            });
        if (walk == WalkEnd::kStopped) {
            return 1;
        }
    }
    return 0;
}

void CGlobal::TrimCollisionBounds(CModelNode* model, const CVector* scale)
{
    if (model == nullptr || model->m_haslists == 0) {
        return;
    }
    const bool unscaled =
        scale == nullptr || (scale->x == 1.0f && scale->y == 1.0f && scale->z == 1.0f);
    std::vector<CModelNode*> done;
    const auto trim = [&](CModelNode** nodes, int32_t n) {
        for (int32_t i = 0; nodes != nullptr && i < n; ++i) {
            CModelNode* node = nodes[i];
            if (node == nullptr || !HasCollisionParts(*node) ||
                std::find(done.begin(), done.end(), node) != done.end()) {
                continue;
            }
            done.push_back(node);
            if (unscaled) {
                InsetPartBoxes(*node, kLoadedMargin - kTrimmedMargin);
            } else {
                ScaleParts(*node, *scale);
            }
        }
    };
    trim(model->m_list0, model->m_numlist0);
    trim(model->m_list1, model->m_numlist1);
}
