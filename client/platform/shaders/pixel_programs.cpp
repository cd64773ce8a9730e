/*
 * Holds the pixel program texts, each tagged with the slot it is looked up by. Programs 0 to 3
 * combine the interpolated colours with the stage textures, while 4 to 7 filter an image read from
 * t0. In the filters c3 blends per channel, from the untouched t0 at 0 to the full effect at 1.
 * Edges in 5 to 7 come from differences between t0 and the other stages: a gap of 0.125 in one
 * channel gives 4 x 0.5 x 0.5 = 1, already the strongest edge.
 */
#include "platform/shaders/program_texts.h"

namespace {

// v0 diffuse, v1 second colour, t0-t2 the stage textures, c0 the additive
// colour of the mesh draw, c3 the mix of the screen filters 4-7.
const stProgramText kPrograms[] = {
    {0, R"(
// colour = v0; alpha = 1 when v0.a x t0.a - c0.a + 0.50001 > 0.5, else 0
void PsMain()
{
    r0.rgb = v0.rgb;
    r0.a = v0.a * t0.a - c[0].a + 0.50001 > 0.5 ? 1.0 : 0.0;
}
)"},
    {1, R"(
// rgb = t0 x v0 x (1 + v1) + c0; alpha = t0.a x v0.a
void PsMain()
{
    r0.rgb = t0.rgb * v0.rgb * (1.0 + v1.rgb) + c[0].rgb;
    r0.a = t0.a * v0.a;
}
)"},
    {2, R"(
// t0 x v0 x (1 + v1) with c0 added to rgb, plus t1' x (1 + v1), where t1' is
// t1 x v0 with its alpha multiplied by t0.a
void PsMain()
{
    r0 = t0 * v0 * (1.0 + v1);
    r0.rgb += c[0].rgb;
    vec4 t1m = t1 * v0;
    t1m.a *= t0.a;
    r0 += t1m * (1.0 + v1);
}
)"},
    {3, R"(
// rgb = v0 x (1 + v1); alpha = v0.a
void PsMain()
{
    r0 = vec4(v0.rgb * (1.0 + v1.rgb), v0.a);
}
)"},
    {4, R"(
// Screen tint: grey = t0 . 0.33;
// tinted = grey x (0.19, 0.19, 0.55) + (1 - grey) x (0.90, 0.90, 0.99);
// rgb = c3 x tinted + (1 - c3) x t0; alpha = v0.a
void PsMain()
{
    float grey = dot(t0.rgb, vec3(0.33));
    vec3 tinted = grey * vec3(0.19, 0.19, 0.55) + (1.0 - grey) * vec3(0.90, 0.90, 0.99);
    r0 = vec4(c[3].rgb * tinted + (1.0 - c[3].rgb) * t0.rgb, v0.a);
}
)"},
    {5, R"(
// Edge darkening: e = sat(4 x |4 (t0 - t1)|^2);
// rgb = c3 x (1 - e) x t0 + (1 - c3) x t0; alpha = v0.a
void PsMain()
{
    vec3 d = 4.0 * (t0.rgb - t1.rgb);
    float e = clamp(4.0 * dot(d, d), 0.0, 1.0);
    r0 = vec4(c[3].rgb * (1.0 - e) * t0.rgb + (1.0 - c[3].rgb) * t0.rgb, v0.a);
}
)"},
    {6, R"(
// Sketch: e = sat(4 |4 (t0 - t1)|^2 + 4 |4 (t0 - t2)|^2);
// rgb = c3 x (1 - e) + (1 - c3) x t0; alpha = v0.a
void PsMain()
{
    vec3 d1 = 4.0 * (t0.rgb - t1.rgb);
    vec3 d2 = 4.0 * (t0.rgb - t2.rgb);
    float e = clamp(4.0 * dot(d1, d1) + 4.0 * dot(d2, d2), 0.0, 1.0);
    r0 = vec4(c[3].rgb * (1.0 - e) + (1.0 - c[3].rgb) * t0.rgb, v0.a);
}
)"},
    {7, R"(
// Edge map: e as in 6; rgb = c3 x e + (1 - c3) x t0; alpha = v0.a
void PsMain()
{
    vec3 d1 = 4.0 * (t0.rgb - t1.rgb);
    vec3 d2 = 4.0 * (t0.rgb - t2.rgb);
    float e = clamp(4.0 * dot(d1, d1) + 4.0 * dot(d2, d2), 0.0, 1.0);
    r0 = vec4(c[3].rgb * e + (1.0 - c[3].rgb) * t0.rgb, v0.a);
}
)"},
};

} // namespace

// The span views a constant array that lives as long as the program. Order in the array is free,
// since the table builder places each text by its slot, but a slot must stay within 0 to 7.
std::span<const stProgramText> PixelPrograms()
{
    return kPrograms;
}
