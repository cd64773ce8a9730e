/*
 * Supplies the numbered vertex shader texts that deal with fog, height cuts and clip-space
 * offsets, as one read-only span. A text carries v0 to W by World, WorldC4 or Skin2, may push it,
 * and computes fog and height cut from W, while texture coordinates and the second colour come
 * from v3 and v4. Many entries differ from a neighbour by a single term, such as 9 from 28 or 48
 * from 37 by a texture shift, so a change to shared behaviour has to be repeated in each relative.
 */
#include "platform/shaders/program_texts.h"

namespace {

// Constants must be loaded for the program in use, because registers are reused: c93 shifts uv0 in
// 9, 47 and 48 but is a colour in 56 and 57, and c8-c10 rotate the normal in 55 while c8 and c9
// feed the height cut in 31. In 9, 28, 33 and 44, c94 is added after Clip and so before the divide
// by w: with c94.x = 0.1, c94.w = 0 and w = 2, the point moves 0.05 on screen. In 57, F = 0.75 and
// c93.r = 0.4 add 0.1 to the red, and F = 1 adds nothing.
const stProgramText kPrograms[] = {
    {9, R"(
// World-c4; Push; position + c94; oD0 = v2 x c95; oD1 = v4; uv0 = v3 + c93.xy
void VsMain()
{
    oPos = Clip(Push(WorldC4(v0))) + c[94];
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {19, R"(
// Skin-2; Fog to the fog output; View-normal map to uv1; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oT1 = ViewNormalMap(Skin2Normal(v1.xyz));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {26, R"(
// World; Fog to the fog output and oD1.a; oD0 = v2 x c95; oD1.rgb = v4.rgb; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oD0 = v2 * c[95];
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {28, R"(
// World-c4; Push; position + c94; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(Push(WorldC4(v0))) + c[94];
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {31, R"(
// Clip; W = World-c4; oD0 = v2 x Height cut (c9, c8.z) x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    vec4 W = WorldC4(v0);
    oD0 = v2 * HeightCut(W, c[9], c[8].z) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {33, R"(
// World-c4; Push; position + c94; oD0 = v2 x Height cut (c8, c8.w) x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Push(WorldC4(v0));
    oPos = Clip(W) + c[94];
    oD0 = v2 * HeightCut(W, c[8], c[8].w) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {37, R"(
// World; Fog (fog output, oD1.a); oD0 = v2 x Height cut (c17, c16.z) x c95; oD1.rgb = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oD0 = v2 * HeightCut(W, c[17], c[16].z) * c[95];
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {40, R"(
// Skin-2; Fog-c93 to the fog output; oD0 = v2 x c95; oD1 = v4; uv0 = v3 + c89.xy
void VsMain()
{
    vec4 W = Skin2(v0);
    oPos = Clip(W);
    oFog = FogC93(W);
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[89].xy;
}
)"},
    {44, R"(
// World-c4; position + c94; oD0 = v2 x Height cut below (c8, c8.w) x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = WorldC4(v0);
    oPos = Clip(W) + c[94];
    oD0 = v2 * HeightCutBelow(W, c[8], c[8].w) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {46, R"(
// Clip; W = World-c4; oD0 = v2 x Height cut (c9, c8.z) x c95; oD1 = v4; uv0 = v3 + c94.xy
void VsMain()
{
    oPos = Clip(v0);
    vec4 W = WorldC4(v0);
    oD0 = v2 * HeightCut(W, c[9], c[8].z) * c[95];
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[94].xy;
}
)"},
    {47, R"(
// World; Fog (fog output, oD1.a); oD0 = v2 x c95; oD1.rgb = v4; uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oD0 = v2 * c[95];
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {48, R"(
// Program 37 with uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oD0 = v2 * HeightCut(W, c[17], c[16].z) * c[95];
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {51, R"(
// Skin-2; Fog-c93 to the fog output; oD0 = v2 x c95; oD1 = v4 + c89; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(v0);
    oPos = Clip(W);
    oFog = FogC93(W);
    oD0 = v2 * c[95];
    oD1 = v4 + c[89];
    oT0 = v3;
}
)"},
    {52, R"(
// Skin-2; Fog-c93; oD0 = v2 x c95 x Height cut (c91, c92.z); oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(v0);
    oPos = Clip(W);
    oFog = FogC93(W);
    oD0 = v2 * c[95] * HeightCut(W, c[91], c[92].z);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {54, R"(
// Clip; W = World-c4; oD0 = v2 x Height cut (c9, c8.z) x c95; oD1 = v4 + c94; uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    vec4 W = WorldC4(v0);
    oD0 = v2 * HeightCut(W, c[9], c[8].z) * c[95];
    oD1 = v4 + c[94];
    oT0 = v3;
}
)"},
    {55, R"(
// World; Fog to the fog output; normal = v1 x (c8-c10); View-normal map to uv1;
// oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oT1 = ViewNormalMap(Rotate3(v1.xyz, 8));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {56, R"(
// World; Fog (fog output, oD1.a); oD0 = v2 x c95; oD1.rgb = v4 + c93; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oFog = Fog(W);
    oD0 = v2 * c[95];
    oD1 = vec4(v4.rgb + c[93].rgb, oFog);
    oT0 = v3;
}
)"},
    {57, R"(
// World; Fog (fog output, oD1.a); oD0 = v2 x Height cut (c17, c16.z) x c95;
// oD1.rgb = v4 + (1 - F) x c93; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    float F = Fog(W);
    oFog = F;
    oD0 = v2 * HeightCut(W, c[17], c[16].z) * c[95];
    oD1 = vec4(v4.rgb + (ONE - F) * c[93].rgb, F);
    oT0 = v3;
}
)"},
    {59, R"(
// Skin-2; Push; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(Push(Skin2(v0)));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
};

} // namespace

// Programs 26, 37, 47, 48, 56 and 57 put the fog factor in oD1.a and so drop v4.a, while 19, 40,
// 51, 52 and 55 write fog to oFog alone. Where oD1 is built from oFog, oFog has to be assigned
// first. Likewise oT0 = v3 must precede the += on its xy, or the copy would wipe out the shift.
std::span<const stProgramText> FogVertexPrograms()
{
    // The view refers to the constant array itself, which lives as long as the process; nothing is
    // copied.
    return kPrograms;
}
