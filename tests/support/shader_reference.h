#pragma once

#include <cstdint>

// A plain C++ model of the shader set, written from the program table and
// its building blocks, for the tests to hold the program texts against.

struct stF4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// What a vertex program gives one vertex, colours clamped to 0..1 as the
// hardware clamps them; outputs a program does not write keep the register
// interface's start values.
struct stVertexResult {
    stF4 position{0.0f, 0.0f, 0.0f, 1.0f};
    stF4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    stF4 specular;
    stF4 tex0;
    stF4 tex1;
    float fog = 1.0f;
};

// Vertex program `slot` on inputs v[0..6] with constants c[0..95]; false for
// a slot that holds no program.
bool ReferenceVertexProgram(int32_t slot, const stF4 v[7], const stF4 c[96],
                            stVertexResult* result);

// Pixel program `index` on colours v0, v1, texels t0-t2 and constants
// c[0..7]; the colour it writes, clamped to 0..1.
stF4 ReferencePixelProgram(int32_t index, const stF4& v0, const stF4& v1, const stF4& t0,
                           const stF4& t1, const stF4& t2, const stF4 c[8]);
