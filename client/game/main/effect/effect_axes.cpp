#include "game/main/effect/effect_axes.h"

#include <utility>

CVector& SwapYZ(CVector& v)
{
    std::swap(v.y, v.z);
    return v;
}

void CopySwapYZ(CVector& destination, const CVector& source)
{
    destination = {source.x, source.z, source.y, source.w};
}

void MatrixSwapAxes(CMatrix& destination, const CMatrix& source, int32_t mode)
{
    if (mode < 0 || mode > 4) {
        return;
    }
    CMatrix m = source;
    const auto swap = [&m](int r0, int c0, int r1, int c1) { std::swap(m.m[r0][c0], m.m[r1][c1]); };
    if (mode == 1 || mode == 3 || mode == 4) {
        swap(3, 1, 3, 2);
    }
    if (mode >= 2) {
        swap(1, 1, 2, 2);
    }
    if (mode == 4) {
        swap(1, 2, 2, 1);
        swap(1, 0, 2, 0);
        swap(0, 1, 0, 2);
    }
    destination = m;
}
