// The straight-move queries of a model tree: whether a swept sphere touches
// (HitSweptSphere), its first contact along the move (SweepSphere), and the
// nearest crossing of a segment (QuerySegment). The sphere is tested at the
// start, at the end and where its centre crosses a triangle's plane.
#include <cmath>

#include "graphics/cmodelnode.h"
#include "graphics/collision_query.h"
#include "graphics/model_hit.h"

namespace {

constexpr float kWallUp = 0.5f;
constexpr float kSweepBest = 9999999.0f;
constexpr float kSweepFound = 9999990.0f;
constexpr float kSegmentBest = 100000000.0f;

// A swept-sphere query's node in node space: start, end, move and box.
struct stSweptNode {
    CVector origin;
    CVector s;
    CVector e;
    CVector m;
    float length;
    stQueryBox box;

    stSweptNode(const CModelNode& node, const CVector& start, const CVector& end, float r)
        : origin(NodeOrigin(node)), s(start - origin), e(end - origin), m(e - s),
          length(m.Length()), box(stQueryBox::Spanning(s, e, r))
    {
    }
};

// Visits the triangles of the nodes the sweep reaches: visit(const
// stSweptNode&, const stCollideTri&) answers false to stop. How the walk
// ended: stopped by the visitor, a full walk stack, or done.
template <class Visit>
WalkEnd ForEachSweptTriangle(CModelNode& root, uint32_t mask, const CVector& start,
                             const CVector& end, float r, const stQueryCounters& counters,
                             Visit&& visit)
{
    for (int32_t i = 0; i < root.m_numlist0; ++i) {
        CModelNode& node = *root.m_list0[i];
        if (!SelectedByMask(node, mask)) {
            continue;
        }
        const stSweptNode q(node, start, end, r);
        if (!q.box.Overlaps(node.m_box[0], node.m_box[1])) {
            continue;
        }
        const WalkEnd walk = ForEachTriangle(node, q.box, counters.box,
                                             [&](const stCollideTri& tri) { return visit(q, tri); });
        if (walk != WalkEnd::kDone) {
            return walk;
        }
    }
    return WalkEnd::kDone;
}

// The signed plane distance of p, counted as a plane test.
float CountedDistance(const stCollideTri& tri, const CVector& p, const stQueryCounters& counters)
{
    ++*counters.plane;
    return tri.plane.SignedDistance(p);
}

// Whether p touches the triangle while its plane distance is below r,
// counted as an inside test.
bool TouchesNear(const stCollideTri& tri, const CVector& p, float r, float distance,
                 const stQueryCounters& counters)
{
    if (!(r > std::fabs(distance))) {
        return false;
    }
    ++*counters.poly;
    return TouchesAt(tri, p, r, std::fabs(distance), nullptr);
}

// Where the centre's path crosses the triangle's plane, when the start
// and end distances a and b lie on both sides of it (or on it), counted as
// an inside test; false for a path parallel to the plane.
bool Crossing(const stCollideTri& tri, const stSweptNode& q, float a, float b,
              const stQueryCounters& counters, CVector* x)
{
    if (a * b > 0.0f) {
        return false;
    }
    ++*counters.poly;
    *x = q.s;
    return tri.plane.IntersectLine(*x, q.s, q.m) != 0;
}

} // namespace

int CModelNode::HitSweptSphere(uint32_t mask, const CVector& start, const CVector& end,
                               float radius, int32_t wallsOnly)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    ++*counters.count;
    if (m_haslists == 0) {
        return 0;
    }
    const WalkEnd walk = ForEachSweptTriangle(
        *this, mask, start, end, radius, counters,
        [&](const stSweptNode& q, const stCollideTri& tri) {
            if (wallsOnly != 0 && tri.UnitNormalZ() >= kWallUp) {
                return true;
            }
            const float a = CountedDistance(tri, q.e, counters);
            if (TouchesNear(tri, q.e, radius, a, counters)) {
                return false;
            }
            const float b = CountedDistance(tri, q.s, counters);
            if (TouchesNear(tri, q.s, radius, b, counters)) {
                return false;
            }
            CVector x;
            if (!Crossing(tri, q, a, b, counters, &x)) {
                return true;
            }
            ++*counters.poly;
            return !TouchesAt(tri, x, radius, 0.0f, nullptr);
        });
    return walk == WalkEnd::kStopped ? 1 : 0;
}

int CModelNode::SweepSphere(uint32_t mask, const CVector& start, const CVector& end, float radius,
                            CVector* positionOut, float* distanceOut)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    ++*counters.count;
    if (m_haslists == 0) {
        return 0;
    }
    float best = kSweepBest;
    bool atStart = false;
    const WalkEnd walk = ForEachSweptTriangle(
        *this, mask, start, end, radius, counters,
        [&](const stSweptNode& q, const stCollideTri& tri) {
            const float a = CountedDistance(tri, q.s, counters);
            if (TouchesNear(tri, q.s, radius, a, counters)) {
                atStart = true;
                return false;
            }
            const float b = CountedDistance(tri, q.e, counters);
            if ((positionOut == nullptr || q.length < best) &&
                TouchesNear(tri, q.e, radius, b, counters)) {
                if (positionOut == nullptr) {
                    return false;
                }
                *positionOut = end;
                best = q.length;
            }
            CVector x;
            if (!Crossing(tri, q, a, b, counters, &x)) {
                return true;
            }
            const float crossSq = x.DistanceSq(q.s);
            if (positionOut != nullptr && crossSq >= best * best) {
                return true;
            }
            ++*counters.poly;
            if (!TouchesAt(tri, x, radius, 0.0f, nullptr)) {
                return true;
            }
            if (positionOut == nullptr) {
                return false;
            }
            positionOut->Set4(x.x + q.origin.x, x.y + q.origin.y, x.z + q.origin.z,
                              positionOut->w);
            best = std::sqrt(crossSq);
            return true;
        });
    if (atStart) {
        if (positionOut != nullptr) {
            *positionOut = start;
        }
        if (positionOut != nullptr && distanceOut != nullptr) {
            *distanceOut = 0.0f;
        }
        return 1;
    }
    if (walk == WalkEnd::kStopped) {
        return 1;
    }
    if (positionOut != nullptr && best < kSweepFound) {
        if (distanceOut != nullptr) {
            *distanceOut = best;
        }
        return 1;
    }
    return 0;
}

int CModelNode::QuerySegment(uint32_t mask, const CVector& end, const CVector& origin,
                             stModelHit* hit, int32_t groupMode, int32_t stopAtFirst)
{
    const stQueryCounters counters = stQueryCounters::Segment();
    ++*counters.count;
    if (m_haslists == 0) {
        return 0;
    }
    float best = kSegmentBest;
    int result = 0;
    bool found = false;
    for (int32_t i = 0; i < m_numlist0; ++i) {
        CModelNode& node = *m_list0[i];
        if (!SelectedByMask(node, mask) || (groupMode == 0) != (node.m_group == 0)) {
            continue;
        }
        const CVector t = NodeOrigin(node);
        const CVector o = origin - t;
        const CVector e = end - t;
        const stQueryBox box = stQueryBox::Spanning(o, e, 0.0f);
        if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
            continue;
        }
        const WalkEnd walk = ForEachTriangle(node, box, counters.box, [&](const stCollideTri& tri) {
            ++*counters.plane;
            CVector x = e;
            if (tri.plane.IntersectSegment(x, e, o - e) == 0) {
                return true;
            }
            ++*counters.poly;
            if (!x.InTriangle(tri.v[0], tri.v[1], tri.v[2])) {
                return true;
            }
            const float q = x.DistanceSq(o);
            if (!(q < best)) {
                return true;
            }
            // Collision parts end the query at the first crossing whenever
            // there is no record, unless the group mode collects.
            if (hit == nullptr && (groupMode == 0 || (!tri.fromTree && stopAtFirst != 0))) {
                result = 1;
                return false;
            }
            if (groupMode != 0) {
                result = node.m_group;
            }
            if (hit == nullptr) {
                return true;
            }
            result = 1;
            best = q;
            hit->distance = q;
            hit->point.Set4(x.x + t.x, x.y + t.y, x.z + t.z, 0.0f);
            hit->node = &node;
            // The parts' record keeps the plane's d in w.
            hit->normal.Set4(tri.plane.a, tri.plane.b, tri.plane.c, tri.fromTree ? 0.0f : tri.plane.d);
            found = true;
            return stopAtFirst == 0;
        });
        if (walk != WalkEnd::kDone) {
            break;
        }
    }
    if (hit != nullptr && found) {
        hit->distance = std::sqrt(hit->distance);
        hit->normal.Normalize();
    }
    return result;
}
