/*
 * Exchanges height and depth between effect and scene vectors and matrices.
 */
#include "game/main/effect/effect_axes.h"

#include <utility>

CVector& SwapYZ(CVector& v)
{
    std::swap(v.y, v.z);
    return v;
}

CVector& CopySwapYZ(CVector& out, const CVector& in)
{
    out = CVector(in.x, in.z, in.y, in.w);
    return out;
}

CMatrix& MatrixSwapAxes(CMatrix& out, const CMatrix& in, int32_t mode)
{
    if (mode < 0 || mode > 4) {
        return out;
    }
    // Working on a copy lets `in` and `out` be the same matrix.
    CMatrix m = in;
    if (mode == 1 || mode == 3 || mode == 4) {
        std::swap(m.m[3][1], m.m[3][2]);
    }
    if (mode >= 2) {
        // Modes 2 to 4 share this step; mode 4 adds the off-diagonal elements below.
        std::swap(m.m[1][1], m.m[2][2]);
    }
    if (mode == 4) {
        std::swap(m.m[1][2], m.m[2][1]);
        std::swap(m.m[1][0], m.m[2][0]);
        std::swap(m.m[0][1], m.m[0][2]);
    }
    out = m;
    return out;
}
