#pragma once

#include <cstdint>
#include <type_traits>

// Four floats: a position or direction in x, y, z plus a fourth value carried
// along. Sums, differences and the component-wise product act on all four;
// the scalar product and quotient, normalisation, rotations, lengths,
// distances and equality use x, y, z and leave w as it was. The world's z
// axis points up; angles are radians.
//
// Packed file records hold vectors at any 4-byte offset, so the type asks for
// no wider alignment than a float.
struct CVector {
    float x;
    float y;
    float z;
    float w;

    CVector() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    CVector(float vx, float vy, float vz, float vw = 0.0f) : x(vx), y(vy), z(vz), w(vw) {}

    CVector& Clear() { return Set4(0.0f, 0.0f, 0.0f, 0.0f); }
    CVector& Set2(float vx, float vy) { return Set4(vx, vy, 0.0f, 0.0f); }
    CVector& Set3(float vx, float vy, float vz) { return Set4(vx, vy, vz, 0.0f); }
    CVector& Set4(float vx, float vy, float vz, float vw)
    {
        x = vx;
        y = vy;
        z = vz;
        w = vw;
        return *this;
    }
    CVector& Fill(float s) { return Set4(s, s, s, s); }
    CVector& FillInt(int32_t n) { return Fill(static_cast<float>(n)); }

    CVector& AddAssign(const CVector& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        w += b.w;
        return *this;
    }
    CVector& SubAssign(const CVector& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        w -= b.w;
        return *this;
    }
    CVector& ScaleAssign(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool Equals(const CVector& b) const { return x == b.x && y == b.y && z == b.z; }
    CVector Add(const CVector& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    CVector Sub(const CVector& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    CVector MulComp(const CVector& b) const { return {x * b.x, y * b.y, z * b.z, w * b.w}; }
    CVector Scale(float s) const { return {x * s, y * s, z * s, w}; }
    // The reciprocal is taken once; a divisor of 0 follows the float rules.
    CVector Div(float s) const
    {
        float r = 1.0f / s;
        return {x * r, y * r, z * r, w};
    }

    CVector& operator+=(const CVector& b) { return AddAssign(b); }
    CVector& operator-=(const CVector& b) { return SubAssign(b); }
    CVector& operator*=(float s) { return ScaleAssign(s); }
    bool operator==(const CVector& b) const { return Equals(b); }
    CVector operator+(const CVector& b) const { return Add(b); }
    CVector operator-(const CVector& b) const { return Sub(b); }
    CVector operator*(const CVector& b) const { return MulComp(b); }
    CVector operator*(float s) const { return Scale(s); }
    CVector operator/(float s) const { return Div(s); }

    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const;
    float LengthSqXY() const { return x * x + y * y; }
    float LengthXY() const;
    float DistanceSq(const CVector& b) const;
    float Distance(const CVector& b) const;
    float DistanceSq2D(const CVector& b) const;
    float Distance2D(const CVector& b) const;

    // A zero-length vector becomes (0, 0, 0) with w kept.
    CVector& Normalize();
    // In-place rotations by the library sine and cosine (not the tables).
    CVector& RotateZ(float a);
    CVector& RotateY(float a);
    CVector& RotateX(float a);
    // Turns the point by -angle about the axis (right-hand rule), through the
    // quaternion's matrix; w is kept.
    CVector& RotateAxis(const CVector& axis, float angle);

    // Segment, triangle and box queries on x, y, z (w ignored).
    float DistSqToSegment(const CVector& a, const CVector& b) const;
    float ClosestOnSegment(const CVector& a, const CVector& b, CVector& closest) const;
    float ClosestOnSegmentSq(const CVector& a, const CVector& b, CVector& closest) const;
    float DistSqToSegment2D(float ax, float ay, float bx, float by) const;
    bool InTriangle(const CVector& a, const CVector& b, const CVector& c) const;
    bool InBox(const CVector& min, const CVector& max) const;
};

static_assert(sizeof(CVector) == 16);
static_assert(alignof(CVector) == alignof(float));
static_assert(std::is_standard_layout_v<CVector> && std::is_trivially_copyable_v<CVector>);

inline float VecDot(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// w of the result is 0.
inline CVector VecCross(const CVector& a, const CVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline float VecLengthSq(const CVector& a)
{
    return a.LengthSq();
}

float VecLength(const CVector& a);

// Normalises v in place and returns a copy; a zero vector becomes all zeros,
// w included.
CVector VecNormalize(CVector& v);
