#pragma once

#include <type_traits>

#include "system/cvector.h"

// A rotation as a quaternion: (x, y, z) the vector part, w the scalar part,
// in the layout of CVector. A turn by a about the unit axis u is
// (u sin(a/2), cos(a/2)); q and -q are the same rotation.
struct CQuat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    CQuat() = default;
    CQuat(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    CQuat& Set(float qx, float qy, float qz, float qw)
    {
        x = qx;
        y = qy;
        z = qz;
        w = qw;
        return *this;
    }

    // Scales to unit length; a zero (or not-a-number) length leaves it as is.
    CQuat& Normalize();

    // Component-wise comparison with a tolerance relative to b (tolerance
    // 0.1 t for a non-zero a against |b| < 1, else t |b|). Not symmetric.
    bool NearlyEqualRel(const CQuat& b, float t) const;
};

static_assert(sizeof(CQuat) == 16);
static_assert(std::is_standard_layout_v<CQuat> && std::is_trivially_copyable_v<CQuat>);

// The axis is not normalised first: all four components are normalised
// together, so an axis of length L turns by 2 atan2(L sin(a/2), cos(a/2)).
CQuat QuatFromAxisAngle(const CVector& axis, float angle);

// Component-wise blend, then normalised.
CQuat QuatLerp(const CQuat& a, const CQuat& b, float t);

// Spherical blend along the shorter way; close rotations (cosine 0.9825 or
// more) fall back to QuatLerp.
CQuat QuatSlerp(const CQuat& a, const CQuat& b, float t);
