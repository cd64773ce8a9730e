#include "platform/shaders/program_texts.h"

// W is a world position, N a normal, M the final transform c0-c3. A matrix
// sits in the registers as the rows of its transpose, so a point (a row
// vector) times the matrix is one dot product per register.
const char* const kVertexBlocks = R"(
// The programs take their constant one (clamps to 1, 1 - x, an alpha of 1)
// from the position's w, which every mesh carries as 1.0.
#define ONE v0.w

vec4 Transform4(vec4 p, int r)
{
    return vec4(dot(p, c[r]), dot(p, c[r + 1]), dot(p, c[r + 2]), dot(p, c[r + 3]));
}

// x, y and z through three registers; w kept.
vec4 Transform3(vec4 p, int r)
{
    return vec4(dot(p, c[r]), dot(p, c[r + 1]), dot(p, c[r + 2]), p.w);
}

vec3 Rotate3(vec3 n, int r)
{
    return vec3(dot(n, c[r].xyz), dot(n, c[r + 1].xyz), dot(n, c[r + 2].xyz));
}

// Through four registers, then divided by its w.
vec4 Project(vec4 p, int r)
{
    vec4 q = Transform4(p, r);
    return q / q.w;
}

// Clip: position = v0 x M.
vec4 Clip(vec4 p)
{
    return Transform4(p, 0);
}

// World: through the world rows c8-c10. World-c4: through c4-c6.
vec4 World(vec4 p)
{
    return Transform3(p, 8);
}

vec4 WorldC4(vec4 p)
{
    return Transform3(p, 4);
}

// The first of the three registers of the bone at a vertex's register
// offset (0: the world rows c8-c10; 3 + 3s: palette slot s). Offsets come
// from mesh data, so they are held to the palette.
int BoneRegister(float offset)
{
    return 8 + clamp(int(floor(offset + 0.5)), 0, 24);
}

// Skin-2: the two bones at offsets v5.x, v5.y, weighted by v6.x, v6.y.
vec4 Skin2(vec4 p)
{
    vec3 a = Transform3(p, BoneRegister(v5.x)).xyz;
    vec3 b = Transform3(p, BoneRegister(v5.y)).xyz;
    return vec4(v6.x * a + v6.y * b, p.w);
}

vec3 Skin2Normal(vec3 n)
{
    return v6.x * Rotate3(n, BoneRegister(v5.x)) + v6.y * Rotate3(n, BoneRegister(v5.y));
}

// Skin-4: four bones at offsets v5.xyzw, weighted by v6.xyzw.
vec4 Skin4(vec4 p)
{
    vec3 sum = v6.x * Transform3(p, BoneRegister(v5.x)).xyz;
    sum += v6.y * Transform3(p, BoneRegister(v5.y)).xyz;
    sum += v6.z * Transform3(p, BoneRegister(v5.z)).xyz;
    sum += v6.w * Transform3(p, BoneRegister(v5.w)).xyz;
    return vec4(sum, p.w);
}

vec3 Skin4Normal(vec3 n)
{
    return v6.x * Rotate3(n, BoneRegister(v5.x)) + v6.y * Rotate3(n, BoneRegister(v5.y)) +
           v6.z * Rotate3(n, BoneRegister(v5.z)) + v6.w * Rotate3(n, BoneRegister(v5.w));
}

// Fog factor, 1 clear to 0 fogged: the distance from the reference point
// `ref` against par = (start, scale, lower clamp, lowest factor), less the
// vertex's fog bias.
float FogFrom(vec4 W, vec4 ref, vec4 par, float bias)
{
    return max(par.w, ONE - max(par.z, (length(W.xyz - ref.xyz) - par.x) * par.y) - bias);
}

// Fog: from c80 with c81. Fog-c93: from c93 with c94.
float Fog(vec4 W)
{
    return FogFrom(W, c[80], c[81], v5.w);
}

float FogC93(vec4 W)
{
    return FogFrom(W, c[93], c[94], v5.w);
}

// Push: points near the centre move away from it; par = (reach, least
// push, strength, -). A point on the centre has no direction and stays.
vec4 PushFrom(vec4 W, vec4 centre, vec4 par)
{
    vec3 D = W.xyz - centre.xyz;
    float d2 = dot(D, D);
    float k = par.x - d2;
    if (k >= par.y && d2 > 0.0) {
        W.xyz += D * inversesqrt(d2) * k * par.z;
    }
    return W;
}

// Push: centre c88, parameters c87. Push-c83: centre c84, parameters c83.
vec4 Push(vec4 W)
{
    return PushFrom(W, c[88], c[87]);
}

vec4 PushC83(vec4 W)
{
    return PushFrom(W, c[84], c[83]);
}

// Coloured lights: three directions (c90, c92, c94) with their colours
// (c91, c93, c95), then the ambient c7; c7.w is the floor of each product.
vec3 ColouredLights(vec3 N)
{
    vec3 I = c[7].xyz;
    for (int k = 0; k < 3; ++k) {
        I += max(dot(N, c[90 + 2 * k].xyz), c[7].w) * c[91 + 2 * k].xyz;
    }
    return I;
}

// Direction lights: the products with c90, c91 and c93, each floored by c7.w.
float DirectionLights(vec3 N)
{
    return max(dot(N, c[90].xyz), c[7].w) + max(dot(N, c[91].xyz), c[7].w) +
           max(dot(N, c[93].xyz), c[7].w);
}

// Fourth light: the direction c6, floored by c7.w, at most one.
float FourthLight(vec3 N)
{
    return min(max(dot(N, c[6].xyz), c[7].w), ONE);
}

// Height cut: colour C with alpha 1 at or above height h, 0 below; Height
// cut below: the other way round.
vec4 HeightCut(vec4 W, vec4 C, float h)
{
    return vec4(C.rgb, W.z >= h ? 1.0 : 0.0);
}

vec4 HeightCutBelow(vec4 W, vec4 C, float h)
{
    return vec4(C.rgb, W.z < h ? 1.0 : 0.0);
}

// Screen expansion: the clip position moved by a screen-space offset scaled
// by s (1 - z / w) w, so lines and billboards keep their width on screen.
vec4 ScreenExpansion(vec4 P, vec2 offset, float s)
{
    P.xy += offset * s * (P.w - P.z);
    return P;
}

// Environment map: the eye direction (eye c5) reflected about N, tilted up
// and scaled into the map by c6: answers T; the map reads (T.x, T.z).
vec3 EnvironmentMap(vec4 W, vec3 N)
{
    N = normalize(N);
    vec3 E = normalize(c[5].xyz - W.xyz);
    vec3 R = normalize(E - 2.0 * dot(E, N) * N);
    R.y += 1.0;
    return R * (c[6].x / length(R)) + c[6].xyz;
}

// View-normal map: N turned by the view rotation c91-c93, mapped by c6.x
// into 0..1.
vec4 ViewNormalMap(vec3 N)
{
    N = normalize(N);
    float u = clamp(c[6].x * dot(N, vec3(c[91].x, c[92].x, c[93].x)) + c[6].x, 0.0, ONE);
    float v = clamp(c[6].x * -dot(N, vec3(c[91].y, c[92].y, c[93].y)) + c[6].x, 0.0, ONE);
    return vec4(u, v, ONE, ONE);
}

// Point light: its colour at full strength within the range, falling with
// range / distance beyond it. `D` is the point's offset from the light.
vec3 PointLight(vec3 D, vec4 colour, float range)
{
    return colour.rgb * min(ONE, range * inversesqrt(dot(D, D)));
}

// The six point lights of programs 21, 27 and 50 (positions c84, c86, ...,
// c94 with the range in w; colours c85, c87, ..., c95) added to `colour`.
vec3 SixPointLights(vec4 W, vec3 colour)
{
    for (int k = 0; k < 6; ++k) {
        vec4 p = c[84 + 2 * k];
        colour += PointLight(W.xyz - p.xyz, c[85 + 2 * k], p.w);
    }
    return colour;
}

// Shadow circles: four centres c86-c89 (floor in w) with one over the
// radius squared in c85; the y distance counts twice. At most one.
float ShadowCircles(vec4 W)
{
    float m = ONE;
    for (int k = 0; k < 4; ++k) {
        vec2 d = W.xy - c[86 + k].xy;
        m = min(m, (d.x * d.x + 2.0 * d.y * d.y) * c[85][k] + c[86 + k].w);
    }
    return m;
}

// Ripples: the height of two ripples (centres and amplitudes c5 and c95,
// shape c6) at the vertex's rest point (v5.z, v5.w, v6.z), times its weight
// v6.w.
float RippleHeight()
{
    vec3 R = vec3(v5.z, v5.w, v6.z);
    vec3 d1 = R - c[5].xyz;
    vec3 d2 = R - c[95].xyz;
    float a1 = (ONE - min(max(dot(d1, d1) * c[6].x, c[6].y), ONE)) * c[5].w;
    float a2 = (ONE - min(max(dot(d2, d2) * c[6].x, c[6].y), ONE)) * c[95].w;
    return (a1 + a2 + c[6].w) * v6.w;
}

// Depth-of-field brightness: how far the point lies from the focus distance
// c90.w around c90, shaped by c91.
float DepthOfField(vec4 W)
{
    float e = c[90].w - length(W.xyz - c[90].xyz);
    return min(max(e * e - c[91].w, c[91].x) * c[91].y * v2.a, c[91].z);
}

// The light block's point light at the world position v0 x c24-c27.
float LightBlockPoint()
{
    float d = length(Transform4(v0, 24).xyz - c[20].xyz);
    return min(ONE, max(0.0, 1.0 / max(ONE, c[23].x + c[23].y * d + c[23].z * d * d)));
}

// The light block's directional light on the untransformed normal.
float LightBlockDirectional()
{
    return max(0.0, dot(v1.xyz, -c[20].xyz));
}

// The colour of the light-block programs for a light strength k.
vec4 LightBlockColour(float k)
{
    return vec4(min(v2.rgb * c[95].rgb + c[21].rgb * k, vec3(ONE)), v2.a * c[95].a);
}
)";
