#pragma once

#include <cstdint>
#include <span>

// The texts of the shader set, by family. Each vertex program text defines
// VsMain against the device's register interface (inputs v0-v6, constants
// c[0..95], outputs oPos, oD0, oD1, oT0, oT1, oFog) and is compiled after the
// building blocks; each pixel program text defines PsMain (v0, v1, t0-t3,
// c[0..7] into r0).
struct stProgramText {
    int32_t slot;
    const char* text;
};

// The building blocks every vertex program is written with.
extern const char* const kVertexBlocks;

// Clip-space and plain colour programs, screen expansion, refraction.
std::span<const stProgramText> PlainVertexPrograms();
// Skinned and rigid programs lit by the direction, point and toon lights.
std::span<const stProgramText> LitVertexPrograms();
// Fogged, height-cut and pushed programs.
std::span<const stProgramText> FogVertexPrograms();
// Shadows, outlines, ripples, depth of field and the mapped programs.
std::span<const stProgramText> EffectVertexPrograms();
// The programs of the light block (66-73).
std::span<const stProgramText> LightBlockVertexPrograms();

std::span<const stProgramText> PixelPrograms();
