#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

// Effect vectors hold the height in their second component, scene vectors
// in their third; these exchange the two.

// y and z of `v` exchanged in place; `v`.
CVector& SwapYZ(CVector& v);
// out = (x, z, y, w) of `in`; `out`.
CVector& CopySwapYZ(CVector& out, const CVector& in);
// out = `in` with its second and third axes exchanged by `mode`: 0 a plain
// copy, 1 the translation, 2 the diagonal, 3 both, 4 the whole exchange.
// Modes above 4 leave `out` untouched.
CMatrix& MatrixSwapAxes(CMatrix& out, const CMatrix& in, int32_t mode);
