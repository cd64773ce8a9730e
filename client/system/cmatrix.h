#pragma once

#include <type_traits>

#include "system/cquat.h"
#include "system/cvector.h"

// A 4 x 4 float matrix stored row by row. Points are row vectors multiplied
// from the left (p' = p x M): rows 0 to 2 are the images of the x, y and z
// axes, row 3 the translation, and A x B applies A first. The rotation
// builders and SetQuat store the textbook column-vector matrices row by row,
// so applied to a point they turn it by the negative of their angle.
struct CMatrix {
    float m[4][4];

    // Elements are left unset, as for any plain array.
    CMatrix() = default;

    CMatrix& SetIdentity();
    // Only the upper-left 3 x 3 part; column 3 and row 3 are kept.
    CMatrix& SetIdentity3x3();
    CMatrix& SetTranspose3x3(const CMatrix& o);
    CVector GetTranslation() const { return {m[3][0], m[3][1], m[3][2], 0.0f}; }
    CMatrix& SetTranslation(const CVector& v)
    {
        m[3][0] = v.x;
        m[3][1] = v.y;
        m[3][2] = v.z;
        return *this;
    }
    CMatrix& Translate(float x, float y, float z)
    {
        m[3][0] += x;
        m[3][1] += y;
        m[3][2] += z;
        return *this;
    }
    // Full product this x o through a temporary, so either operand may be
    // overwritten by the result.
    CMatrix Multiply(const CMatrix& o) const;

    // The rotation of q; a zero quaternion gives the identity.
    CMatrix& SetQuat(const CQuat& q);
    // this = a x b in the affine short form (column 3 of both taken as
    // (0, 0, 0, 1) except for the corner); this must be neither a nor b.
    CMatrix MultiplyAffine(const CMatrix& a, const CMatrix& b);
    // Scales the 3 x 3 part row by row.
    CMatrix& ScaleRows(float sx, float sy, float sz);
    // Scales columns 0 to 2 over all four rows, translation included.
    CMatrix& ScaleAxes(float sx, float sy, float sz);
    // Exact test of the 3 x 3 part and the translation; column 3 is ignored.
    bool IsIdentity() const;
};

static_assert(sizeof(CMatrix) == 64);
static_assert(std::is_standard_layout_v<CMatrix> && std::is_trivial_v<CMatrix>);

// p x M with p taken as (x, y, z, 1): w' is column 3's sum and nothing is
// divided by it.
CVector TransformPoint(const CVector& p, const CMatrix& m);
// d x the 3 x 3 part; w of the result is 1.
CVector TransformDir(const CVector& d, const CMatrix& m);

CMatrix MakeIdentityMatrix();
CMatrix MakeZeroMatrix();
CMatrix MakeTranslateMatrix(float x, float y, float z);
CMatrix MakeScaleMatrix(float sx, float sy, float sz);
CMatrix MakeRotateXMatrix(float a);
CMatrix MakeRotateYMatrix(float a);
CMatrix MakeRotateZMatrix(float a);
// Square-aspect perspective: a point at distance zNear maps to depth 0, one
// at zFar to depth 1 after the division by w. fov is vertical, in radians.
CMatrix MakePerspectiveMatrix(float zNear, float zFar, float fov);
// The camera's view from world space (z up) into a left-handed view space
// (x right, y up, z into the screen). up is given in the y-up space, so the
// world's up is (0, 1, 0). Equal eye and target give the identity.
CMatrix MakeLookAtMatrix(CVector eye, CVector target, const CVector& up, float roll);
CMatrix QuatToMatrix(const CQuat& q);

CMatrix MatrixTranspose(const CMatrix& m);
// Inverse of the affine part (column 3 is ignored); a singular matrix gives
// the identity.
CMatrix MatrixInverse(const CMatrix& m);

// Quaternion of the rotation part, not normalised. axisHint -1 picks the
// largest diagonal element when the trace is small; 0 or 1 force that axis,
// any other value axis 2. The chosen axis is stored in *axisOut when the
// trace path was not taken and axisOut is given.
CQuat MatrixToQuat(const CMatrix& m, int axisHint, int* axisOut = nullptr);

// Angles of the x and y axis images (rows 0 and 1), through Atan2Safe.
float GetMatrixYaw(const CMatrix& m);
float GetMatrixPitch(const CMatrix& m);
float GetMatrixRoll(const CMatrix& m);

// m without translation and with rows 0 to 2 scaled to unit length (a zero
// row stays zero).
CMatrix GetMatrixRotation(const CMatrix& m);
// An orthonormal rotation with m's translation.
CMatrix RemoveMatrixScale(const CMatrix& m);
CMatrix GetMatrixScale(const CMatrix& m);
// Splits m into scale, rotation and translation and answers 0; a matrix with
// an element beyond +-10,000,000 or not a number is refused with 1 and fixed
// values.
int DecomposeMatrix(const CMatrix& m, CVector& scale, CQuat& rotation, CVector& translation);
