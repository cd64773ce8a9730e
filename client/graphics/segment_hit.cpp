/*
 * Intersects a segment with a plane, and builds the triangle test on that by checking whether the
 * plane crossing lies within the triangle.
 */
#include "graphics/segment_hit.h"

#include <cmath>

#include "system/cplane.h"

namespace {

constexpr float kMinDenominator = 0.0001f;

} // namespace

bool SegmentCrossesPlane(const CVector& a, const CVector& b, const CVector& n, float d, float* t)
{
    // The change in plane distance from a to b. From height 2 to height -2 over the plane z = 0 it
    // is -4, and t becomes -2 / -4 = 0.5.
    const float denominator = VecDot(n, b - a);
    if (std::fabs(denominator) < kMinDenominator) {
        return false;
    }
    *t = -(VecDot(n, a) + d) / denominator;
    // `t` is already written when this answers false for a crossing beyond the ends.
    return *t >= 0.0f && *t <= 1.0f;
}

bool SegmentHitsTriangle(const CVector& a, const CVector& b, const CVector& v0, const CVector& v1,
                         const CVector& v2, CVector* point)
{
    CVector n = TriangleNormal(v0, v1, v2);
    // The unit length gives the parallel threshold the same meaning for triangles of any size.
    VecNormalize(n);
    float t = 0.0f;
    if (!SegmentCrossesPlane(a, b, n, -VecDot(n, v1), &t)) {
        return false;
    }
    const CVector hit = a + (b - a) * t;
    if (!hit.InTriangle(v0, v1, v2)) {
        return false;
    }
    if (point != nullptr) {
        *point = hit;
    }
    return true;
}
