#pragma once

#include <type_traits>

#include "system/cvector.h"

// The plane a x + b y + c z + d = 0 in the layout of CVector. The normal
// (a, b, c) is not of unit length in general. Collision polygon records begin
// with one.
struct CPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    CPlane() = default;
    CPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}

    // Distance of p from the plane (absolute or signed along the normal);
    // -999999 for a plane with a zero normal.
    float AbsDistance(const CVector& p) const;
    float SignedDistance(const CVector& p) const;
    // Crossing of the line p0 + u t with the plane: 1 and the point in out
    // (x, y, z only), or 0 with out untouched when the line is parallel.
    int IntersectLine(CVector& out, const CVector& p0, const CVector& u) const;
    // The same for the segment from p0 to p0 + u: 0 when the crossing lies
    // outside it.
    int IntersectSegment(CVector& out, const CVector& p0, const CVector& u) const;
};

static_assert(sizeof(CPlane) == 16);
static_assert(std::is_standard_layout_v<CPlane> && std::is_trivially_copyable_v<CPlane>);

// (a - b) x (c - b), not normalised, w 0.
CVector TriangleNormal(const CVector& a, const CVector& b, const CVector& c);

// The plane through a, b, c; its normal points away from the side from which
// the points are seen counter-clockwise.
void MakePlane(CPlane& plane, const CVector& a, const CVector& b, const CVector& c);
