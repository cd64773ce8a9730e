/*
 * Packs matrices, vectors and scene parameters into groups of four floats and writes them to the
 * window's vertex constants. The loaders keep no state of their own, but their register ranges
 * overlap: the bone palette covers the light block's c20-c27, the point lights cover c84-c95, and
 * two loaders write c7. Where ranges meet, the later call wins, so the order of calls matters.
 */
#include "platform/shader_constants.h"

#include <cmath>

#include "system/debug_print.h"
#include "platform/cdrawenv.h"
#include "platform/cwindow.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

namespace {

void LoadVector(CWindow& window, int32_t reg, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    window.SetVertexShaderConst(reg, values, 1);
}

void LoadVector(CWindow& window, int32_t reg, const CVector& v)
{
    // Reads four floats starting at x, so the vector's components must lie next to each other in
    // memory.
    window.SetVertexShaderConst(reg, &v.x, 1);
}

} // namespace

void LoadMatrixRows(CWindow& window, int32_t first, const CMatrix& matrix, int32_t rows)
{
    float transposed[4][4];
    for (int32_t i = 0; i < 4; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            transposed[i][j] = matrix.m[j][i];
        }
    }
    // With 3 rows the matrix's fourth column is left out, and the register after them keeps its
    // value.
    window.SetVertexShaderConst(first, transposed[0], rows);
}

void LoadBonePalette(CWindow& window, const int32_t entries[8], const CMatrix& world,
                     const CMatrix* bones, int32_t boneCount)
{
    for (int32_t s = 0; s < 8; ++s) {
        const int32_t entry = entries[s];
        const int32_t first = 11 + 3 * s;
        if (entry == 0) {
            LoadMatrixRows(window, first, world, 3);
            continue;
        }
        const int32_t bone = (entry - 3) / 3;
        // The test for entries below 3 is needed because 1 and 2 also divide to bone 0. Entry 9
        // names bone 2, while 10 fails the remainder test.
        if (entry < 3 || entry % 3 != 0 || bones == nullptr || bone >= boneCount) {
            DebugPrint("LoadBonePalette: palette slot %d names no bone (%d of %d)\n", s, entry,
                       boneCount);
            continue;
        }
        LoadMatrixRows(window, first, bones[bone], 3);
    }
}

void LoadLightBlock(CWindow& window, const CMatrix& world)
{
    const CLightParam& light = window.m_light;
    LoadVector(window, 20, light.m_position);
    LoadVector(window, 21, light.m_color);
    LoadVector(window, 22, light.m_color2);
    LoadVector(window, 23, light.m_attenuation[0], light.m_attenuation[1], light.m_attenuation[2],
               light.m_param);
    LoadMatrixRows(window, 24, world, 4);
}

void LoadFog(CWindow& window)
{
    LoadVector(window, 80, window.m_fogRef);
    window.SetVertexShaderConst(81, window.m_fogParam, 1);
}

void LoadDepthOfField(CWindow& window, const CVector& focus)
{
    const CVector& eye = window.m_fogRef;
    LoadVector(window, 90, eye.x, eye.y, eye.z, eye.Sub(focus).Length());
    // DepthOfField in the building blocks squares the gap to the focus distance, subtracts w,
    // scales by y and clamps to x..z. Gaps up to 1500 give 0; 1800 gives 990000 x 0.000001 = 0.99
    // before the vertex alpha.
    LoadVector(window, 91, 0.0f, 0.000001f, 1.0f, 2250000.0f);
    LoadVector(window, 4, 0.0f, 0.0f, 0.0f, 0.0f);
}

void LoadPush(CWindow& window, int32_t first, const CVector& centre, float strength, float w)
{
    // The reach is compared with a squared distance, so it ends at 300. At distance 100 and
    // strength 1 the push is 80000 x 0.00055 = 44.
    LoadVector(window, first, 90000.0f, 0.0f, strength * 0.00055f, w);
    LoadVector(window, first + 1, centre);
}

void LoadShadowCircles(CWindow& window, const CVector centres[4], const float radii[4])
{
    window.SetVertexShaderConst(86, &centres[0].x, 4);
    // A circle of radius 0 reaches nothing: 0, not an infinite factor.
    auto inverseSquare = [](float r) { return r == 0.0f ? 0.0f : 1.0f / (r * r); };
    LoadVector(window, 85, inverseSquare(radii[0]), inverseSquare(radii[1]),
               inverseSquare(radii[2]), inverseSquare(radii[3]));
}

void LoadColouredLights(CWindow& window, CDrawEnv& env)
{
    // Must precede the upload, which sends this w along with entries 0 to 5.
    env.m_entry[0].w = 1.0f;
    window.SetVertexShaderConst(90, &env.m_entry[0].x, 6);
    LoadVector(window, 7, env.m_entry[16]);
}

void LoadFourthLight(CWindow& window, const CDrawEnv& env)
{
    LoadVector(window, 6, env.m_entry[6]);
    LoadVector(window, 7, 0.54f, 0.405f, 0.27f, 0.0f);
    LoadVector(window, 5, 0.075f, 0.075f, 0.075f, 0.5f);
}

void LoadPointLights(CWindow& window, const CDrawEnv& env)
{
    window.SetVertexShaderConst(84, &env.m_entry[8].x, 12);
}

void LoadToonRamp(CWindow& window, const CVector& colour)
{
    LoadVector(window, 5, 0.01f, 0.99f, 0.0f, 0.0f);
    LoadVector(window, 6, colour);
}

uint32_t FogColourArgb(const float colour[4])
{
    auto channel = [](float value) -> uint32_t {
        // Written as a negated comparison so that NaN also gives 0 instead of reaching the integer
        // cast.
        if (!(value > 0.0f)) {
            return 0;
        }
        return value >= 1.0f ? 255u : static_cast<uint32_t>(value * 255.0f);
    };
    // The colour (1.0, 0.5, 0) gives 0xFFFF7F00, as 127.5 truncates to 127.
    return 0xFF000000u | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
}
