/*
 * Fades the map colour and the shadow light, and works out point lighting for a position. The
 * colour fade is counted in frames and its state lies in the CMapModel: SetMapColor prepares it
 * and each StepMapColor call moves it one frame. The light change is timed, with its two end
 * records and its clock in CGlobal, where SetMapLight fills them and StepMapLight advances them.
 * CalcPointLight reads the map's light list and rewrites two ARGB words.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/field/cmapmodel.h"
#include "game/main/field/ops_info.h"
#include "game/main/field/timed_change.h"

namespace {

constexpr int kChannels = 3; // red, green, blue

// Red, green and blue of an ARGB word.
void Channels(uint32_t colour, float* out)
{
    out[0] = static_cast<float>((colour >> 16) & 0xFF);
    out[1] = static_cast<float>((colour >> 8) & 0xFF);
    out[2] = static_cast<float>(colour & 0xFF);
}

// The low eight bits of the truncated value; values beyond the 32-bit range
// are held at its ends first so the conversion stays defined.
uint32_t LowByte(float value)
{
    // The upper bound is the largest float below 2 to the 31st. Bytes wrap rather than saturate:
    // 300 gives 44 and -1 gives 255, so callers that need a limit clamp beforehand.
    const float held = std::clamp(value, -2147483648.0f, 2147483520.0f);
    return static_cast<uint32_t>(static_cast<int32_t>(held)) & 0xFF;
}

uint32_t Word(uint32_t alpha, const float* rgb)
{
    return (alpha << 24) | (LowByte(rgb[0]) << 16) | (LowByte(rgb[1]) << 8) | LowByte(rgb[2]);
}

} // namespace

int CGlobal::SetMapColor(CMapModel* map, int n, float r, float g, float b, float a)
{
    const CVector colour(r, g, b, a);
    // One frame or fewer sets the colour at once, and zeroing the frame count also ends a fade in
    // progress.
    if (n <= 1) {
        map->m_vColor = colour;
        map->m_nColorFrames = 0;
        return 0;
    }
    map->m_vColorTarget = colour;
    const auto steps = static_cast<float>(n);
    // Steps start from the colour shown now, so a fade begun during another goes on without a
    // jump. From 0.2 to 1.0 in 4 frames is 0.2 a frame.
    map->m_vColorStep = CVector((r - map->m_vColor.x) / steps, (g - map->m_vColor.y) / steps,
                                (b - map->m_vColor.z) / steps, (a - map->m_vColor.w) / steps);
    map->m_nColorFrames = static_cast<int16_t>(n);
    return 0;
}

void CGlobal::StepMapColor(CMapModel* map)
{
    if (map->m_nColorFrames <= 0) {
        return;
    }
    --map->m_nColorFrames;
    const CVector& step = map->m_vColorStep;
    map->m_vColor = CVector(map->m_vColor.x + step.x, map->m_vColor.y + step.y,
                            map->m_vColor.z + step.z, map->m_vColor.w + step.w);
    if (map->m_nColorFrames == 0) {
        // The last frame takes the target itself, which removes the rounding error gathered by
        // repeated adding.
        map->m_vColor = map->m_vColorTarget;
    }
}

void CGlobal::SetMapLight(stShadowRecord* shadow, const CVector& direction, uint8_t alpha,
                          float duration)
{
    stShadowRecord record{};
    record.m_afDir[0] = direction.x;
    record.m_afDir[1] = direction.y;
    record.m_afDir[2] = direction.z;
    record.m_afDir[3] = direction.w;
    record.m_dwColor = 0xFFFFFFFF;
    record.m_byAlpha = alpha;
    // Written as a negated test so that a NaN duration also takes the immediate path, along with
    // zero and negative ones.
    if (!(duration > 0.0f)) {
        *shadow = record;
        return;
    }
    // The start is copied, because StepMapLight overwrites the shadow record while still blending
    // from it.
    m_MapLightFrom = *shadow;
    m_MapLightTo = record;
    m_fMapLightElapsed = 0.0f;
    m_fMapLightDuration = duration;
    m_bMapLightActive = 1;
}

void CGlobal::StepMapLight(stShadowRecord* shadow, float stepMs)
{
    if (m_bMapLightActive == 0) {
        return;
    }
    const float t =
        StepTimedChange(&m_fMapLightElapsed, m_fMapLightDuration, stepMs, &m_bMapLightActive);
    // Only x, y and z are blended; the shadow's other fields are not written here.
    for (int i = 0; i < 3; ++i) {
        shadow->m_afDir[i] = LerpToGoal(m_MapLightFrom.m_afDir[i], m_MapLightTo.m_afDir[i], t);
    }
}

// Both colours are scaled by the ambient factors first. After that colour1 gathers the lights and
// colour2 takes what exceeds its range. The alpha of colour1 is kept, that of colour2 becomes
// 0xFF, and the result is 1 in every case.
int CGlobal::CalcPointLight(const OPSInfo* ops, const CVector& point, const CVector* normal,
                            uint32_t* colour1, uint32_t* colour2)
{
    float c1[kChannels];
    float c2[kChannels];
    Channels(*colour1, c1);
    Channels(*colour2, c2);
    for (int i = 0; i < kChannels; ++i) {
        c1[i] *= ops->m_afAmbient[i];
        c2[i] *= ops->m_afAmbient[i];
    }
    // Without any lights the scaled colours go straight to packing, with no overflow and no 0.75
    // factor.
    if (ops->m_nLight > 0 && ops->m_pLight != nullptr) {
        for (int n = 0; n < ops->m_nLight; ++n) {
            const stLight& light = ops->m_pLight[n];
            if ((light.m_wFlags & stLight::kFlagOff) != 0) {
                continue;
            }
            const float v[3] = {light.m_afPos[0] - point.x, light.m_afPos[1] - point.y,
                                light.m_afPos[2] - point.z};
            const float d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            float f = 0.0f;
            // Linear falloff: at distance 2.5 from a light of radius 10 the factor is 0.75, and at
            // the rim it is 0. The radius test also keeps a zero radius out of the division.
            if (light.m_fRadius != 0.0f && d <= light.m_fRadius) {
                f = 1.0f - d / light.m_fRadius;
            }
            f *= light.m_fIntensity;
            if (normal != nullptr && (light.m_wFlags & stLight::kFlagNormal) != 0) {
                // A point on the light itself has no direction to it: the
                // normal then counts as side-on.
                const float facing =
                    d > 0.0f ? (normal->x * v[0] + normal->y * v[1] + normal->z * v[2]) / d
                             : 0.0f;
                f *= 1.0f - (facing + 1.0f) * 0.5f;
            }
            for (int i = 0; i < kChannels; ++i) {
                c1[i] += static_cast<float>(light.m_abColor[i]) * f;
            }
        }
        for (int i = 0; i < kChannels; ++i) {
            // Must run before colour1 is capped, or the excess would be lost. With c1 at 355, an
            // overflow factor of 0.5 and c2 at 20, c2 becomes 70, then 52.5 after the 0.75. A c1
            // below 255 lowers c2 instead, down to 0 at the clamp.
            c2[i] = (c1[i] - 255.0f) * ops->m_fOverflow + c2[i];
            c1[i] = std::min(c1[i], 255.0f);
            c2[i] = std::clamp(c2[i] * 0.75f, 0.0f, 255.0f);
        }
    }
    *colour1 = Word(*colour1 >> 24, c1);
    *colour2 = Word(0xFF, c2);
    return 1;
}

void CGlobal::SetLightFlags(int index, uint16_t bits)
{
    OPSInfo& ops = m_Map.m_OPS;
    if (ops.m_pLight == nullptr) {
        return;
    }
    for (int n = 0; n < ops.m_nLight; ++n) {
        // Index 255 addresses every light. Bits are only added, and an index with no light changes
        // nothing.
        if (index == 255 || index == n) {
            ops.m_pLight[n].m_wFlags |= bits;
        }
    }
}
