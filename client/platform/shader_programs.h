#pragma once

#include <cstdint>

// The program texts of the shader set, written against the device's
// register interface (inputs v0-v6, constants c[0..95], outputs oPos, oD0,
// oD1, oT0, oT1, oFog; pixel programs t0-t3, v0, v1, c[0..7] into r0).
// Null for a slot that holds no program.
const char* VertexProgramText(int32_t slot);
const char* PixelProgramText(int32_t index);
