/*
 * Hands out effect works from the manager's pool, steps them, submits them for drawing and takes
 * them back. A put request checks that its definition is loaded and its part can start, then takes
 * the first work whose flags are 0 and lets that work set itself up. Calc builds the visibility
 * box before it visits the works, since InBox reads it for those not forced to run. Callers hold
 * works through handles, which KillEffect and EndEffect set to null.
 */
#include <algorithm>
#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/clocus2.h"
#include "game/main/effect/effect_links.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kBattleViewMode = 0x40000;
constexpr uint8_t kCalcEveryWork = 0x01;
constexpr uint8_t kCalcNoWork = 4;
constexpr int kSphereLimit = 16;
constexpr uint16_t kRadiusAlways = 255;

bool Ready(const EffData* def)
{
    return (def->m_wState & (EffData::kLoaded | EffData::kSubPending)) == EffData::kLoaded;
}

} // namespace

void ShowEffectWork(CBattleEffect** handle)
{
    if (handle != nullptr && *handle != nullptr) {
        (*handle)->m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kHidden);
    }
}

void HideEffectWork(CBattleEffect** handle)
{
    if (handle != nullptr && *handle != nullptr) {
        (*handle)->m_wFlags |= CBattleEffect::kHidden;
    }
}

// With noWait 1 an unready definition is refused at once instead of blocking. Otherwise the cache
// index is taken before the wait and the slot is read again after it, so the answer rests on the
// entry the cache holds then; a definition outside the cache is tested through its own pointer.
bool CEffectMngr::WaitUntilReady(EffData* def, int32_t noWait)
{
    if (Ready(def)) {
        return true;
    }
    if (noWait == 1) {
        return false;
    }
    const int index = CacheIndexOf(def);
    BlockWhileASyncLoading(def);
    const EffData* current = index >= 0 ? m_apCache[index] : def;
    return current != nullptr && Ready(current);
}

// Flags of 0 mark a free work. The play count and the caller's handle change only when one is
// found; with a full pool both keep their old values.
CBattleEffect* CEffectMngr::TakeFreeWork(EffData* def, CBattleEffect** handle)
{
    for (CBattleEffect& work : m_aWork) {
        if (work.m_wFlags == 0) {
            work.Reset();
            ++def->m_wPlayCount;
            if (handle != nullptr) {
                *handle = &work;
            }
            return &work;
        }
    }
    return nullptr;
}

CBattleEffect* CEffectMngr::PutEffect0(CBattleEffect** handle, BtChrWork* source,
                                       BtChrWork* attached, const CVector* offset, void* user,
                                       const CVector* offset2, const CVector* rotation,
                                       const CVector* scale, CModelNode* node, EffData* def,
                                       CBattleEffect* parent, int32_t track, uint16_t flags,
                                       int32_t persistent, float ground, int32_t noWait)
{
    if (def == nullptr || def->m_wState == EffData::kFailed || !WaitUntilReady(def, noWait)) {
        return nullptr;
    }
    // The track is range-checked before it indexes m_apPart. Every refusal comes before
    // TakeFreeWork, so a rejected request uses up no work and no play count.
    if (track < 0 || track >= EffData::kTracks || def->m_apPart[track] == nullptr ||
        !def->m_apPart[track]->IsStartable()) {
        return nullptr;
    }
    CBattleEffect* work = TakeFreeWork(def, handle);
    if (work == nullptr) {
        DebugPrint("----!ERR!---- EffectWork tarin.\n");
        return nullptr;
    }
    return work->SetEffect(handle, source, attached, offset, user, offset2, rotation, scale, node,
                           def, parent, track, flags, persistent, ground);
}

CBattleEffect* CEffectMngr::PutEffect3(CBattleEffect** handle, ChrWork* owner,
                                       const CVector* offset, ChrWork* target,
                                       const CVector* offset2, const CVector& rotation,
                                       const CVector& scale, CModelNode* node, EffData* def,
                                       CBattleEffect* parent, int32_t track, uint16_t flags,
                                       int32_t persistent, int32_t noWait)
{
    if (def == nullptr || def->m_wState == EffData::kFailed || !WaitUntilReady(def, noWait)) {
        return nullptr;
    }
    if (def->m_apPart[0] == nullptr || !def->m_apPart[0]->IsStartable()) {
        return nullptr;
    }
    CBattleEffect* work = TakeFreeWork(def, handle);
    if (work == nullptr) {
        PostEffectMessage("エフェクトワーク足りん\n");
        return nullptr;
    }
    return work->SetEffectField(handle, owner, offset, target, offset2, rotation, scale, node, def,
                                parent, track, flags, persistent);
}

void CEffectMngr::KillEffect(CBattleEffect** handle)
{
    if (handle != nullptr && *handle != nullptr) {
        CBattleEffect* work = *handle;
        work->Release();
        *handle = nullptr;
    }
}

void CEffectMngr::EndEffect(CBattleEffect** handle)
{
    if (handle != nullptr && *handle != nullptr) {
        CBattleEffect* work = *handle;
        work->End();
        *handle = nullptr;
    }
}

// A null def matches no work. A nonzero `end` calls End on each running work of the definition, 0
// calls Release.
void CEffectMngr::EndEffectsOfDef(const EffData* def, int32_t end)
{
    for (CBattleEffect& work : m_aWork) {
        if (def == nullptr || work.m_pDef != def || work.m_wFlags == 0) {
            continue;
        }
        if (end != 0) {
            work.End();
        } else {
            work.Release();
        }
    }
}

int32_t CEffectMngr::IsDefPlaying(const EffData* def) const
{
    for (const CBattleEffect& work : m_aWork) {
        if (def != nullptr && work.m_pDef == def && work.m_wFlags != 0) {
            return 1;
        }
    }
    return 0;
}

void CEffectMngr::StopWorksOfDef(const EffData* def)
{
    for (CBattleEffect& work : m_aWork) {
        if (work.m_wFlags != 0 && work.m_pDef == def) {
            // The persistent bit is cleared before Release here and in KillWorks, whereas
            // KillEffect releases the work with the bit as it stands.
            work.m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kPersistent);
            work.Release();
        }
    }
}

void CEffectMngr::KillAllWorks()
{
    for (CBattleEffect& work : m_aWork) {
        if (work.m_wFlags != 0) {
            work.Release();
        }
        work.Reset();
    }
    // The script handles would otherwise keep pointing at works that can now be handed out again.
    for (CBattleEffect*& handle : m_apScriptWork) {
        handle = nullptr;
    }
}

void CEffectMngr::KillWorks(int32_t all)
{
    for (CBattleEffect& work : m_aWork) {
        if (work.m_wFlags == 0 || (all == 0 && work.m_nPlacement != 0)) {
            continue;
        }
        work.m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kPersistent);
        work.Release();
    }
}

// Fills m_afBox with the minimum x, minimum second axis, maximum x and maximum second axis around
// the look-at point. The half-width r shrinks as the eye gets higher and is held between 8 and 18
// (battle: 15) times the scale. Field example with scale 1, eye offset (0, 8, 6) and m_fDistance
// 10: h is 64, l is 100, so r = sqrt(10 * 64 * 10) / 6 = 13.3.
void CEffectMngr::CalcBox(bool battleView)
{
    const CCamera& camera = g_pGlobal->m_Camera;
    const CVector& at = camera.m_vLookAt;
    const float dx = camera.m_vEye.x - at.x;
    const float dy = camera.m_vEye.y - at.y;
    const float dz = camera.m_vEye.z - at.z;
    const float s = m_fVisibilityScale;
    // Battle: x and z are horizontal, y the height; field: x and y, z.
    const float second = battleView ? dz : dy;
    const float height = battleView ? dy : dz;
    const float lower = 8.0f * s;
    const float upper = (battleView ? 15.0f : 18.0f) * s;
    const float h = dx * dx + second * second;
    const float l = h + height * height;
    float r = upper;
    // At height 0 the division is skipped and the upper limit stands. A negative height gives a
    // negative r, which the clamp raises to `lower`.
    if (height != 0.0f) {
        r = std::sqrt(std::sqrt(l) * h * camera.m_fDistance) * (battleView ? s * 0.76f : s) /
            height;
        // NaN compares false with both limits and would pass through the clamp, so it is caught
        // first.
        r = std::isnan(r) ? upper : std::clamp(r, lower, upper);
    }
    const float atSecond = battleView ? at.z : at.y;
    const float margin = battleView ? 0.0f : 8.0f;
    m_afBox[0] = at.x - r;
    m_afBox[1] = atSecond - r;
    m_afBox[2] = at.x + r;
    m_afBox[3] = atSecond + r;
    // In the field the side facing the eye moves out by 8 more, whatever the scale. In the example
    // above dy is 8, so the maximum of the second axis goes from at.y + 13.3 to at.y + 21.3.
    if (dx < -0.1f) {
        m_afBox[0] -= margin;
    } else if (dx > 0.1f) {
        m_afBox[2] += margin;
    }
    if (second < -0.1f) {
        m_afBox[1] -= margin;
    } else if (second > 0.1f) {
        m_afBox[3] += margin;
    }
}

// The work needs a definition, which Calc checks first. The box grows by the radius on each side:
// with a minimum x of -13.3 and a radius of 3, x must be above -16.3.
bool CEffectMngr::InBox(const CBattleEffect& work) const
{
    const EffData* def = work.m_pDef;
    if ((def->m_wFlags & EffData::kAlwaysCalc) != 0 || def->m_wRadius == kRadiusAlways) {
        return true;
    }
    const float radius = def->m_wRadius;
    return work.m_vPos.x > m_afBox[0] - radius && work.m_vPos.x < m_afBox[2] + radius &&
           work.m_vPos.z > m_afBox[1] - radius && work.m_vPos.z < m_afBox[3] + radius;
}

void CEffectMngr::Calc(float dt, int32_t calcAll)
{
    const bool battleView =
        EffectBattle() != nullptr && g_pGlobal->m_SaveData.TestMode(kBattleViewMode) != 0;
    AsyncRead(0);
    StepSceneLight();
    CalcBox(battleView);
    m_dwPartsUpdated = 0;
    m_dwWorkSteps = 0;
    ShowPlacementWorks();
    const uint8_t setting = g_pGlobal->m_Debug.m_nEffectSetting;
    for (CBattleEffect& work : m_aWork) {
        if (work.m_pDef == nullptr || !Ready(work.m_pDef)) {
            continue;
        }
        // Later tests override earlier ones: placement 1 goes back to the box test even in battle
        // view, placement 2 is forced to run, and setting bit 0x01 forces both. A setting of
        // exactly 4 stops every work, but 5 has bit 0x01 and runs each ready one.
        int32_t calculate = battleView ? 1 : calcAll;
        if (work.m_nPlacement == 1) {
            calculate = 0;
        } else if (work.m_nPlacement == 2) {
            calculate = 1;
        }
        if ((setting & kCalcEveryWork) != 0) {
            calculate = 1;
        }
        bool ran = false;
        if (setting != kCalcNoWork && (calculate == 1 || InBox(work))) {
            work.Calc(dt);
            ran = true;
        }
        work.m_bCalculated = ran ? 1 : 0;
    }
    CLocus2::UpdateAll(dt);
    m_dwPeakParts = std::max(m_dwPeakParts, m_dwPartsUpdated);
    m_dwPartsLastFrame = m_dwPartsUpdated;
}

void CEffectMngr::UpdateAllWorks()
{
    for (CBattleEffect& work : m_aWork) {
        if (work.m_pDef != nullptr && (work.m_pDef->m_wFlags & 0x40) != 0 &&
            (work.m_wFlags & CBattleEffect::kHidden) == 0 &&
            (work.m_pOwner != nullptr || work.m_pAttached != nullptr)) {
            work.TakeActorColor();
        }
    }
}

void CEffectMngr::Draw(int32_t pause)
{
    m_dwPartsDrawn = 0;
    m_bHazeDrawn = 0;
    if (m_bEffectsOff != 0) {
        return;
    }
    for (CBattleEffect& work : m_aWork) {
        // Only the low byte of `pause` counts: 0x100 draws as if not paused, while 1 lets through
        // only definitions with kPauseDraw.
        if ((work.m_wFlags & CBattleEffect::kWaitParts) == 0 || work.m_pDef == nullptr ||
            ((pause & 0xFF) != 0 && (work.m_pDef->m_wFlags & EffData::kPauseDraw) == 0)) {
            continue;
        }
        work.SubmitParts();
        // The count goes back to 0 after each submitted work, so the limit holds per work: 16
        // spheres pass, 17 mark the work and post the message.
        if (m_dwSphereCount > static_cast<uint32_t>(kSphereLimit)) {
            work.m_nDebug |= 0x02;
            PostEffectMessage("%s : 球体だしすぎ\n", work.m_pDef->m_szPath);
        }
        m_dwSphereCount = 0;
    }
}

int32_t CEffectMngr::SetDrawPhaseFlag(int32_t flag, int32_t unused)
{
    (void)unused;
    // Any nonzero flag is stored as 1, but the caller gets its own value back: 5 stores 1 and
    // returns 5.
    m_bDrawPhase = flag != 0 ? 1 : 0;
    return flag;
}
