#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

// Effect order keeps the height in the second component, scene order in the
// third; these exchange the two.

// Exchanges y and z in place; answers the vector.
CVector& SwapYZ(CVector& v);
// destination = (x, z, y, w) of the source.
void CopySwapYZ(CVector& destination, const CVector& source);
// Copies a matrix with its second and third axes exchanged by `mode`:
// 0 unchanged, 1 the translation's y and z, 2 the diagonal's [1][1] and
// [2][2], 3 both, 4 the whole exchange. Other modes leave the destination
// untouched.
void MatrixSwapAxes(CMatrix& destination, const CMatrix& source, int32_t mode);
