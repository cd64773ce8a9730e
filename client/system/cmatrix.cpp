/*
 * Fills, transposes and multiplies matrices and runs points and directions through them. The
 * setters work in place and return the matrix so that calls can be chained; Multiply and the two
 * transforms return new values. The w of an input vector is not read: TransformPoint adds row 3
 * once, as for w = 1, and TransformDir leaves it out.
 */
#include "system/cmatrix.h"

CMatrix& CMatrix::SetIdentity()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    }
    return *this;
}

CMatrix& CMatrix::SetIdentity3x3()
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    }
    return *this;
}

CMatrix& CMatrix::SetTranspose3x3(const CMatrix& o)
{
    // The copy lets o be this matrix; without it, writing m[0][1] would destroy the value that
    // m[1][0] needs later.
    CMatrix t = o;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = t.m[c][r];
        }
    }
    return *this;
}

CMatrix CMatrix::Multiply(const CMatrix& o) const
{
    CMatrix t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c] +
                        m[r][3] * o.m[3][c];
        }
    }
    return t;
}

CVector TransformPoint(const CVector& p, const CMatrix& m)
{
    const float(*a)[4] = m.m;
    return {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0],
            p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
            p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2],
            p.x * a[0][3] + p.y * a[1][3] + p.z * a[2][3] + a[3][3]};
}

CVector TransformDir(const CVector& d, const CMatrix& m)
{
    const float(*a)[4] = m.m;
    return {d.x * a[0][0] + d.y * a[1][0] + d.z * a[2][0],
            d.x * a[0][1] + d.y * a[1][1] + d.z * a[2][1],
            d.x * a[0][2] + d.y * a[1][2] + d.z * a[2][2], 1.0f};
}
