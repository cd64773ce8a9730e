#pragma once

#include <cstdint>

struct CVector;

// The choices of the shader set that every draw path shares.

// The vertex program of a rigid draw lit by the light block: `base` 66 for
// the draws of program 26 (render type 30 and the polygon draw) and 70 for
// those of programs 45 and 47 (render types 51 and 52); plus 2 with fog on,
// plus 1 for a directional light (light type 0).
int32_t LitVertexProgram(int32_t base, int32_t fogOn, int32_t lightType);

// The pixel program of a sub-mesh of the mesh draw: untextured 3; textured
// 2 for render types 18-21, 23 and 24, else 1.
int32_t MeshPixelProgram(int32_t renderType, bool textured);

// Pixel constant c0 of the mesh draw: the additive colour (r, g, b, 1.0),
// or 0 when none is given or the render type adds it in its vertex program
// (0, 8, 9, 30, 44, 45, 51, 52). Answers whether the colour went to c0.
bool MeshPixelAdd(int32_t renderType, const CVector* add, float c0[4]);
