/*
 * Pairs program numbers with GLSL-style vertex shader source and hands the set out as one
 * read-only span. Each text is a bare VsMain that uses inputs v0-v6, constants c[] and helpers
 * such as Skin2, World and Clip without declaring them, so it only compiles once joined to their
 * definitions. The common path carries v0 to a point W, moves W where the effect asks for it, and
 * then derives the clip position, colours and texture coordinates from that same W. Constant
 * registers change meaning between programs: c5 holds distance factors in program 1 but a plain
 * colour in program 4.
 */
#include "platform/shaders/program_texts.h"

namespace {

// Programs 18 and 49 take the ripple height once and use it for both displacement and colour, so
// the tint follows the wave; Clip must come after the displacement or the wave would not show in
// the shape. Program 38 fades by squared height difference, equally above and below c80.z: with
// c80 = (1, 0.2, 10, 0.01), W.z = 15 gives s = 25 and fa = 0.75, while W.z = 25 gives 1 - 2.25,
// which the floor c80.y raises to 0.2. Program 7 takes its position from v0 through c12-c15; its W
// feeds only the projection and the shading terms.
const stProgramText kPrograms[] = {
    {1, R"(
// Skin-2 with normal; uv0 = the rigid world position (c8-c10) projected through
// c92-c95 and divided by its w; position z less c6.w; oD0 = c4;
// oD1 = c5.x + |c6 - W|^2 x c5.y, plus 1 where the normal turns away (N.z < c5.z)
void VsMain()
{
    vec4 W = Skin2(v0);
    vec3 N = Skin2Normal(v1.xyz);
    oPos = Clip(W);
    oPos.z -= c[6].w;
    oT0 = Project(World(v0), 92);
    oD0 = c[4];
    vec3 D = c[6].xyz - W.xyz;
    float t = N.z < c[5].z ? 1.0 : 0.0;
    oD1 = vec4(c[5].x + dot(D, D) * c[5].y + t);
}
)"},
    {4, R"(
// Outline: v0 + v1 x c6.xyz, then Skin-2; oD0 = v2 x c7; oD1 = c5; uv0 = v3
void VsMain()
{
    oPos = Clip(Skin2(vec4(v0.xyz + v1.xyz * c[6].xyz, v0.w)));
    oD0 = v2 * c[7];
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {6, R"(
// Outline, clip: (v0 + v1 x c6) x M; oD0 = c7; oD1 = c5; uv0 = v3
void VsMain()
{
    oPos = Clip(vec4(v0.xyz + v1.xyz * c[6].xyz, v0.w));
    oD0 = c[7];
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {7, R"(
// Shadow projection: position = v0 x c12-c15; W = World; uv0 = W projected
// through c92-c95 and divided by its w; oD0 = (c4.rgb, v2.a); t = 1 when
// W.z >= c6.z: oD1.xyz = c91.xyz + c5.x + |c6.xyz - W|^2 x c5.y + t,
// oD1.w = c91.w + c6.w + c5.x + t
void VsMain()
{
    oPos = Transform4(v0, 12);
    vec4 W = World(v0);
    oT0 = Project(W, 92);
    oD0 = vec4(c[4].rgb, v2.a);
    float t = W.z >= c[6].z ? 1.0 : 0.0;
    vec3 D = c[6].xyz - W.xyz;
    oD1.xyz = c[91].xyz + c[5].x + dot(D, D) * c[5].y + t;
    oD1.w = c[91].w + c[6].w + c[5].x + t;
}
)"},
    {17, R"(
// Skin-2; Environment map to uv0; oD0 = v2 x c95; oD1 = v4
void VsMain()
{
    vec4 W = Skin2(v0);
    oPos = Clip(W);
    oT0.xy = EnvironmentMap(W, Skin2Normal(v1.xyz)).xz;
    oD0 = v2 * c[95];
    oD1 = v4;
}
)"},
    {18, R"(
// Ripples: W = World; h = the two ripples at the rest point; W += c7.xyz x h;
// oD0 = v2; oD1 = v4 + c94 x h; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    float h = RippleHeight();
    W.xyz += c[7].xyz * h;
    oPos = Clip(W);
    oD0 = v2;
    oD1 = v4 + c[94] * h;
    oT0 = v3;
}
)"},
    {22, R"(
// Depth-of-field map, clip position; W = World; b from the distance to c90;
// oD0 = (b, b, b, v2.a); uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    float b = DepthOfField(World(v0));
    oD0 = vec4(b, b, b, v2.a);
    oT0 = v3;
}
)"},
    {23, R"(
// As program 22 on Skin-2 of (v0 + v1 x c4.xyz); oD1 = v4
void VsMain()
{
    vec4 W = Skin2(vec4(v0.xyz + v1.xyz * c[4].xyz, v0.w));
    oPos = Clip(W);
    float b = DepthOfField(W);
    oD0 = vec4(b, b, b, v2.a);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {38, R"(
// World; height fade: s = (W.z - c80.z)^2; fc = max(c80.x - s x c82.w, c80.y);
// fa = max(c80.x - s x c80.w, c80.y);
// oD0 = v2 x (c81.r x fc, c81.g x fc, c81.b x c83.z, fa x c83.w); oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    float s = (W.z - c[80].z) * (W.z - c[80].z);
    float fc = max(c[80].x - s * c[82].w, c[80].y);
    float fa = max(c[80].x - s * c[80].w, c[80].y);
    oD0 = v2 * vec4(c[81].r * fc, c[81].g * fc, c[81].b * c[83].z, fa * c[83].w);
    oD1 = v4;
    oT0 = v3;
}
)"},
    {49, R"(
// Program 18 with oD0 = v2 x c93 and Fog without the v5.w bias to the fog output
void VsMain()
{
    vec4 W = World(v0);
    float h = RippleHeight();
    W.xyz += c[7].xyz * h;
    oPos = Clip(W);
    oFog = FogFrom(W, c[80], c[81], 0.0);
    oD0 = v2 * c[93];
    oD1 = v4 + c[94] * h;
    oT0 = v3;
}
)"},
    {58, R"(
// World; Skin-2 normal normalised; Environment map to uv1 (x, z, y of T);
// oD0 = v2 x Height cut (c91, c92.z) x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = World(v0);
    oPos = Clip(W);
    oT1.xyz = EnvironmentMap(W, Skin2Normal(v1.xyz)).xzy;
    oD0 = v2 * HeightCut(W, c[91], c[92].z) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {62, R"(
// World; Push; Skin-2 normal normalised; Environment map to uv1; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Push(World(v0));
    oPos = Clip(W);
    oT1.xy = EnvironmentMap(W, Skin2Normal(v1.xyz)).xz;
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {63, R"(
// Program 62 with oD0 = v2 x Height cut (c91, c92.z) x c95
void VsMain()
{
    vec4 W = Push(World(v0));
    oPos = Clip(W);
    oT1.xy = EnvironmentMap(W, Skin2Normal(v1.xyz)).xz;
    oD0 = v2 * HeightCut(W, c[91], c[92].z) * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
};

} // namespace

// The array has static storage, so the span stays valid for the life of the process and the caller
// has nothing to free.
std::span<const stProgramText> EffectVertexPrograms()
{
    // The span takes its length from the array type, so a new entry needs no separate count.
    return kPrograms;
}
