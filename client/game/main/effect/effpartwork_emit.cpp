/*
 * Decides which emitter entries of a running part fire and starts what they emit. RunEmitters
 * pairs the definition's entries with this part's own counters and timers, applies limit and
 * trigger, and hands the items of a burst to Emit one by one. Kind 0 becomes a new track of the
 * same work through EmitPart; other kinds become a sub-effect in an empty child slot through
 * EmitWork. Both read the entry's placement to choose position and target, but with different case
 * tables.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/effpart_math.h"
#include "game/main/effect/effpartwork.h"
#include "system/cyr6calc.h"

// The emitters of a running part: child parts of a track and child works of
// a sub-effect.

namespace {

constexpr uint8_t kEndless = 255;
constexpr uint8_t kPerTarget = 254;
constexpr uint8_t kTriggerTimed = 0;
constexpr uint8_t kTriggerBounce = 1;
constexpr uint8_t kTriggerEndOfLife = 2;
constexpr uint8_t kCurrentTarget = 255;

const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kUnit(1.0f, 1.0f, 1.0f, 0.0f);

// The actor of number `id` when the battle holds it, else null.
BtChrWork* ValidActor(uint8_t id)
{
    CBattle* battle = EffectBattle();
    if (battle == nullptr || !battle->__BT_CHR_NO_OK_AL(id) ||
        battle->m_aChrWork[id].IsEmptySlot()) {
        return nullptr;
    }
    return &battle->m_aChrWork[id];
}

CVector BodyPosition(const BtChrWork* actor)
{
    return actor->m_pBody != nullptr ? actor->m_pBody->m_vPos : kZero;
}

} // namespace

void EffPartWork::RunEmitters(float dt, bool bounced)
{
    if (m_bEnding != 0) {
        m_bEmitting = 0;
        return;
    }
    const EffPartData& def = *m_pDef;
    bool emitting = false;
    for (int k = 0; k < def.m_nEmitters && k < EffPartData::kMaxEmitters; ++k) {
        const EffEmitter& entry = def.m_aEmitter[k];
        EffEmitterState& state = m_aEmitter[k];
        state.m_fTimer += dt;
        uint8_t limit = entry.m_nLimit;
        // A timed per-target entry gets one burst for each target: with 3 targets, counts 0, 1 and
        // 2 pass and 3 stops. Without a source the limit is 0 and a fresh entry cannot fire.
        if (limit == kPerTarget) {
            limit = m_pWork->m_pSource != nullptr ? m_pWork->m_nTargetCount : 0;
        }
        // A spent entry leaves before the last line of the loop, so it no longer keeps m_bEmitting
        // set. A count of 255 skips the comparison, which lets an endless entry go on.
        if (state.m_nEmitted != kEndless && state.m_nEmitted >= limit) {
            continue;
        }
        bool emit = false;
        if (entry.m_nTrigger == kTriggerEndOfLife) {
            if (m_fLife >= 1.0f) {
                // Raising the count to the limit makes this burst the last: with limit 3 the items
                // get n = 3 and the count ends at 4.
                state.m_nEmitted = limit;
                emit = true;
            }
        } else if (entry.m_nTrigger == kTriggerBounce) {
            // A bounce on the step where life runs out still emits; the raised count then stops a
            // limited entry.
            if (m_fLife >= 1.0f) {
                state.m_nEmitted = limit;
            }
            emit = bounced;
        } else if (entry.m_nTrigger == kTriggerTimed && entry.m_fFirstTime <= m_fTotalTime) {
            if (state.m_bStarted == 0) {
                emit = true;
                state.m_bStarted = 1;
                state.m_fTimer = 0.0f;
            } else {
                // The random share is drawn again on each step. With interval 10, no range and
                // steps of 4, the timer reads 4, 8, 12 and fires at 12; the reset drops the
                // surplus 2.
                const float i = entry.m_fInterval + RandUnit() * entry.m_fIntervalRange;
                if (state.m_fTimer >= i) {
                    emit = true;
                    state.m_fTimer = 0.0f;
                }
            }
        }
        if (emit) {
            // Items of a burst share n and differ in w: a second burst of 3 has n = 1 and w = 0,
            // 1, 2, so w + n gives 1, 2, 3.
            const uint8_t n = state.m_nEmitted;
            for (int w = 0; w < entry.m_nCount; ++w) {
                Emit(entry, static_cast<uint8_t>(w), n);
            }
            ++state.m_nEmitted;
        }
        emitting = emitting || entry.m_nLimit != kEndless || IsActive();
    }
    m_bEmitting = emitting ? 1 : 0;
}

void EffPartWork::Emit(const EffEmitter& entry, uint8_t w, uint8_t n)
{
    if (entry.m_nKind == 0) {
        EmitPart(entry, w, n);
    } else {
        EmitWork(entry, w, n);
    }
}

void EffPartWork::EmitPart(const EffEmitter& entry, uint8_t w, uint8_t n)
{
    CBattleEffect& work = *m_pWork;
    CVector v = kZero;
    BtChrWork* target = work.m_pAttached;
    uint8_t flags = 0;
    switch (entry.m_nPlacement) {
    case 1:
        break;
    case 2:
    case 3:
    case 5:
        // Cleared first, so that a missing source or an invalid actor leaves target null and v
        // zero; the track is started all the same.
        target = nullptr;
        if (work.m_pSource != nullptr) {
            flags = kWorldSpace;
            target = ValidActor(work.GetTarget(entry.m_nPlacement == 5 ? kCurrentTarget : n));
            if (target != nullptr) {
                v = entry.m_nPlacement == 3 ? BodyPosition(target)
                                            : CBattleEffect::GetActorCentre(target);
            }
        }
        break;
    case 7:
        v = WorldTranslation();
        break;
    default:
        v = m_vPos;
        break;
    }
    if ((m_nFlags & kWorldSpace) != 0) {
        flags |= kWorldSpace;
    }
    work.StartTrack(work.m_pSource, v, this, entry.m_nTarget, static_cast<uint8_t>(w + n), target,
                    nullptr, flags);
}

void EffPartWork::EmitWork(const EffEmitter& entry, uint8_t w, uint8_t n)
{
    CBattleEffect& work = *m_pWork;
    EffData* sub = work.m_pDef != nullptr && entry.m_nTarget < EffData::kSubEffects
                       ? work.m_pDef->m_apSub[entry.m_nTarget]
                       : nullptr;
    if (sub == nullptr) {
        return;
    }
    CBattleEffect** slot = FindEmptyChildEffectWork(&work);
    if (slot == nullptr) {
        return;
    }
    BtChrWork* attached = work.m_pAttached;
    CVector offset;
    void* user = nullptr;
    const CVector* rotation = &kZero;
    const CVector* scale = &kUnit;
    CVector aimed = kZero;
    uint16_t flags = 0;
    int32_t track = w + n;
    const uint8_t placement = entry.m_nPlacement;
    if (placement == 0 || placement == 4) {
        // Turns the part's local position by the work's rotation, then moves it by the work's
        // position. Placement 4 needs the result below, to aim from it.
        CYr6Calc::TransformW(offset, m_vPos, work.m_mRotate);
        offset += work.m_vPos;
    }
    switch (placement) {
    case 0:
        rotation = nullptr;
        scale = nullptr;
        break;
    case 2:
    case 3:
    case 5:
        attached = work.m_pSource != nullptr
                       ? ValidActor(work.GetTarget(placement == 5 ? kCurrentTarget : n))
                       : nullptr;
        // Unlike EmitPart, a placement on an actor emits nothing when there is no valid actor.
        if (attached == nullptr) {
            return;
        }
        offset = placement == 3 ? GetActorGroundOffset(attached) : GetActorOffset(attached);
        user = work.m_pAttached;
        flags = 1;
        break;
    case 4:
        attached = work.m_pAttached != nullptr ? ValidActor(work.GetTarget(n)) : nullptr;
        if (attached == nullptr) {
            return;
        }
        user = work.m_pAttached;
        aimed = CVector(CYr6Calc::AngleDegTo(offset, CBattleEffect::GetActorCentre(attached)), 0.0f,
                        0.0f, 0.0f);
        rotation = &aimed;
        break;
    case 6:
        offset = WorldTranslation();
        break;
    default:
        // Placements not listed start at the work's own position, on track 0 whatever w and n are.
        offset = work.m_vPos;
        track = 0;
        break;
    }
    g_pGlobal->m_EffectMngr.PutEffect0(slot, work.m_pSource, attached, &offset, user, nullptr,
                                       rotation, scale, nullptr, sub, &work, track, flags, 0, 0.0f,
                                       0);
}
