/*
 * Provides eight rigid vertex shader texts that add one light to the vertex colour, exposed as a
 * read-only span. The numbers form a grid counted from 66: adding 1 swaps the point light for the
 * directional one, adding 2 brings in fog, and adding 4 shifts uv0 by c93.xy. Program 73 is 66 + 1
 * + 2 + 4 and so has all three. Keep that pattern when editing, since a change to one variant
 * usually belongs in its counterparts as well.
 */
#include "platform/shaders/program_texts.h"

namespace {

// The light block (c20 position or negated direction, c21 colour, c23
// attenuation, c24-c27 the world matrix) on the rigid programs 26, 45 and 47.
const stProgramText kPrograms[] = {
    {66, R"(
// World; the light block's point light k at v0 x c24-c27;
// oD0.rgb = min(v2 x c95 + c21 x k, 1); oD0.a = v2.a x c95.a; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockPoint());
    oD1 = v4;
    oT0 = v3;
}
)"},
    {67, R"(
// As 66 with the directional light: k = max(0, v1 . -c20) on the untransformed normal
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockDirectional());
    oD1 = v4;
    oT0 = v3;
}
)"},
    {68, R"(
// Program 66 plus Fog (fog output, oD1.a)
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockPoint());
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {69, R"(
// Program 67 plus Fog (fog output, oD1.a)
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockDirectional());
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {70, R"(
// Program 66 with uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockPoint());
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {71, R"(
// Program 67 with uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockDirectional());
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {72, R"(
// Program 68 with uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockPoint());
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {73, R"(
// Program 69 with uv0 = v3 + c93.xy
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = LightBlockColour(LightBlockDirectional());
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
};

} // namespace

std::span<const stProgramText> LightBlockVertexPrograms()
{
    // The length comes from the array, and the storage is static, so the span does not expire.
    return kPrograms;
}
