/*
 * Maps render type, fog, light type and texturing to program numbers and the additive constant,
 * without keeping state.
 */
#include "platform/shader_select.h"

#include "system/cvector.h"

int32_t LitVertexProgram(int32_t base, int32_t fogOn, int32_t lightType)
{
    // Base 66 with fog on and light type 0 gives 66 + 2 + 1 = 69.
    return base + (fogOn != 0 ? 2 : 0) + (lightType == 0 ? 1 : 0);
}

int32_t MeshPixelProgram(int32_t renderType, bool textured)
{
    if (!textured) {
        return 3;
    }
    switch (renderType) {
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24:
        return 2;
    default:
        return 1;
    }
}

bool MeshPixelAdd(int32_t renderType, const CVector* add, float c0[4])
{
    bool vertexAdds = false;
    switch (renderType) {
    case 0:
    case 8:
    case 9:
    case 30:
    case 44:
    case 45:
    case 51:
    case 52:
        vertexAdds = true;
        break;
    default:
        break;
    }
    // Pixel programs 1 and 2 add c0 unconditionally, so zero keeps the colour from being added
    // twice.
    if (add == nullptr || vertexAdds) {
        c0[0] = c0[1] = c0[2] = c0[3] = 0.0f;
        return false;
    }
    c0[0] = add->x;
    c0[1] = add->y;
    c0[2] = add->z;
    c0[3] = 1.0f;
    return true;
}
