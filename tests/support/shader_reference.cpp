/*
 * Works out in plain float arithmetic what numbered vertex and pixel programs should output, as
 * reference values. ReferenceVertexProgram wraps the seven inputs v and the 96 constants c in a
 * Model, whose methods are the blocks the programs share, such as skinning, fog, lights and height
 * cuts. Its switch joins the blocks for one slot, and the two colours are held to 0..1 at the end.
 * ReferencePixelProgram does the same for a pixel, from colours already sampled. The meaning of a
 * constant register changes from slot to slot, so read each case together with the blocks it
 * calls.
 */
#include "support/shader_reference.h"

#include <algorithm>
#include <cmath>

namespace {

stF4 Add(const stF4& a, const stF4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

stF4 Sub(const stF4& a, const stF4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

stF4 Mul(const stF4& a, const stF4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

stF4 Scale(const stF4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}

stF4 Rgb(const stF4& a, float w)
{
    return {a.x, a.y, a.z, w};
}

float Dot4(const stF4& a, const stF4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Dot3(const stF4& a, const stF4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length3(const stF4& a)
{
    return std::sqrt(Dot3(a, a));
}

// Needs a vector of non-zero length, as it divides by it. (3, 0, 4) gives (0.6, 0, 0.8), and w is
// dropped to 0.
stF4 Normalised3(const stF4& a)
{
    float length = Length3(a);
    return {a.x / length, a.y / length, a.z / length, 0.0f};
}

stF4 Saturate(const stF4& a)
{
    auto s = [](float f) { return std::min(std::max(f, 0.0f), 1.0f); };
    return {s(a.x), s(a.y), s(a.z), s(a.w)};
}

// One vertex through the building blocks, with the names of the program
// table: W world position, N normal, M the transform c0-c3.
class Model {
public:
    // Keeps the two pointers without copying, so both arrays must outlive the Model.
    Model(const stF4* v, const stF4* c) : v(v), c(c) {}

    // The constant one the programs take from v0.w.
    float One() const { return v[0].w; }

    // p times the matrix held transposed in registers r..r+3.
    stF4 Times4(const stF4& p, int r) const
    {
        // Each register is dotted with the point, so a translation sits in the registers' w and
        // counts only through p.w. With c[r] = (1, 0, 0, 5), the point (2, 0, 0, 1) gets x = 7.
        return {Dot4(p, c[r]), Dot4(p, c[r + 1]), Dot4(p, c[r + 2]), Dot4(p, c[r + 3])};
    }
    // Reads three registers and passes p.w on, so the result can go straight into Clip with its
    // translation still working.
    stF4 Times3(const stF4& p, int r) const
    {
        return {Dot4(p, c[r]), Dot4(p, c[r + 1]), Dot4(p, c[r + 2]), p.w};
    }
    // Leaves out the registers' w, so directions turn but are not translated.
    stF4 Turn3(const stF4& n, int r) const
    {
        return {Dot3(n, c[r]), Dot3(n, c[r + 1]), Dot3(n, c[r + 2]), 0.0f};
    }
    stF4 Clip(const stF4& p) const { return Times4(p, 0); }
    stF4 World(const stF4& p) const { return Times3(p, 8); }
    stF4 WorldC4(const stF4& p) const { return Times3(p, 4); }
    stF4 Projected(const stF4& p, int r) const
    {
        // The divide by w happens here, per vertex, and leaves w at 1. The projected w must not be
        // zero.
        stF4 q = Times4(p, r);
        return Scale(q, 1.0f / q.w);
    }

    // Bone registers: c(8 + offset), the offset held to 0..24.
    int Bone(float offset) const
    {
        // The offset counts registers, not bones. It is rounded to the nearest whole number and
        // then clamped: 2.6 gives c11 and 30 gives c32. Times3 and Turn3 read three registers from
        // there, so skinning reaches c34 at most.
        long rounded = std::lround(offset);
        return 8 + static_cast<int>(std::clamp(rounded, 0L, 24L));
    }
    // Adds up the first `bones` transforms, each scaled by its weight. The weights are used as
    // given, not brought to a sum of 1, and a skinned normal is not made unit length again.
    stF4 Skin(const stF4& p, int bones, bool normal) const
    {
        const float offsets[4] = {v[5].x, v[5].y, v[5].z, v[5].w};
        const float weights[4] = {v[6].x, v[6].y, v[6].z, v[6].w};
        stF4 sum;
        for (int i = 0; i < bones; ++i) {
            stF4 t = normal ? Turn3(p, Bone(offsets[i])) : Times3(p, Bone(offsets[i]));
            sum = Add(sum, Scale(t, weights[i]));
        }
        // Restores the point's own w, which the loop has scaled by the sum of the weights. With
        // weights 0.6 and 0.3 it would be 0.9 of its value, and Clip would lose part of its
        // translation.
        sum.w = normal ? 0.0f : p.w;
        return sum;
    }
    stF4 Skin2(const stF4& p) const { return Skin(p, 2, false); }
    stF4 Skin2Normal() const { return Skin(v[1], 2, true); }
    stF4 Skin4(const stF4& p) const { return Skin(p, 4, false); }
    stF4 Skin4Normal() const { return Skin(v[1], 4, true); }

    // Falls with distance from ref: par.x is where the fall starts, par.y its rate, par.z the
    // least reach and par.w the lowest factor. With par = (10, 0.01, 0, 0.2) and no bias, distance
    // 60 gives 0.5, while distance 200 would give -0.9 and is held at 0.2.
    float FogFactor(const stF4& W, const stF4& ref, const stF4& par, float bias) const
    {
        float reach = (Length3(Sub(W, ref)) - par.x) * par.y;
        return std::max(par.w, One() - std::max(par.z, reach) - bias);
    }
    float Fog(const stF4& W) const { return FogFactor(W, c[80], c[81], v[5].w); }
    float FogC93(const stF4& W) const { return FogFactor(W, c[93], c[94], v[5].w); }

    stF4 PushFrom(stF4 W, const stF4& centre, const stF4& par) const
    {
        stF4 D = Sub(W, centre);
        float d2 = Dot3(D, D);
        // Works on squared distance, so par.x is a squared radius. With par = (4, 0, 0.5), a point
        // at distance 1 has k = 3 and moves 1.5 away from the centre.
        float k = par.x - d2;
        // A point exactly on the centre has no direction to move in, and the d2 test keeps it away
        // from the divide in Normalised3.
        if (k >= par.y && d2 > 0.0f) {
            stF4 move = Scale(Normalised3(D), k * par.z);
            W.x += move.x;
            W.y += move.y;
            W.z += move.z;
        }
        return W;
    }
    stF4 Push(const stF4& W) const { return PushFrom(W, c[88], c[87]); }
    stF4 PushC83(const stF4& W) const { return PushFrom(W, c[84], c[83]); }

    stF4 ColouredLights(const stF4& N) const
    {
        stF4 I = Rgb(c[7], 0.0f);
        for (int k = 0; k < 3; ++k) {
            // Directions are in c90, c92 and c94, each followed by its colour. c7.w is the floor
            // of every dot product and c7.rgb the light present before any lamp is added.
            float d = std::max(Dot3(N, c[90 + 2 * k]), c[7].w);
            I = Add(I, Rgb(Scale(c[91 + 2 * k], d), 0.0f));
        }
        return I;
    }
    float DirectionLights(const stF4& N) const
    {
        float S = 0.0f;
        // Here the directions are in c90, c91 and c93 and carry no colours, so this layout does
        // not match the pairs of ColouredLights.
        for (int r : {90, 91, 93}) {
            S += std::max(Dot3(N, c[r]), c[7].w);
        }
        return S;
    }
    float FourthLight(const stF4& N) const
    {
        return std::min(std::max(Dot3(N, c[6]), c[7].w), One());
    }
    // min(v2 x light + c7.rgb, v2) with alpha 1: programs 3, 13, 14, 15, 35.
    stF4 FourthLightColour(const stF4& N) const
    {
        // The normal is made unit length first, unlike in ColouredLights. The outer min stops
        // light from exceeding the vertex colour: v2.x 0.8 with f4 0.5 and c7.x 0.3 gives 0.7,
        // while f4 0.9 would give 1.02 and is held at 0.8.
        float f4 = FourthLight(Normalised3(N));
        return {std::min(v[2].x * f4 + c[7].x, v[2].x), std::min(v[2].y * f4 + c[7].y, v[2].y),
                std::min(v[2].z * f4 + c[7].z, v[2].z), One()};
    }
    // The toon ramp co-ordinate of programs 29, 30, 32, 43.
    float Ramp() const
    {
        // Only the red channel of the summed light picks the place on the ramp, held between c5.x
        // and c5.y.
        float t = ColouredLights(Skin2Normal()).x;
        return std::min(std::max(t, c[5].x), c[5].y);
    }

    stF4 HeightCut(const stF4& W, const stF4& C, float h) const
    {
        // The cut is made through alpha. A point exactly at h is kept here and dropped by
        // HeightCutBelow, so for the same h the two halves neither overlap nor leave a gap.
        return Rgb(C, W.z >= h ? 1.0f : 0.0f);
    }
    stF4 HeightCutBelow(const stF4& W, const stF4& C, float h) const
    {
        return Rgb(C, W.z < h ? 1.0f : 0.0f);
    }

    stF4 ScreenExpansion(stF4 P, float ox, float oy, float s) const
    {
        // This equals s x (w - z), so after the later divide by w the shift is s x (1 - z/w) and
        // vanishes where z reaches w. With z = 5, w = 10 and s = 0.2, k is 1, which moves the
        // point by 0.1 per unit of ox on screen.
        float k = s * (1.0f - P.z / P.w) * P.w;
        P.x += ox * k;
        P.y += oy * k;
        return P;
    }

    // Reflects the direction towards c5 about the normal and turns the result into sphere-map
    // co-ordinates. With both N and E at (0, 0, 1), R is (0, 0, -1); adding 1 to y gives length
    // 1.414, and with c6.xyz all 0.5 the result is about (0.5, 0.854, 0.146). Callers choose which
    // two or three components to use.
    stF4 EnvironmentT(const stF4& W, const stF4& normal) const
    {
        stF4 N = Normalised3(normal);
        stF4 E = Normalised3(Sub(c[5], W));
        stF4 R = Normalised3(Sub(E, Scale(N, 2.0f * Dot3(E, N))));
        R.y += 1.0f;
        float s = c[6].x / Length3(R);
        return {R.x * s + c[6].x, R.y * s + c[6].y, R.z * s + c[6].z, 0.0f};
    }

    stF4 ViewNormalMap(const stF4& normal) const
    {
        stF4 N = Normalised3(normal);
        // The axes are columns of the matrix in c91-c93, so each one is gathered from three
        // registers.
        stF4 across{c[91].x, c[92].x, c[93].x, 0.0f};
        stF4 up{c[91].y, c[92].y, c[93].y, 0.0f};
        // With c6.x = 0.5 a dot product of -1..1 becomes 0..1. The second co-ordinate is negated,
        // so a normal along `up` lands at 0.
        float u = std::clamp(c[6].x * Dot3(N, across) + c[6].x, 0.0f, One());
        float w = std::clamp(c[6].x * -Dot3(N, up) + c[6].x, 0.0f, One());
        return {u, w, One(), One()};
    }

    stF4 PointLight(const stF4& offset, const stF4& colour, float range) const
    {
        // Full colour up to the range, then falling as one over the distance: range 4 gives 1 at
        // distance 2 and 0.5 at distance 8. It never quite reaches zero. For a positive range, a
        // zero distance is also held to 1.
        float g = std::min(One(), range / Length3(offset));
        return Rgb(Scale(colour, g), 0.0f);
    }
    stF4 SixPointLights(const stF4& W, stF4 sum) const
    {
        for (int k = 0; k < 6; ++k) {
            // Positions are in the even registers c84-c94 with the range in w, and colours in the
            // odd ones after them. The light is added to the caller's sum, so the vertex colour
            // passed in remains as the base.
            const stF4& p = c[84 + 2 * k];
            sum = Add(sum, PointLight(Sub(W, p), c[85 + 2 * k], p.w));
        }
        return sum;
    }

    float ShadowCircles(const stF4& W) const
    {
        const float inverse[4] = {c[85].x, c[85].y, c[85].z, c[85].w};
        float m = One();
        for (int k = 0; k < 4; ++k) {
            float dx = W.x - c[86 + k].x;
            float dy = W.y - c[86 + k].y;
            // The y difference counts double, which makes the shape an ellipse. With dx = dy = 1,
            // inverse 0.25 and floor 0.1 the value is 0.85. Taking the minimum lets the darkest
            // circle win where several overlap, instead of multiplying them.
            m = std::min(m, (dx * dx + 2.0f * dy * dy) * inverse[k] + c[86 + k].w);
        }
        return m;
    }

    float DepthOfField(const stF4& W) const
    {
        // Squaring e makes points nearer and farther than c90.w blur alike. With c90.w = 10,
        // distance 14, c91 = (0, 0.05, 1, 4) and vertex alpha 1, e is -4 and the result (16 - 4) x
        // 0.05 = 0.6. The floor c91.x applies before the scale, the cap c91.z after it.
        float e = c[90].w - Length3(Sub(W, c[90]));
        return std::min(std::max(e * e - c[91].w, c[91].x) * c[91].y * v[2].w, c[91].z);
    }

    float Ripple(const stF4& centre) const
    {
        // The ripple point is packed into the z and w parts of v5 and v6, which two-bone skinning
        // does not read.
        stF4 R{v[5].z, v[5].w, v[6].z, 0.0f};
        stF4 d = Sub(R, centre);
        // Strength fades with squared distance: d² = 4 with c6.x = 0.1 gives spread 0.4, and a
        // centre.w of 2 then yields 1.2. At spread 1 the ripple adds nothing.
        float spread = std::min(std::max(Dot3(d, d) * c[6].x, c[6].y), One());
        return (One() - spread) * centre.w;
    }
    float RippleHeight() const { return (Ripple(c[5]) + Ripple(c[95]) + c[6].w) * v[6].w; }

    stF4 LightBlockColour(float k) const
    {
        // The lamp term c21 x k brightens only rgb; alpha is the tinted vertex alpha alone.
        stF4 lit = Add(Mul(v[2], c[95]), Scale(c[21], k));
        return {std::min(lit.x, One()), std::min(lit.y, One()), std::min(lit.z, One()),
                v[2].w * c[95].w};
    }
    float LightBlockPoint() const
    {
        float d = Length3(Sub(Times4(v[0], 24), c[20]));
        // Constant, linear and quadratic falloff come from c23. The max keeps the divisor at 1 or
        // more, so a small c23 cannot divide by zero or amplify the light. c23 = (1, 0.5, 0) at
        // distance 2 gives 0.5.
        float k = 1.0f / std::max(One(), c[23].x + c[23].y * d + c[23].z * d * d);
        return std::min(One(), std::max(0.0f, k));
    }
    // Negated because c20 holds the way the light travels, so a normal facing against it is lit.
    // Neither vector is transformed, so both must be in the same space.
    float LightBlockDirectional() const { return std::max(0.0f, -Dot3(v[1], c[20])); }

    // Displaced points: v0.xyz + d.xyz x s.xyz, w kept.
    stF4 Moved(const stF4& d, const stF4& s) const
    {
        return {v[0].x + d.x * s.x, v[0].y + d.y * s.y, v[0].z + d.z * s.z, v[0].w};
    }
    stF4 MovedBy(const stF4& d, float s) const { return Moved(d, {s, s, s, 0.0f}); }

    const stF4* v;
    const stF4* c;
};

stF4 WithUv(const stF4& uv, const stF4& offset)
{
    return {uv.x + offset.x, uv.y + offset.y, uv.z, uv.w};
}

// The programs of the light block: 66 + 1 directional + 2 fog + 4 moved uv.
void LightBlockProgram(const Model& m, int32_t slot, stVertexResult* r)
{
    // The three bits combine freely: slot 71 is variant 5, directional light with moved uv and no
    // fog.
    const int variant = slot - 66;
    const bool directional = (variant & 1) != 0;
    const bool fog = (variant & 2) != 0;
    const stF4* v = m.v;
    stF4 W = m.World(v[0]);
    r->position = m.Clip(W);
    r->diffuse = m.LightBlockColour(directional ? m.LightBlockDirectional() : m.LightBlockPoint());
    r->specular = v[4];
    if (fog) {
        r->fog = m.Fog(W);
        // Fog replaces the specular alpha as well as filling the fog output.
        r->specular.w = r->fog;
    }
    r->tex0 = (variant & 4) != 0 ? WithUv(v[3], m.c[93]) : v[3];
}

} // namespace

bool ReferenceVertexProgram(int32_t slot, const stF4 v[7], const stF4 c[96], stVertexResult* r)
{
    const Model m(v, c);
    *r = stVertexResult();
    stF4 W;
    switch (slot) {
    case 0:
        r->position = m.Clip(m.Skin2(v[0]));
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 1: {
        W = m.Skin2(v[0]);
        stF4 N = m.Skin2Normal();
        r->position = m.Clip(W);
        // Lowers the clip depth without moving the point on screen.
        r->position.z -= c[6].w;
        r->tex0 = m.Projected(m.World(v[0]), 92);
        r->diffuse = c[4];
        stF4 D = Sub(c[6], W);
        // A normal whose z lies below c5.z adds a whole 1, which the final Saturate turns into
        // full value as long as the other terms are not negative.
        float value = c[5].x + Dot3(D, D) * c[5].y + (N.z < c[5].z ? 1.0f : 0.0f);
        r->specular = {value, value, value, value};
        break;
    }
    case 2: {
        W = m.Skin2(v[0]);
        stF4 I = m.ColouredLights(m.Skin2Normal());
        r->position = m.Clip(W);
        r->diffuse = {std::min(v[2].x * I.x, v[2].x), std::min(v[2].y * I.y, v[2].y),
                      std::min(v[2].z * I.z, v[2].z), m.One()};
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 3:
    case 14:
        W = m.Skin2(v[0]);
        r->position = m.Clip(W);
        r->diffuse = m.FourthLightColour(m.Skin2Normal());
        if (slot == 14) {
            float k = m.ShadowCircles(W);
            r->diffuse = {r->diffuse.x * k, r->diffuse.y * k, r->diffuse.z * k, r->diffuse.w};
        }
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 4:
        r->position = m.Clip(m.Skin2(m.Moved(v[1], c[6])));
        r->diffuse = Mul(v[2], c[7]);
        r->specular = c[5];
        r->tex0 = v[3];
        break;
    case 5:
        // v0 goes into c0-c3 without World, so for this slot they must take a model point. Slots
        // that call World first feed the same registers a world position.
        r->position = m.Clip(v[0]);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 6:
        r->position = m.Clip(m.Moved(v[1], c[6]));
        r->diffuse = c[7];
        r->specular = c[5];
        r->tex0 = v[3];
        break;
    case 7: {
        r->position = m.Times4(v[0], 12);
        W = m.World(v[0]);
        r->tex0 = m.Projected(W, 92);
        r->diffuse = Rgb(c[4], v[2].w);
        float t = W.z >= c[6].z ? 1.0f : 0.0f;
        stF4 D = Sub(c[6], W);
        float rgb = c[5].x + Dot3(D, D) * c[5].y + t;
        // Alpha has its own sum: it takes c6.w in place of the distance term, while the height
        // step t counts in all four channels.
        r->specular = {c[91].x + rgb, c[91].y + rgb, c[91].z + rgb, c[91].w + c[6].w + c[5].x + t};
        break;
    }
    case 8:
        r->position = m.ScreenExpansion(m.Clip(v[0]), v[1].x, v[1].y, c[6].w);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = c[5];
        r->tex0 = v[3];
        break;
    case 9:
    case 28:
        // c94 is added after Clip, so the shift it makes on screen shrinks as w grows.
        r->position = Add(m.Clip(m.Push(m.WorldC4(v[0]))), c[94]);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = slot == 9 ? WithUv(v[3], c[93]) : v[3];
        break;
    case 10:
        r->position = m.Clip(v[0]);
        r->diffuse = v[2];
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 12: {
        r->position = m.Clip(m.MovedBy(v[1], 1.0f));
        // A second point, displaced the opposite way for a positive c5.z, is projected only to
        // find the texture co-ordinate. P.x / P.w = 0.5 with c4.x and c5.x at 0.5 gives u = 0.75,
        // then held between c5.w and c4.z.
        stF4 P = m.Clip(m.MovedBy(v[1], -c[5].z));
        float u = std::max(std::min(P.x / P.w * c[4].x + c[5].x, c[4].z), c[5].w);
        float t = std::max(std::min(P.y / P.w * c[4].y + c[5].y, c[4].w), c[5].w);
        r->tex0 = {u, t, 0.0f, 0.0f};
        r->diffuse = v[2];
        r->specular = v[4];
        break;
    }
    case 13:
    case 15:
        // The displaced point is what gets skinned, so the displacement follows the bones, and
        // slot 15 measures its shadow circles from the moved position.
        W = m.Skin2(m.MovedBy(v[1], c[5].w));
        r->position = m.Clip(W);
        r->diffuse = m.FourthLightColour(m.Skin2Normal());
        if (slot == 15) {
            float k = m.ShadowCircles(W);
            r->diffuse = {r->diffuse.x * k, r->diffuse.y * k, r->diffuse.z * k, r->diffuse.w};
        }
        r->specular = c[5];
        r->tex0 = v[3];
        break;
    case 16:
        r->position = m.ScreenExpansion(m.Clip(m.Skin2(v[0])), v[1].x, v[1].y, c[6].w);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 17: {
        W = m.Skin2(v[0]);
        r->position = m.Clip(W);
        stF4 T = m.EnvironmentT(W, m.Skin2Normal());
        r->tex0 = {T.x, T.z, 0.0f, 0.0f};
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        break;
    }
    case 18:
    case 49: {
        W = m.World(v[0]);
        float h = m.RippleHeight();
        // One height drives both the movement along c7 and the extra specular, which keeps the
        // highlight in step with the wave.
        W = Add(W, Rgb(Scale(c[7], h), 0.0f));
        r->position = m.Clip(W);
        r->diffuse = slot == 18 ? v[2] : Mul(v[2], c[93]);
        r->specular = Add(v[4], Scale(c[94], h));
        r->tex0 = v[3];
        if (slot == 49) {
            // The bias is 0 here because v5.w already holds part of the ripple point. Fog is taken
            // from the displaced position.
            r->fog = m.FogFactor(W, c[80], c[81], 0.0f);
        }
        break;
    }
    case 19:
    case 55: {
        W = m.World(v[0]);
        stF4 N = m.Turn3(v[1], 8);
        // Slot 19 replaces the plain world position and normal with skinned ones; slot 55 keeps
        // the first pair.
        if (slot == 19) {
            W = m.Skin2(v[0]);
            N = m.Skin2Normal();
        }
        r->position = m.Clip(W);
        r->fog = m.Fog(W);
        r->tex1 = m.ViewNormalMap(N);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 20:
        r->position = m.Clip(m.Skin2(v[0]));
        r->diffuse = c[4];
        r->specular = c[5];
        r->tex0 = v[3];
        break;
    case 21:
    case 27:
    case 50:
        W = m.World(v[0]);
        r->position = m.Clip(W);
        // The tint comes from c83 because c95, the tint in many other slots, holds the sixth
        // light's colour here. The lights change rgb only, and v2.w is put back as alpha.
        r->diffuse = Mul(Rgb(m.SixPointLights(W, v[2]), v[2].w), c[83]);
        r->specular = v[4];
        r->tex0 = v[3];
        if (slot != 21) {
            r->fog = m.Fog(W);
            r->specular.w = r->fog;
        }
        if (slot == 50) {
            r->diffuse = Mul(r->diffuse, m.HeightCut(W, c[17], c[16].z));
        }
        break;
    case 22:
    case 23: {
        if (slot == 22) {
            r->position = m.Clip(v[0]);
            // In slot 22 the world position serves only the distance for the blur, while slot 23
            // also clips it.
            W = m.World(v[0]);
        } else {
            W = m.Skin2(m.Moved(v[1], c[4]));
            r->position = m.Clip(W);
            r->specular = v[4];
        }
        float b = m.DepthOfField(W);
        r->diffuse = {b, b, b, v[2].w};
        r->tex0 = v[3];
        break;
    }
    case 24:
        r->position = m.Clip(m.World(v[0]));
        r->diffuse = Mul(c[94], c[95]);
        r->specular = c[94];
        r->tex0 = v[3];
        break;
    case 25: {
        W = m.Skin4(v[0]);
        float S = m.DirectionLights(m.Skin4Normal());
        r->position = m.Clip(W);
        r->diffuse = {std::min(v[2].x * S + c[7].x, v[2].x), std::min(v[2].y * S + c[7].y, v[2].y),
                      std::min(v[2].z * S + c[7].z, v[2].z), m.One()};
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 26:
    case 47:
    case 56:
        W = m.World(v[0]);
        r->position = m.Clip(W);
        r->fog = m.Fog(W);
        r->diffuse = Mul(v[2], c[95]);
        // Specular alpha carries the fog factor. c93 adds to the colour in slot 56 but is the uv
        // offset in slot 47.
        r->specular = Rgb(slot == 56 ? Add(v[4], c[93]) : v[4], r->fog);
        r->tex0 = slot == 47 ? WithUv(v[3], c[93]) : v[3];
        break;
    case 29:
    case 30:
    case 32:
    case 43: {
        W = m.Skin2(v[0]);
        if (slot == 30) {
            // The push must come before the clip and has no effect on the ramp, which reads only
            // the normal.
            W = m.Push(W);
        }
        float t = m.Ramp();
        r->position = m.Clip(W);
        if (slot == 29) {
            // Slot 29 has no base texture, so the ramp takes the first co-ordinate set; the others
            // keep v3 there and use the second.
            r->tex0 = {t, t, 0.0f, 0.0f};
        } else {
            r->tex0 = v[3];
            r->tex1 = {t, t, 0.0f, 0.0f};
        }
        r->diffuse = Mul(v[2], c[6]);
        if (slot == 32) {
            r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[4], c[4].w)), c[6]);
        } else if (slot == 43) {
            r->diffuse = Mul(Mul(v[2], m.HeightCutBelow(W, c[4], c[4].w)), c[6]);
        }
        r->specular = Add(v[4], c[89]);
        break;
    }
    case 31:
    case 46:
    case 54:
        r->position = m.Clip(v[0]);
        // Only the height test needs this position, as the vertex itself is clipped from v0.
        W = m.WorldC4(v[0]);
        r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[9], c[8].z)), c[95]);
        r->specular = slot == 54 ? Add(v[4], c[94]) : v[4];
        r->tex0 = slot == 46 ? WithUv(v[3], c[94]) : v[3];
        break;
    case 33:
        W = m.Push(m.WorldC4(v[0]));
        r->position = Add(m.Clip(W), c[94]);
        r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[8], c[8].w)), c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 34: {
        W = m.PushC83(m.Skin2(v[0]));
        stF4 sum;
        for (int k = 0; k < 5; ++k) {
            // Lights are measured from the unskinned v0 and with y ignored. Unlike in
            // SixPointLights, positions are in odd registers and the range is in the colour's w.
            stF4 D = Sub(v[0], c[85 + 2 * k]);
            D.y = 0.0f;
            sum = Add(sum, m.PointLight(D, c[86 + 2 * k], c[86 + 2 * k].w));
        }
        r->position = m.Clip(W);
        r->diffuse = Mul(Rgb(sum, v[2].w), c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 35:
        W = m.World(v[0]);
        r->position = m.Clip(W);
        r->diffuse = Mul(m.FourthLightColour(m.Turn3(v[1], 8)), c[84]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 36: {
        stF4 P = m.Clip(v[0]);
        stF4 n = m.Turn3(v[1], 0);
        r->position = P;
        // The turned normal shifts the lookup after the perspective divide, so the shift does not
        // shrink with distance, and the bounds are applied last.
        float u = std::max(std::min(P.x / P.w * c[4].x + c[5].x + n.x * c[6].x, c[4].z), c[5].w);
        float t = std::max(std::min(P.y / P.w * c[4].y + c[5].y + n.y * c[6].y, c[4].w), c[5].w);
        r->tex0 = {u, t, 0.0f, 0.0f};
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        break;
    }
    case 37:
    case 48:
    case 57: {
        W = m.World(v[0]);
        r->position = m.Clip(W);
        float F = m.Fog(W);
        r->fog = F;
        r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[17], c[16].z)), c[95]);
        r->specular = Rgb(v[4], F);
        if (slot == 57) {
            // The added colour grows as the fog factor falls: F = 0.7 adds 0.3 of c93.
            r->specular = Rgb(Add(v[4], Scale(c[93], m.One() - F)), F);
        }
        r->tex0 = slot == 48 ? WithUv(v[3], c[93]) : v[3];
        break;
    }
    case 38: {
        W = m.World(v[0]);
        r->position = m.Clip(W);
        // Both fades drop with the squared height difference from c80.z and stop at c80.y. With
        // c80 = (1, 0.2, 0, 0.1), height 2 gives fa = 0.6, while height 3 would give 0.1 and is
        // held at 0.2.
        float s = (W.z - c[80].z) * (W.z - c[80].z);
        float fc = std::max(c[80].x - s * c[82].w, c[80].y);
        float fa = std::max(c[80].x - s * c[80].w, c[80].y);
        r->diffuse = Mul(v[2], {c[81].x * fc, c[81].y * fc, c[81].z * c[83].z, fa * c[83].w});
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 39:
        r->position = m.Clip(m.MovedBy(v[1], 1.0f));
        r->diffuse = v[2];
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 40:
    case 51:
    case 52:
        W = m.Skin2(v[0]);
        r->position = m.Clip(W);
        r->fog = m.FogC93(W);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        if (slot == 40) {
            r->tex0 = WithUv(v[3], c[89]);
        } else if (slot == 51) {
            r->specular = Add(v[4], c[89]);
        } else {
            r->diffuse = Mul(r->diffuse, m.HeightCut(W, c[91], c[92].z));
        }
        break;
    case 41:
        r->position = m.Clip(m.Skin2(v[0]));
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = WithUv(v[3], c[89]);
        break;
    case 42: {
        // The displacement comes from spare parts of v5 and v6 because v1.xy is needed for the
        // screen expansion below. c94 is added after skinning, so the bones do not turn it.
        W = m.Skin2(m.Moved({v[6].z, v[6].w, v[5].z, 0.0f}, c[93]));
        W = Add(W, Rgb(c[94], 0.0f));
        r->position = m.ScreenExpansion(m.Clip(W), v[1].x * c[92].x, v[1].y * c[92].y, c[6].w);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 44:
        W = m.WorldC4(v[0]);
        r->position = Add(m.Clip(W), c[94]);
        r->diffuse = Mul(Mul(v[2], m.HeightCutBelow(W, c[8], c[8].w)), c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 45:
        r->position = m.Clip(m.World(v[0]));
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = WithUv(v[3], c[93]);
        break;
    case 53:
        r->position = m.Clip(v[0]);
        r->diffuse = Mul(v[2], c[95]);
        r->specular = Add(v[4], c[94]);
        r->tex0 = v[3];
        break;
    case 58: {
        W = m.World(v[0]);
        r->position = m.Clip(W);
        stF4 T = m.EnvironmentT(W, m.Skin2Normal());
        r->tex1 = {T.x, T.z, T.y, 0.0f};
        r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[91], c[92].z)), c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 59:
        r->position = m.Clip(m.Push(m.Skin2(v[0])));
        r->diffuse = Mul(v[2], c[95]);
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    case 60: {
        stF4 P = m.Clip(m.Skin2(Add(v[0], Mul(v[1], c[6]))));
        r->position = P;
        // c95.x scales all three colours and c95.y the alpha, unlike the four-channel tint
        // elsewhere.
        r->diffuse = Mul(v[2], {c[95].x, c[95].x, c[95].x, c[95].y});
        r->specular = v[4];
        r->tex0 = {P.x / P.w * c[4].x + c[5].x, P.y / P.w * c[4].y + c[5].y, 0.0f, 0.0f};
        break;
    }
    case 61:
        r->position = m.Clip(m.Push(m.Skin2(v[0])));
        r->diffuse = Mul(v[2], c[6]);
        r->specular = Add(v[4], c[89]);
        r->tex0 = v[3];
        // A constant ramp co-ordinate, taken from the same c87.y that Push compares its k with.
        r->tex1 = {c[87].y, c[87].y, 0.0f, 0.0f};
        break;
    case 62:
    case 63: {
        W = m.Push(m.World(v[0]));
        r->position = m.Clip(W);
        stF4 T = m.EnvironmentT(W, m.Skin2Normal());
        r->tex1 = {T.x, T.z, 0.0f, 0.0f};
        r->diffuse = Mul(v[2], c[95]);
        if (slot == 63) {
            r->diffuse = Mul(Mul(v[2], m.HeightCut(W, c[91], c[92].z)), c[95]);
        }
        r->specular = v[4];
        r->tex0 = v[3];
        break;
    }
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
        LightBlockProgram(m, slot, r);
        break;
    case 74: {
        r->position = m.Clip(m.Skin2(v[0]));
        r->diffuse = Mul(v[2], c[95]);
        stF4 sum = Add(v[4], c[94]);
        r->specular = {std::min(sum.x, m.One()), std::min(sum.y, m.One()), std::min(sum.z, m.One()),
                       std::min(sum.w, m.One())};
        r->tex0 = v[3];
        break;
    }
    case 75:
    case 76: {
        W = slot == 75 ? m.Skin2(v[0]) : m.World(v[0]);
        stF4 P = m.Clip(W);
        r->position = P;
        r->tex0 = v[3];
        // Scales and offsets the clip z before dividing by the clip w: z = 5, w = 10 and c4 = (1,
        // 0) give 0.5. The value goes out as grey, with alpha kept for the texture.
        float depth = (Dot4(W, c[2]) * c[4].x + c[4].y) / Dot4(W, c[3]);
        r->diffuse = {depth, depth, depth, v[2].w * c[95].w};
        break;
    }
    default:
        // Slots 11, 64 and 65 and numbers outside 0..76 end here, with the result already reset.
        return false;
    }
    // Only the two colours are clamped; fog and texture co-ordinates leave as computed.
    r->diffuse = Saturate(r->diffuse);
    r->specular = Saturate(r->specular);
    return true;
}

stF4 ReferencePixelProgram(int32_t index, const stF4& v0, const stF4& v1, const stF4& t0,
                           const stF4& t1, const stF4& t2, const stF4 c[8])
{
    // Specular works as a gain on the colour: 0 leaves it alone and 1 doubles it.
    const stF4 brighten{1.0f + v1.x, 1.0f + v1.y, 1.0f + v1.z, 1.0f + v1.w};
    stF4 out;
    switch (index) {
    case 0:
        // An alpha test with c0.w as threshold. The extra 0.00001 lets an equal value pass: 0.5
        // against 0.5 gives 1, and 0.49 gives 0.
        out = Rgb(v0, v0.w * t0.w - c[0].w + 0.50001f > 0.5f ? 1.0f : 0.0f);
        break;
    case 1:
        out = Rgb(Add(Mul(Mul(t0, v0), brighten), c[0]), t0.w * v0.w);
        break;
    case 2: {
        stF4 base = Mul(Mul(t0, v0), brighten);
        base = Add(base, Rgb(c[0], 0.0f));
        stF4 second = Mul(t1, v0);
        // The first texture's alpha masks only the second layer's alpha, not its rgb.
        second.w *= t0.w;
        out = Add(base, Mul(second, brighten));
        break;
    }
    case 3:
        out = Rgb(Mul(v0, brighten), v0.w);
        break;
    case 4: {
        float grey = Dot3(t0, {0.33f, 0.33f, 0.33f, 0.0f});
        // Dark pixels take the pale colour and bright ones the deep blue, so brightness is
        // reversed. A white sample has grey 0.99 and red about 0.197. c3 then sets, per channel,
        // how much of this replaces the sample.
        stF4 tinted = Add(Scale({0.19f, 0.19f, 0.55f, 0.0f}, grey),
                          Scale({0.90f, 0.90f, 0.99f, 0.0f}, 1.0f - grey));
        stF4 keep{1.0f - c[3].x, 1.0f - c[3].y, 1.0f - c[3].z, 0.0f};
        out = Rgb(Add(Mul(c[3], tinted), Mul(keep, t0)), v0.w);
        break;
    }
    case 5:
    case 6:
    case 7: {
        auto edge = [](const stF4& a, const stF4& b) {
            // Amounts to 64 times the squared rgb difference, so a step of 0.1 in one channel
            // gives 0.64 and 0.125 already reaches 1.
            stF4 d = Scale(Sub(a, b), 4.0f);
            return 4.0f * Dot3(d, d);
        };
        float e = edge(t0, t1);
        if (index != 5) {
            e += edge(t0, t2);
        }
        e = std::clamp(e, 0.0f, 1.0f);
        stF4 keep = Mul({1.0f - c[3].x, 1.0f - c[3].y, 1.0f - c[3].z, 0.0f}, t0);
        // Index 5 darkens the tinted sample at edges, 6 shows the flat colour c3 away from edges,
        // and 7 shows it on them.
        stF4 mixed = index == 5   ? Scale(Mul(c[3], t0), 1.0f - e)
                     : index == 6 ? Scale(c[3], 1.0f - e)
                                  : Scale(c[3], e);
        out = Rgb(Add(mixed, keep), v0.w);
        break;
    }
    default:
        break;
    }
    return Saturate(out);
}
