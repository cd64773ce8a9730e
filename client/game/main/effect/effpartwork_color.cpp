/*
 * Works out the two colours a part is drawn with. The key colours are unpacked from bytes,
 * multiplied by the work's colours as the blend mode asks, faded by facing and packed as ARGB;
 * parts that can still be seen may then get the draw-phase tint and point lights. The lights use
 * m_vWorldPos, so the part's matrix must be calculated first.
 */
#include <cstdint>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/effpartwork.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kRenderOff = 0x01;
constexpr uint32_t kRenderBlendNormal = 0x02;
constexpr uint32_t kRenderAdd = 0x04;
constexpr uint32_t kRenderMultiply = 0x40;
constexpr uint32_t kRenderHaze = 0x2000;
constexpr uint32_t kFacingFade = 0x100000;
constexpr uint32_t kNoDrawPhaseTint = 0x40000000;
constexpr uint16_t kDefNoLights = 0x08;
constexpr uint8_t kShapeModel = EffPartData::kShapeModel;

// A colour channel: products past 255 stay at 255 instead of spilling into
// the next byte; negative and not-a-number values give 0.
uint32_t ChannelByte(float value)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255u : static_cast<uint32_t>(value);
}

uint32_t PackArgb(float a, float r, float g, float b)
{
    return ChannelByte(a) << 24 | ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
}

// 1 when the work faces the camera at least as squarely as the threshold
// asks, falling to 0 as it turns away.
float FacingFade(const CBattleEffect& work, float threshold)
{
    CVector normal;
    CYr6Calc::TransformW(normal, CVector(0.0f, 0.0f, -1.0f), work.m_mRotate);
    const CVector& dir = g_pGlobal->m_Camera.m_vViewDir;
    // The view direction has y and z in the other order. The result is 1 when the work faces
    // straight into the view and -1 when it faces away.
    const float q = -(normal.x * dir.x + normal.y * dir.z + normal.z * dir.y);
    const float k0 = 1.0f - (threshold + 1.0f) * 0.5f;
    const float k1 = 1.0f - (q + 1.0f) * 0.5f;
    // Equals (q - threshold) / (1 - threshold), so it reaches 0 at the threshold. With threshold
    // 0, q 0.1 gives 0.1 and a fade of 0.4, while q 0.25 or more gives 1.
    float f = k0 > 0.0f ? 1.0f - k1 / k0 : 0.0f;
    if (!(f > 0.0f)) {
        f = 0.0f;
    }
    return f < 0.25f ? f * 4.0f : 1.0f;
}

} // namespace

void EffPartWork::CalcColor()
{
    if (m_pWork == nullptr || m_pWork->m_pDef == nullptr || m_pDef == nullptr) {
        return;
    }
    const uint32_t render = m_pDef->m_dwRenderFlags;
    // Returns before any write, so the final colours keep their last values.
    if ((render & kRenderOff) != 0) {
        return;
    }
    uint8_t k[4]; // A, R, G, B
    std::memcpy(k, &m_dwColor2, sizeof(k));
    m_dwFinalColor2 = uint32_t{k[0]} << 24 | uint32_t{k[1]} << 16 | uint32_t{k[2]} << 8 | k[3];
    std::memcpy(k, &m_dwColor, sizeof(k));
    const float* c = m_pWork->m_afColor;
    const float* l = m_pWork->m_afLightColor;
    float r = k[1];
    float g = k[2];
    float b = k[3];
    float a = k[0];
    // With key red 200 and both factors 0.5, additive parts get 50, multiply parts keep 200 and
    // the rest get 100, where the light colour scales only alpha.
    if ((render & kRenderAdd) != 0) {
        r *= c[0] * l[0];
        g *= c[1] * l[1];
        b *= c[2] * l[2];
        a *= c[3] * l[3];
    } else if ((render & kRenderMultiply) == 0) {
        r *= c[0];
        g *= c[1];
        b *= c[2];
        a *= c[3] * l[3];
    }
    if ((m_pDef->m_dwFlags & kFacingFade) != 0) {
        const float f = FacingFade(*m_pWork, m_pDef->m_fFadeThreshold);
        // Additive parts fade by darkening, the others through alpha.
        if ((render & kRenderAdd) != 0) {
            r *= f;
            g *= f;
            b *= f;
        } else {
            a *= f;
        }
    }
    m_dwFinalColor = PackArgb(a, r, g, b);
    if (m_pDef->polyType == kShapeModel) {
        return;
    }
    // Black added or normal blending at alpha 0 shows nothing, so tint and lights are skipped.
    if ((render & kRenderAdd) != 0 ? (m_dwFinalColor & 0xFFFFFF) == 0
                                   : (render & kRenderBlendNormal) != 0 && (m_dwFinalColor >> 24) == 0) {
        return;
    }
    if (g_pGlobal->m_EffectMngr.m_bDrawPhase != 0 && (m_pDef->m_dwFlags & kNoDrawPhaseTint) == 0) {
        // Quarters red and blue and keeps alpha and green: 0xFF80FF80 becomes 0xFF20FF20. The 0x3F
        // masks drop bits shifted in from the neighbouring byte.
        m_dwFinalColor = (m_dwFinalColor & 0xFF00FF00u) | ((m_dwFinalColor >> 2) & 0x003F003Fu);
    }
    if ((render & (kRenderAdd | kRenderHaze | kRenderMultiply)) != 0 ||
        (m_pWork->m_pDef->m_wFlags & kDefNoLights) != 0) {
        return;
    }
    // The battle's own map lights while a battle exists, else the field's.
    const CBattle* battle = EffectBattle();
    const OPSInfo& lights = battle != nullptr ? battle->m_BattleMap.m_OPS : g_pGlobal->m_Map.m_OPS;
    if (lights.m_nLight > 0) {
        CGlobal::CalcPointLight(&lights, m_vWorldPos, nullptr, &m_dwFinalColor, &m_dwFinalColor2);
    }
}
