/*
 * Rewrites a projection's depth terms and hands shader constants and texture stage states to the
 * window.
 */
#include "platform/polygon_draw.h"

#include "platform/cwindow.h"

CMatrix NearPlaneOne(const CMatrix& projection)
{
    CMatrix result = projection;
    if (projection.m[2][2] == 1.0f) {
        return result; // no depth range to rewrite
    }
    // For m22 = f / (f - n) and m32 = -n f / (f - n), g is the far distance f: n = 2 and f = 10
    // give 1.25 and -2.5, and -2.5 / -0.25 = 10. The new terms are then 10/9 and -10/9.
    const float g = projection.m[3][2] / (1.0f - projection.m[2][2]);
    // A far distance equal to the new near distance would divide by zero below.
    if (g == 1.0f) {
        return result;
    }
    result.m[2][2] = g / (g - 1.0f);
    result.m[3][2] = -g / (g - 1.0f);
    return result;
}

void LoadTransposed(CWindow& window, int32_t first, const CMatrix& matrix)
{
    CMatrix transposed = MatrixTranspose(matrix);
    window.SetVertexShaderConst(first, &transposed.m[0][0], 4);
}

void LoadConstant(CWindow& window, int32_t reg, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    window.SetVertexShaderConst(reg, values, 1);
}

void SetStageOps(CWindow& window, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2)
{
    window.SetTextureStageState(stage, HostTss::AlphaOp, op);
    window.SetTextureStageState(stage, HostTss::AlphaArg1, arg1);
    window.SetTextureStageState(stage, HostTss::AlphaArg2, arg2);
    window.SetTextureStageState(stage, HostTss::ColorOp, op);
    window.SetTextureStageState(stage, HostTss::ColorArg1, arg1);
    window.SetTextureStageState(stage, HostTss::ColorArg2, arg2);
}

void DisableStage(CWindow& window, uint32_t stage)
{
    window.SetTextureStageState(stage, HostTss::AlphaOp, HostTop::Disable);
    window.SetTextureStageState(stage, HostTss::ColorOp, HostTop::Disable);
}
