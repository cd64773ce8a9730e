/*
 * Measures points against a plane, finds where lines cross it and builds planes from three points.
 * Normals are used at whatever length they have, so the distance queries divide by that length,
 * while in the crossing parameter it cancels out.
 */
#include "system/cplane.h"

#include <cmath>

namespace {

// What the distance queries answer for a plane without a normal.
constexpr float kNoNormalDistance = -999999.0f;

} // namespace

float CPlane::AbsDistance(const CVector& p) const
{
    float n = std::sqrt(a * a + b * b + c * c);
    if (n == 0.0f) {
        return kNoNormalDistance;
    }
    return std::fabs(a * p.x + b * p.y + c * p.z + d) / n;
}

float CPlane::SignedDistance(const CVector& p) const
{
    float n = std::sqrt(a * a + b * b + c * c);
    if (n == 0.0f) {
        return kNoNormalDistance;
    }
    // With normal (0, 0, 2), d = -4 and p.z = 5 this is (10 - 4) / 2 = 3.
    return (a * p.x + b * p.y + c * p.z + d) / n;
}

namespace {

// Line parameter of the crossing, false when the line is parallel.
bool CrossingParameter(const CPlane& plane, const CVector& p0, const CVector& u, float& t)
{
    // Zero also for a line lying in the plane and for a plane without a normal, so neither reports
    // a crossing.
    float e = plane.a * u.x + plane.b * u.y + plane.c * u.z;
    if (e == 0.0f) {
        return false;
    }
    t = -(plane.d + plane.a * p0.x + plane.b * p0.y + plane.c * p0.z) / e;
    return true;
}

void PointOnLine(CVector& out, const CVector& p0, const CVector& u, float t)
{
    out.x = p0.x + u.x * t;
    out.y = p0.y + u.y * t;
    out.z = p0.z + u.z * t;
}

} // namespace

int CPlane::IntersectLine(CVector& out, const CVector& p0, const CVector& u) const
{
    float t;
    if (!CrossingParameter(*this, p0, u, t)) {
        return 0;
    }
    PointOnLine(out, p0, u, t);
    return 1;
}

int CPlane::IntersectSegment(CVector& out, const CVector& p0, const CVector& u) const
{
    float t;
    // t counts in lengths of u, so 0 to 1 spans the segment, ends included.
    if (!CrossingParameter(*this, p0, u, t) || t < 0.0f || t > 1.0f) {
        return 0;
    }
    PointOnLine(out, p0, u, t);
    return 1;
}

CVector TriangleNormal(const CVector& a, const CVector& b, const CVector& c)
{
    CVector ab(a.x - b.x, a.y - b.y, a.z - b.z);
    CVector cb(c.x - b.x, c.y - b.y, c.z - b.z);
    return VecCross(ab, cb);
}

void MakePlane(CPlane& plane, const CVector& a, const CVector& b, const CVector& c)
{
    CVector n = TriangleNormal(a, b, c);
    plane.a = n.x;
    plane.b = n.y;
    plane.c = n.z;
    // Chosen so that b satisfies the plane equation; a and c then do too, up to rounding.
    plane.d = -(n.x * b.x + n.y * b.y + n.z * b.z);
}
