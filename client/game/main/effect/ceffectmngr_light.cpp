/*
 * Fades the scene's light colour and darkens the background while an effect plays. Both end up in
 * SetSceneLight, which stores a start and a target colour; StepSceneLight then moves between them,
 * or a duration of 0 applies the target at once. Darkening with a mode of 1 or 2 runs on its own
 * level in UpdateBgDarken, while mode 0 uses a plain fade of the colour's fourth component.
 */
#include <algorithm>
#include <cstdint>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_links.h"

namespace {

constexpr uint8_t kDarkHalf = 1;
constexpr uint8_t kDarkMost = 2;
constexpr uint8_t kDarkDone = 255;
constexpr uint8_t kPhaseIdle = 0;
constexpr uint8_t kPhaseDarken = 1;
constexpr uint8_t kPhaseRestore = 2;

float RateOf(uint32_t duration)
{
    // A duration of 0 gives a rate of 1, which UpdateBgDarken treats as a restore to be finished
    // at once.
    return duration != 0 ? 1.0f / static_cast<float>(duration) : 1.0f;
}

} // namespace

EffLightRecord CEffectMngr::GetLightRecord() const
{
    // The pointers lead to the live colour, the battle's if there is one and the map's otherwise,
    // so writing through them changes the scene.
    if (CBattle* battle = EffectBattle(); battle != nullptr) {
        return {&battle->m_vLightColor, &battle->m_nLightChanges};
    }
    return {&g_pGlobal->m_Map.m_vColor, &g_pGlobal->m_Map.m_nColorFrames};
}

void CEffectMngr::SetSceneLight(float r, float g, float b, float a, uint32_t duration)
{
    const EffLightRecord light = GetLightRecord();
    const CVector& now = *light.m_pColor;
    // The start is copied out before anything is written, because now refers to the live colour
    // that the instant case overwrites.
    m_afLightStart[0] = now.x;
    m_afLightStart[1] = now.y;
    m_afLightStart[2] = now.z;
    m_afLightStart[3] = now.w;
    m_afLightTarget[0] = r;
    m_afLightTarget[1] = g;
    m_afLightTarget[2] = b;
    m_afLightTarget[3] = a;
    m_dwLightStart = g_pGlobal->m_Clock.m_dwTime;
    m_dwLightDuration = duration;
    if (duration == 0) {
        *light.m_pColor = CVector(r, g, b, a);
        *light.m_pChanges = 0;
        ApplyLightToPlacements(m_afLightTarget);
    }
}

void CEffectMngr::StepSceneLight()
{
    // A duration of 0 means that no fade is running.
    if (m_dwLightDuration == 0) {
        return;
    }
    // A clock behind the start (a reset) counts as the start.
    const int64_t since =
        static_cast<int64_t>(g_pGlobal->m_Clock.m_dwTime) - static_cast<int64_t>(m_dwLightStart);
    // With a start of 1000, a duration of 500 and a clock of 1250, t is 0.5 and each component
    // stands halfway.
    const float t =
        std::max(static_cast<float>(since) / static_cast<float>(m_dwLightDuration), 0.0f);
    float colour[4];
    for (int i = 0; i < 4; ++i) {
        // At the end the target is taken as it is, so no rounding is left in the final colour.
        colour[i] = t >= 1.0f ? m_afLightTarget[i]
                              : m_afLightStart[i] + (m_afLightTarget[i] - m_afLightStart[i]) * t;
    }
    if (t >= 1.0f) {
        m_dwLightDuration = 0;
    }
    *GetLightRecord().m_pColor = CVector(colour[0], colour[1], colour[2], colour[3]);
    ApplyLightToPlacements(colour);
}

void CEffectMngr::BeginBgDarken(int32_t mode, uint32_t duration)
{
    if (mode == 0) {
        const CVector now = *GetLightRecord().m_pColor;
        SetSceneLight(now.x, now.y, now.z, 0.0f, duration);
        // The placements disappear at once, while the light takes the whole duration.
        ShowEPS(0);
        return;
    }
    m_nDarkMode = static_cast<uint8_t>(mode);
    m_nDarkPhase = kPhaseDarken;
    // The rate is for a full drop from 1 to 0. With a duration of 1000 and steps of 100 the level
    // falls by 0.1, so mode 1 stops at 0.5 after 500.
    m_fDarkRate = RateOf(duration);
}

void CEffectMngr::EndBgDarken(uint32_t duration)
{
    m_nDarkPhase = kPhaseRestore;
    if (m_nDarkMode != 0) {
        m_fDarkRate = RateOf(duration);
        // A step of 0 moves nothing by itself, but it completes the restore at once if the rate is
        // 1.
        UpdateBgDarken(0.0f);
        return;
    }
    const CVector now = *GetLightRecord().m_pColor;
    SetSceneLight(now.x, now.y, now.z, 1.0f, duration);
    ShowEPS(1);
}

void CEffectMngr::UpdateBgDarken(float step)
{
    if (m_nDarkMode != kDarkHalf && m_nDarkMode != kDarkMost) {
        return;
    }
    m_fDarkElapsed += step;
    if (m_nDarkPhase == kPhaseDarken) {
        const float target = m_nDarkMode == kDarkHalf ? 0.5f : 0.6f;
        m_fDarkLevel -= step * m_fDarkRate;
        if (m_fDarkLevel <= target) {
            m_fDarkLevel = target;
            m_nDarkPhase = kPhaseIdle;
        }
    } else if (m_nDarkPhase == kPhaseRestore) {
        m_fDarkLevel += step * m_fDarkRate;
        if (m_fDarkLevel >= 1.0f || m_fDarkRate == 1.0f) {
            m_fDarkLevel = 1.0f;
            m_nDarkPhase = kPhaseIdle;
            // This value fails the check at the top, so later updates leave the scene light alone.
            m_nDarkMode = kDarkDone;
        }
    }
    CBattle* battle = EffectBattle();
    const CVector base = battle != nullptr ? battle->m_vBaseLight : CVector(1.0f, 1.0f, 1.0f, 1.0f);
    // The level scales the base light and not the current colour, so repeated updates do not
    // darken it further. The duration of 0 also ends any fade in progress.
    SetSceneLight(base.x * m_fDarkLevel, base.y * m_fDarkLevel, base.z * m_fDarkLevel, 1.0f, 0);
}

void CEffectMngr::ResetDarken()
{
    m_nDarkMode = 0;
    m_nDarkPhase = kPhaseIdle;
    m_fDarkRate = 0.0f;
    m_fDarkElapsed = 0.0f;
    m_fDarkLevel = 1.0f;
    const CVector now = *GetLightRecord().m_pColor;
    m_afLightStart[0] = now.x;
    m_afLightStart[1] = now.y;
    m_afLightStart[2] = now.z;
    m_afLightStart[3] = now.w;
}
