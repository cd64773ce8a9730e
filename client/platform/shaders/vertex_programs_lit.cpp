/*
 * Supplies the numbered vertex shader texts that light a vertex, as one read-only span. A text
 * moves v0 by Skin2, Skin4 or World and, where the light depends on direction, moves the normal v1
 * by the matching route; the light helpers then turn the normal or the point into a colour factor.
 * That factor ends up either in oD0, multiplied with or added to the vertex colour, or in a
 * texture coordinate that looks up the shade (29, 30, 32 and 43). Height cut, shadow circles and
 * fog are applied on top of the lit result.
 */
#include "platform/shaders/program_texts.h"

namespace {

// Programs 3, 13, 14, 15, 25 and 35 cap the lit colour at v2, so light can darken a vertex but
// never brighten it: v2.r = 0.8 with light 0.5 and c7.r = 0.1 gives 0.5, while light 1.2 gives
// 1.06, cut to 0.8. Their alpha starts as ONE, so v2.a is dropped. Programs 14 and 15 apply the
// shadow circles after the cap; before it, a bright light could cancel the shadow. In 13 and 15,
// c5.w is both the outline width and the alpha of oD1, so changing one changes the other.
const stProgramText kPrograms[] = {
    {2, R"(
// Skin-2 with normal; oD0.rgb = min(v2 x Coloured lights, v2); oD0.a = 1; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 N = Skin2Normal(v1.xyz);
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * ColouredLights(N), v2.rgb), ONE);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {3, R"(
// Skin-2, normal normalised; oD0.rgb = min(v2 x f4 + c7.rgb, v2); oD0.a = 1; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 N = normalize(Skin2Normal(v1.xyz));
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * FourthLight(N) + c[7].rgb, v2.rgb), ONE);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {13, R"(
// Outline (v0 + v1 x c5.w), Skin-2, normal normalised; oD0 as program 3; oD1 = c5; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(vec4(v0.xyz + v1.xyz * c[5].w, v0.w));
    vec3 N = normalize(Skin2Normal(v1.xyz));
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * FourthLight(N) + c[7].rgb, v2.rgb), ONE);
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {14, R"(
// As program 3, then the shadow circles: oD0.rgb x m
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 N = normalize(Skin2Normal(v1.xyz));
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * FourthLight(N) + c[7].rgb, v2.rgb), ONE);
    oD0.rgb *= ShadowCircles(W);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {15, R"(
// Program 14 on the outline position (v0 + v1 x c5.w); oD1 = c5
void VsMain()
{
    vec4 W = Skin2(vec4(v0.xyz + v1.xyz * c[5].w, v0.w));
    vec3 N = normalize(Skin2Normal(v1.xyz));
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * FourthLight(N) + c[7].rgb, v2.rgb), ONE);
    oD0.rgb *= ShadowCircles(W);
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {21, R"(
// World; six point lights from v2.rgb; oD0 = (sum, v2.a) x c83; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = vec4(SixPointLights(W, v2.rgb), v2.a) * c[83];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {25, R"(
// Skin-4 with normal; oD0.rgb = min(v2 x S + c7.rgb, v2); oD0.a = 1; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin4(v0);
    vec3 N = Skin4Normal(v1.xyz);
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * DirectionLights(N) + c[7].rgb, v2.rgb), ONE);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {27, R"(
// Program 21 plus Fog (fog output and oD1.a)
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = vec4(SixPointLights(W, v2.rgb), v2.a) * c[83];
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {29, R"(
// Skin-2 with normal; t = clamp(Coloured lights, c5.x, c5.y); uv0 = (t.x, t.x);
// oD0 = v2 x c6; oD1 = v4 + c89
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 t = min(max(ColouredLights(Skin2Normal(v1.xyz)), c[5].x), c[5].y);
    oPos = Clip(W);
    oT0.xy = t.xx;
    oD0 = v2 * c[6];
    oD1 = v4 + c[89];
}
)"},
    {30, R"(
// Skin-2 with normal, Push; uv0 = v3; uv1 = (t.x, t.x) as in program 29;
// oD0 = v2 x c6; oD1 = v4 + c89
void VsMain()
{
    vec4 W = Push(Skin2(v0));
    vec3 t = min(max(ColouredLights(Skin2Normal(v1.xyz)), c[5].x), c[5].y);
    oPos = Clip(W);
    oT0 = v3;
    oT1.xy = t.xx;
    oD0 = v2 * c[6];
    oD1 = v4 + c[89];
}
)"},
    {32, R"(
// As program 30 without Push; oD0 = v2 x Height cut (c4, c4.w) x c6
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 t = min(max(ColouredLights(Skin2Normal(v1.xyz)), c[5].x), c[5].y);
    oPos = Clip(W);
    oT0 = v3;
    oT1.xy = t.xx;
    oD0 = v2 * HeightCut(W, c[4], c[4].w) * c[6];
    oD1 = v4 + c[89];
}
)"},
    {34, R"(
// Skin-2; Push-c83; five point lights measured in object space without the
// y difference (positions c85 ... c93, colour and range c86 ... c94), from 0;
// oD0 = (sum, v2.a) x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = PushC83(Skin2(v0));
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 5; ++k) {
        vec3 D = v0.xyz - c[85 + 2 * k].xyz;
        D.y = 0.0;
        vec4 q = c[86 + 2 * k];
        sum += PointLight(D, q, q.w);
    }
    oPos = Clip(W);
    oD0 = vec4(sum, v2.a) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {35, R"(
// World, normal = v1 x (c8-c10) normalised; colour as program 3; oD0 x c84
void VsMain()
{
    vec4 W = World(v0);
    vec3 N = normalize(Rotate3(v1.xyz, 8));
    oPos = Clip(W);
    oD0 = vec4(min(v2.rgb * FourthLight(N) + c[7].rgb, v2.rgb), ONE) * c[84];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {43, R"(
// As program 32 with Height cut below (c4, c4.w)
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 t = min(max(ColouredLights(Skin2Normal(v1.xyz)), c[5].x), c[5].y);
    oPos = Clip(W);
    oT0 = v3;
    oT1.xy = t.xx;
    oD0 = v2 * HeightCutBelow(W, c[4], c[4].w) * c[6];
    oD1 = v4 + c[89];
}
)"},
    {50, R"(
// Program 21 with oD0 x Height cut (c17, c16.z) and Fog (fog output, oD1.a)
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oD0 = vec4(SixPointLights(W, v2.rgb), v2.a) * c[83] * HeightCut(W, c[17], c[16].z);
    oFog = Fog(W);
    oD1 = vec4(v4.rgb, oFog);
    oT0 = v3;
}
)"},
    {61, R"(
// Skin-2; Push; oD0 = v2 x c6; oD1 = v4 + c89; uv0 = v3; uv1 = (c87.y, c87.y)
void VsMain()
{
    oPos = Clip(Push(Skin2(v0)));
    oD0 = v2 * c[6];
    oD1 = v4 + c[89];
    oT0 = v3;
    oT1.xy = c[87].yy;
}
)"},
};

} // namespace

// Program 34 steps through register pairs, c85 and c86 for k = 0 up to c93 and c94 for k = 4, so
// those ten registers are taken while it runs, including c89, which 29, 30, 32, 43 and 61 add to
// the second colour. It measures from v0 before skinning, so its light positions must be in that
// same space, and zeroing D.y makes a light act alike at any height along y. Its sum starts at 0,
// whereas 21, 27 and 50 start from v2.rgb.
std::span<const stProgramText> LitVertexPrograms()
{
    // In 29, 30, 32 and 43 the light is raised to c5.x and then lowered to c5.y, and its x serves
    // as both coordinates: 1.4 with limits 0.1 and 0.9 gives (0.9, 0.9).
    return kPrograms;
}
