#include "platform/shader_programs.h"

namespace {

// c0-c3 hold the transform stored transposed: register i is column i.
const char* const kProgram5 = R"(
// Clip; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = vec4(dot(v0, c[0]), dot(v0, c[1]), dot(v0, c[2]), dot(v0, c[3]));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)";

const char* const kProgram26 = R"(
// World; fog to the fog output and oD1.a; oD0 = v2 x c95; oD1.rgb = v4.rgb; uv0 = v3
void VsMain()
{
    vec4 W = vec4(dot(v0, c[8]), dot(v0, c[9]), dot(v0, c[10]), v0.w);
    oPos = vec4(dot(W, c[0]), dot(W, c[1]), dot(W, c[2]), dot(W, c[3]));
    float F = max(c[81].w, 1.0 - max(c[81].z, (length(W.xyz - c[80].xyz) - c[81].x) * c[81].y) - v5.w);
    oFog = F;
    oD0 = v2 * c[95];
    oD1 = vec4(v4.rgb, F);
    oT0 = v3;
}
)";

} // namespace

const char* VertexProgramText(int32_t slot)
{
    switch (slot) {
    case 5:
        return kProgram5;
    case 26:
        return kProgram26;
    default:
        return nullptr;
    }
}

const char* PixelProgramText(int32_t)
{
    return nullptr;
}
