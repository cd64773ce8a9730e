/*
 * Supplies the numbered vertex shader texts that use neither lights nor fog, as one read-only
 * span. They place v0 by Clip alone or through Skin2 or World first, and pass colours and texture
 * coordinates on with at most a scale, a shift or a constant in their place. A few reuse the clip
 * position as data: 12, 36 and 60 turn it into screen texture coordinates, and 75 and 76 turn its
 * depth into a grey level.
 */
#include "platform/shaders/program_texts.h"

namespace {

// Programs 12 and 36 map P.xy / P.w into texture space by scale c4.xy and offset c5.xy, then limit
// it to c4.zw above and c5.w below: with scale 0.5, offset 0.5 and limits 0 and 1, x = 1.2 gives
// 1.1 and is cut to 1. Program 60 uses the same mapping without limits. Program 12 draws the point
// moved out along v1 but samples at one moved the other way by c5.z, which bends the image. In 42,
// c93 scales an offset added before skinning, so the bones turn it, while c94 is added afterwards
// and is not turned.
const stProgramText kPrograms[] = {
    {0, R"(
// Skin-2; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(Skin2(v0));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {5, R"(
// Clip; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {8, R"(
// Clip with screen expansion (s = c6.w); oD0 = v2 x c95; oD1 = c5; uv0 = v3
void VsMain()
{
    oPos = ScreenExpansion(Clip(v0), v1.xy, c[6].w);
    oD0 = v2 * c[95];
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {10, R"(
// Clip; oD0 = v2; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    oD0 = v2;
    oD1 = v4;
    oT0 = v3;
}
)"},
    {12, R"(
// Refraction: position = (v0 + v1) x M; P' = (v0 - v1 x c5.z) x M;
// uv0 = max(min((P'.xy / P'.w) x c4.xy + c5.xy, c4.zw), c5.w); oD0 = v2; oD1 = v4
void VsMain()
{
    oPos = Clip(vec4(v0.xyz + v1.xyz, v0.w));
    vec4 P = Clip(vec4(v0.xyz - v1.xyz * c[5].z, v0.w));
    oT0.xy = max(min(P.xy / P.w * c[4].xy + c[5].xy, c[4].zw), c[5].w);
    oD0 = v2;
    oD1 = v4;
}
)"},
    {16, R"(
// Skin-2 with screen expansion (s = c6.w); oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = ScreenExpansion(Clip(Skin2(v0)), v1.xy, c[6].w);
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {20, R"(
// Skin-2; oD0 = c4; oD1 = c5; uv0 = v3
void VsMain()
{
    oPos = Clip(Skin2(v0));
    oD0 = c[4];
    oD1 = c[5];
    oT0 = v3;
}
)"},
    {24, R"(
// World; oD0 = c94 x c95; oD1 = c94; uv0 = v3
void VsMain()
{
    oPos = Clip(World(v0));
    oD0 = c[94] * c[95];
    oD1 = c[94];
    oT0 = v3;
}
)"},
    {36, R"(
// Clip; n = v1 x (c0-c2); uv0 = max(min((P.xy / P.w) x c4.xy + c5.xy + n.xy x c6.xy, c4.zw), c5.w);
// oD0 = v2 x c95; oD1 = v4
void VsMain()
{
    vec4 P = Clip(v0);
    vec3 n = Rotate3(v1.xyz, 0);
    oPos = P;
    oT0.xy = max(min(P.xy / P.w * c[4].xy + c[5].xy + n.xy * c[6].xy, c[4].zw), c[5].w);
    oD0 = v2 * c[95];
    oD1 = v4;
}
)"},
    {39, R"(
// Position = (v0 + v1) x M; oD0 = v2; oD1 = v4; uv0 = v3
void VsMain()
{
    oPos = Clip(vec4(v0.xyz + v1.xyz, v0.w));
    oD0 = v2;
    oD1 = v4;
    oT0 = v3;
}
)"},
    {41, R"(
// Skin-2; oD0 = v2 x c95; oD1 = v4; uv0 = v3 + c89.xy
void VsMain()
{
    oPos = Clip(Skin2(v0));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[89].xy;
}
)"},
    {42, R"(
// Offset point v0 + (v6.z, v6.w, v5.z) x c93.xyz, Skin-2, then + c94.xyz;
// screen expansion with v1.xy x c92.xy and s = c6.w; oD0 = v2 x c95; oD1 = v4; uv0 = v3
void VsMain()
{
    vec4 W = Skin2(vec4(v0.xyz + vec3(v6.z, v6.w, v5.z) * c[93].xyz, v0.w));
    W.xyz += c[94].xyz;
    oPos = ScreenExpansion(Clip(W), v1.xy * c[92].xy, c[6].w);
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
}
)"},
    {45, R"(
// World; oD0 = v2 x c95; oD1 = v4; uv0 = v3 + c93.xy
void VsMain()
{
    oPos = Clip(World(v0));
    oD0 = v2 * c[95];
    oD1 = v4;
    oT0 = v3;
    oT0.xy += c[93].xy;
}
)"},
    {53, R"(
// Clip; oD0 = v2 x c95; oD1 = v4 + c94; uv0 = v3
void VsMain()
{
    oPos = Clip(v0);
    oD0 = v2 * c[95];
    oD1 = v4 + c[94];
    oT0 = v3;
}
)"},
    {60, R"(
// Outline (v0 + v1 x c6, all four components), Skin-2;
// oD0 = v2 x (c95.x, c95.x, c95.x, c95.y); oD1 = v4; uv0 = (P.xy / P.w) x c4.xy + c5.xy
void VsMain()
{
    vec4 P = Clip(Skin2(v0 + v1 * c[6]));
    oPos = P;
    oD0 = v2 * c[95].xxxy;
    oD1 = v4;
    oT0.xy = P.xy / P.w * c[4].xy + c[5].xy;
}
)"},
    {74, R"(
// Skin-2; oD0 = v2 x c95; oD1 = min(v4 + c94, 1); uv0 = v3
void VsMain()
{
    oPos = Clip(Skin2(v0));
    oD0 = v2 * c[95];
    oD1 = min(v4 + c[94], vec4(ONE));
    oT0 = v3;
}
)"},
    {75, R"(
// Skin-2; uv0 = v3 (four values); oD0.rgb = (P.z x c4.x + c4.y) / P.w; oD0.a = v2.a x c95.a
void VsMain()
{
    vec4 P = Clip(Skin2(v0));
    oPos = P;
    oT0 = v3;
    oD0 = vec4(vec3((P.z * c[4].x + c[4].y) / P.w), v2.a * c[95].a);
}
)"},
    {76, R"(
// As program 75 with World instead of Skin-2
void VsMain()
{
    vec4 P = Clip(World(v0));
    oPos = P;
    oT0 = v3;
    oD0 = vec4(vec3((P.z * c[4].x + c[4].y) / P.w), v2.a * c[95].a);
}
)"},
};

} // namespace

// Program 60 takes its alpha scale from c95.y and its colour scale from c95.x, unlike the programs
// that multiply by the whole of c95. Programs 75 and 76 give (P.z x c4.x + c4.y) / P.w: P.z = 8,
// P.w = 10 and c4.xy = (1, 1) make 0.9.
std::span<const stProgramText> PlainVertexPrograms()
{
    // The entries are constant and outlive every caller, so the span may be kept.
    return kPrograms;
}
