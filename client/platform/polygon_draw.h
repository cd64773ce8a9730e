#pragma once

#include <cstdint>

#include "system/cmatrix.h"

class CWindow;

// Shared steps of the draws that go through the vertex programs.

// The projection with the depth terms of a near distance of 1.0 and the same
// far distance (m22 and m32 rewritten from g = m32 / (1 - m22)); a matrix
// whose terms give no such distance is answered as it is.
CMatrix NearPlaneOne(const CMatrix& projection);
// Loads `matrix` transposed into registers first..first+3: register i is
// column i, as the programs read it.
void LoadTransposed(CWindow& window, int32_t first, const CMatrix& matrix);
void LoadConstant(CWindow& window, int32_t reg, float x, float y, float z, float w);
// Stage `stage` colour and alpha: op(arg1, arg2), through the shadows.
void SetStageOps(CWindow& window, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2);
void DisableStage(CWindow& window, uint32_t stage);
