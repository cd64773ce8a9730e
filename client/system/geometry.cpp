// Distances from a point to segments and the point-in-triangle and
// point-in-box tests that collision and movement rest on.
#include "system/cvector.h"

#include <cmath>

namespace {

// The point of segment ab nearest to p; a degenerate segment answers a.
CVector NearestOnSegment(const CVector& p, const CVector& a, const CVector& b)
{
    float ux = b.x - a.x;
    float uy = b.y - a.y;
    float uz = b.z - a.z;
    if (ux == 0.0f && uy == 0.0f && uz == 0.0f) {
        return a;
    }
    float length = ux * ux + uy * uy + uz * uz;
    if (length == 0.0f) {
        return a;
    }
    float pu = p.x * ux + p.y * uy + p.z * uz;
    float au = a.x * ux + a.y * uy + a.z * uz;
    float t = (pu - au) / length;
    if (t < 0.0f) {
        return a;
    }
    if (t > 1.0f) {
        return b;
    }
    return {a.x + ux * t, a.y + uy * t, a.z + uz * t, a.w};
}

float DistSq3(const CVector& p, const CVector& q)
{
    float dx = p.x - q.x;
    float dy = p.y - q.y;
    float dz = p.z - q.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

float CVector::DistSqToSegment(const CVector& a, const CVector& b) const
{
    return DistSq3(*this, NearestOnSegment(*this, a, b));
}

float CVector::ClosestOnSegment(const CVector& a, const CVector& b, CVector& closest) const
{
    closest = NearestOnSegment(*this, a, b);
    return std::sqrt(DistSq3(*this, closest));
}

float CVector::ClosestOnSegmentSq(const CVector& a, const CVector& b, CVector& closest) const
{
    closest = NearestOnSegment(*this, a, b);
    return DistSq3(*this, closest);
}

float CVector::DistSqToSegment2D(float ax, float ay, float bx, float by) const
{
    float dx = bx - ax;
    float dy = by - ay;
    float nx = ax;
    float ny = ay;
    if (dx != 0.0f || dy != 0.0f) {
        float t = (dx * x - (ax * dx + ay * dy) + dy * y) / (dx * dx + dy * dy);
        if (t > 1.0f) {
            nx = bx;
            ny = by;
        } else if (t >= 0.0f) {
            nx = ax + dx * t;
            ny = ay + dy * t;
        }
    }
    float ex = x - nx;
    float ey = y - ny;
    return ex * ex + ey * ey;
}

// Barycentric test without a division; edges and corners count as inside,
// and a point off the plane passes when its projection onto it does.
bool CVector::InTriangle(const CVector& a, const CVector& b, const CVector& c) const
{
    CVector e0(b.x - a.x, b.y - a.y, b.z - a.z);
    CVector e1(c.x - a.x, c.y - a.y, c.z - a.z);
    CVector e2(x - a.x, y - a.y, z - a.z);
    float d20 = VecDot(e2, e0);
    float d11 = VecDot(e1, e1);
    float d21 = VecDot(e2, e1);
    float d10 = VecDot(e1, e0);
    float u = d20 * d11 - d21 * d10;
    if (u < 0.0f) {
        return false;
    }
    float d00 = VecDot(e0, e0);
    float v = d21 * d00 - d20 * d10;
    if (v < 0.0f) {
        return false;
    }
    float d = d00 * d11 - d10 * d10;
    return u + v - d <= 0.0f;
}

bool CVector::InBox(const CVector& min, const CVector& max) const
{
    return min.x <= x && x <= max.x && min.y <= y && y <= max.y && min.z <= z && z <= max.z;
}
