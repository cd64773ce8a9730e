/*
 * Holds the out-of-line vector arithmetic: lengths, distances, normalisation and rotations about
 * the three axes. The roots are taken over the squared forms, which callers can use directly when
 * they only compare.
 */
#include "system/cvector.h"

#include <cmath>

float CVector::Length() const
{
    return std::sqrt(LengthSq());
}

float CVector::LengthXY() const
{
    return std::sqrt(LengthSqXY());
}

float CVector::DistanceSq(const CVector& b) const
{
    float dx = b.x - x;
    float dy = b.y - y;
    float dz = b.z - z;
    return dx * dx + dy * dy + dz * dz;
}

float CVector::Distance(const CVector& b) const
{
    return std::sqrt(DistanceSq(b));
}

float CVector::DistanceSq2D(const CVector& b) const
{
    float dx = x - b.x;
    float dy = y - b.y;
    return dx * dx + dy * dy;
}

float CVector::Distance2D(const CVector& b) const
{
    return std::sqrt(DistanceSq2D(b));
}

CVector& CVector::Normalize()
{
    float n = Length();
    // Only an exact zero length is caught, to avoid dividing by it.
    if (n == 0.0f) {
        x = y = z = 0.0f;
        return *this;
    }
    return ScaleAssign(1.0f / n);
}

CVector& CVector::RotateZ(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    // The old values are kept because both results need them. A quarter turn takes (1, 0) to (0,
    // 1).
    float ox = x;
    float oy = y;
    x = ox * c - oy * s;
    y = ox * s + oy * c;
    return *this;
}

CVector& CVector::RotateY(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    float ox = x;
    float oz = z;
    x = ox * c + oz * s;
    z = oz * c - ox * s;
    return *this;
}

CVector& CVector::RotateX(float a)
{
    float c = std::cos(a);
    float s = std::sin(a);
    float oy = y;
    float oz = z;
    // The sine signs are the reverse of RotateZ's: a quarter turn takes (0, 1, 0) to (0, 0, -1).
    y = oy * c + oz * s;
    z = oz * c - oy * s;
    return *this;
}

float VecLength(const CVector& a)
{
    return a.Length();
}

CVector VecNormalize(CVector& v)
{
    float n = VecLength(v);
    if (n == 0.0f) {
        v.Clear();
    } else {
        // Scaling leaves w alone, so w is lost only in the zero case above.
        v.ScaleAssign(1.0f / n);
    }
    return v;
}
