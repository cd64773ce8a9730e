/*
 * Builds, compares and blends rotations held as quaternions, and turns a vector about an axis.
 * QuatSlerp picks the nearer of b and -b and passes close pairs to QuatLerp, which depends on
 * Normalize to bring its straight blend back to unit length. RotateAxis goes from axis and angle
 * to a quaternion, then to a matrix, then to the turned point.
 */
#include "system/cquat.h"

#include <cmath>

#include "system/cmatrix.h"

namespace {

// Rotations closer than this cosine are blended linearly.
constexpr float kSlerpLinearCos = 0.9825f;

} // namespace

CQuat& CQuat::Normalize()
{
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as a negated test so that a not-a-number length also leaves here, before the
    // division.
    if (!(n > 0.0f)) {
        return *this;
    }
    float k = 1.0f / n;
    x *= k;
    y *= k;
    z *= k;
    w *= k;
    return *this;
}

bool CQuat::NearlyEqualRel(const CQuat& b, float t) const
{
    const float mine[4] = {x, y, z, w};
    const float theirs[4] = {b.x, b.y, b.z, b.w};
    for (int i = 0; i < 4; ++i) {
        float a = mine[i];
        float bi = theirs[i];
        // With t = 0.1 and b = 0.5, a non-zero a may be off by 0.01, while a = 0 gets 0.05.
        float e = (std::fabs(bi) < 1.0f && a != 0.0f) ? 0.1f * t : t * std::fabs(bi);
        if (a < bi - e || a > bi + e) {
            return false;
        }
    }
    return true;
}

CQuat QuatFromAxisAngle(const CVector& axis, float angle)
{
    float h = angle / 2.0f;
    float s = std::sin(h);
    float c = std::cos(h);
    float vx = axis.x * s;
    float vy = axis.y * s;
    float vz = axis.z * s;
    float n = std::sqrt(vx * vx + vy * vy + vz * vz + c * c);
    if (n == 0.0f) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    float k = 1.0f / n;
    return {vx * k, vy * k, vz * k, c * k};
}

CQuat QuatLerp(const CQuat& a, const CQuat& b, float t)
{
    CQuat r(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t);
    return r.Normalize();
}

CQuat QuatSlerp(const CQuat& a, const CQuat& b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    CQuat near = b;
    // A negative cosine means b lies the long way round; -b is the same rotation, so d = -0.6
    // continues as 0.6.
    if (d < 0.0f) {
        d = -d;
        near.Set(-b.x, -b.y, -b.z, -b.w);
    }
    if (!(d < kSlerpLinearCos)) {
        return QuatLerp(a, near, t);
    }
    // d lies in [0, 0.9825) here, so acos always has a valid argument.
    float theta = std::acos(d);
    float s = std::sin(theta);
    if (s == 0.0f) {
        return QuatLerp(a, near, t);
    }
    float k = 1.0f / s;
    // The weights are 1 and 0 at t = 0, and about 0.577 each at t = 0.5 for a theta of 60 degrees.
    float ka = std::sin((1.0f - t) * theta) * k;
    float kb = std::sin(t * theta) * k;
    return {a.x * ka + near.x * kb, a.y * ka + near.y * kb, a.z * ka + near.z * kb,
            a.w * ka + near.w * kb};
}

CVector& CVector::RotateAxis(const CVector& axis, float angle)
{
    CQuat q = QuatFromAxisAngle(axis, angle);
    q.Normalize();
    CMatrix m;
    m.SetQuat(q);
    CVector p = TransformPoint(*this, m);
    x = p.x;
    y = p.y;
    z = p.z;
    return *this;
}
