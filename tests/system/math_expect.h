/*
 * Google Test helpers that check vectors, quaternions and matrices against expected floats, one
 * element at a time. They use EXPECT rather than ASSERT, so one call can report several wrong
 * elements and the calling test goes on.
 */
#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "system/cmatrix.h"
#include "system/cquat.h"
#include "system/cvector.h"

// Component-wise comparisons with a tolerance, reporting the caller's line.
inline void ExpectVec3Near(const CVector& got, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

inline void ExpectVec4Near(const CVector& got, float x, float y, float z, float w,
                           float tolerance = 1e-5f)
{
    ExpectVec3Near(got, x, y, z, tolerance);
    EXPECT_NEAR(got.w, w, tolerance);
}

// Compares the stored components, not the rotation: q and -q turn a vector the same way but fail
// here.
inline void ExpectQuatNear(const CQuat& got, const CQuat& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
    EXPECT_NEAR(got.w, want.w, tolerance);
}

inline void ExpectMatrixNear(const CMatrix& got, const CMatrix& want, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got.m[r][c], want.m[r][c], tolerance)
                << "element [" << r << "][" << c << "]";
        }
    }
}

// A matrix from its sixteen elements, row by row.
inline CMatrix MatrixOf(std::initializer_list<float> elements)
{
    // Takes at most sixteen values, since a seventeenth would go to m[4][0], past the array. The
    // seventh value, i = 6, lands in m[1][2].
    CMatrix m;
    int i = 0;
    for (float e : elements) {
        m.m[i / 4][i % 4] = e;
        ++i;
    }
    return m;
}
