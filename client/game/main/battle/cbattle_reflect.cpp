// Two reactions that interrupt a turn: a target that reflected an action
// throws it back at the units that used it, and a unit knocked out while
// wearing the revive accessory uses it up and stands again. Both run as
// algo 16.
#include <algorithm>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/field/ccamera.h"
#include "game/main/item/citemproc.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

using namespace battle_act;

namespace {

constexpr uint16_t kAlgoIdle = 0;
constexpr uint16_t kAlgoReflect = 16;
constexpr int kUnits = 16;
constexpr float kReflectGapMs = 600.0f;
constexpr int32_t kThrowGapMs = 200;
constexpr uint32_t kHeadMoveMs = 500;
constexpr uint32_t kReviveWaitMs = 500;
constexpr int kThrowEffect = 10;
constexpr int kReviveSound = 211;
constexpr uint32_t kBattleFlagReflecting = 0x2000;
constexpr uint8_t kTickUses = 2;

} // namespace

// Called again each frame until it returns 0. m_nStepCounter walks the acting unit's targets:
// those that reflect nothing are passed within one call, while one that does is switched to algo
// 16, starts the gap timer and ends the call with 1. Once the list is done, the result stays 1
// until no unit is left in algo 16.
int32_t CBattle::StepReflect(BtChrWork* acting)
{
    CCamera* camera = m_pCamera;
    if (m_nStepCounter == 0 && camera != nullptr) {
        camera->LookingTgt_Clear();
    }
    m_fStepTimer -= m_fFrameTime;
    const int count = std::min<int>(acting->m_nTargetCount, 16);
    // The counter survives between calls, so a finished list skips this loop and goes straight to
    // the wait below. The timer is tested before each target, and the first reflector therefore
    // also waits for time left in m_fStepTimer.
    while (m_nStepCounter >= 0 && m_nStepCounter < count) {
        if (m_fStepTimer > 0.0f) {
            return 1;
        }
        const int index = m_nStepCounter;
        const uint16_t t = acting->m_awTarget[index];
        if (t >= kActors || m_aChrWork[t].IsEmptySlot()) {
            ++m_nStepCounter;
            continue;
        }
        BtChrWork* target = &m_aChrWork[t];
        // A reference into the per-unit table, so every ++ below changes the count that
        // AlgoReflect later reads. It starts from 0 to drop what an earlier action left there.
        uint8_t& sources = m_abReflectSources[t];
        sources = 0;
        // A chain craft tests each member on its own, so one target can throw back at several
        // units. The member borrows the acting unit's m_wActId for the tests and gets its own back
        // before the next one; an early exit between the two would leave it with the wrong action.
        // Either kind of reflection is recorded as kReflectPhysical, which AlgoReflect plays just
        // like kReflectArts.
        if (acting->m_wActKind == kActChainCraft) {
            for (int m = 0; m < std::min<int>(m_wChainMembers, kChainMembers); ++m) {
                const uint16_t n = m_awChainMember[m];
                if (n >= kActors || sources >= 16) {
                    continue;
                }
                BtChrWork* member = &m_aChrWork[n];
                const uint16_t own = member->m_wActId;
                member->m_wActId = acting->m_wActId;
                if ((WillReflectPhysical(member, target) || WillReflectArts(member, target)) &&
                    !GetHitResult(member, target)) {
                    target->m_awReflectSource[sources++] = n;
                    target->m_wReflectAct = kReflectPhysical;
                }
                member->m_wActId = own;
            }
        } else if (acting->m_wActKind != kActTeamRush) {
            if (WillReflectPhysical(acting, target) && !GetHitResult(acting, target)) {
                target->m_awReflectSource[sources++] = acting->m_wNo;
                target->m_wReflectAct = kReflectPhysical;
            } else if (WillReflectArts(acting, target) && !GetHitResult(acting, target)) {
                CountDownConditions(target, 0, kTickUses, kCondArtsReflect);
                target->m_awReflectSource[sources++] = acting->m_wNo;
                target->m_wReflectAct = kReflectArts;
            }
        }
        if (sources == 0) {
            ++m_nStepCounter;
            continue;
        }
        // Saved before SetAlgo moves the target to algo 16; the last step of AlgoReflect needs it
        // to hand the unit back to what it was doing.
        target->m_wReturnAlgo = target->m_wAlgo;
        SetAlgo(kAlgoReflect, target);
        AlgoReflect(target);
        // With frames of 16 ms the next target is looked at on the 38th call after this one, as 37
        // x 16 = 592 still leaves 8 ms.
        m_fStepTimer = kReflectGapMs;
        acting->m_byReflected = 1;
        DebugPrint("防御クオーツ効果発生 反射 chr %d ﾀｹﾞﾄ %d\n", acting->m_wNo, t);
        if (camera != nullptr) {
            // m_nPrevReflect is a place in the acting unit's target list, not a unit number, so it
            // goes through m_awTarget before the camera drops the previous reflector.
            if (m_nPrevReflect >= 0 && m_nPrevReflect < 16) {
                camera->LookingTgt_Remove(acting->m_awTarget[m_nPrevReflect]);
            }
            camera->LookingTgt_Add(t, "", 0.0f);
            camera->LookingTgt_MoveTo(400, 20.0f, 30.0f);
        }
        m_nPrevReflect = static_cast<int16_t>(index);
        ++m_nStepCounter;
        return 1;
    }
    // A revive runs as algo 16 as well, so a unit that is just standing up holds the action back
    // in the same way.
    for (int n = 0; n < kUnits; ++n) {
        if (!m_aChrWork[n].IsEmptySlot() && m_aChrWork[n].m_wAlgo == kAlgoReflect) {
            return 1;
        }
    }
    return 0;
}

// Runs one step of m_wAlgoStep per call. Step 0 starts the effect and step 1 waits for its end; a
// reflection then throws at its sources in step 2 and resumes the unit in step 3, while a revive
// heals in step 1 and goes idle from step 2. Any other m_wReflectAct sends the unit to idle at
// once.
void CBattle::AlgoReflect(BtChrWork* actor)
{
    const uint16_t act = actor->m_wReflectAct;
    if (act != kReflectPhysical && act != kReflectArts && act != kReviveItem) {
        SetAlgo(kAlgoIdle, actor);
        return;
    }
    CEffectMngr* effects = m_pGlobal != nullptr ? &m_pGlobal->m_EffectMngr : nullptr;
    EffData*& def = m_apReflectDef[actor->m_wNo];
    const auto effectDone = [&] {
        return actor->m_pOwnEffect == nullptr || actor->m_pOwnEffect->m_wFlags == 0;
    };
    // The effect is killed before its definition is released, because it was put from that
    // definition. The slot is cleared even without an effect manager, so step 0 never meets a
    // stale pointer.
    const auto endEffect = [&] {
        if (effects != nullptr) {
            effects->KillEffect(&actor->m_pOwnEffect);
            if (def != nullptr) {
                effects->ReleaseEffect(&def, 0, 0);
            }
        }
        def = nullptr;
    };
    const bool revive = act == kReviveItem;

    switch (actor->m_wAlgoStep) {
    case 0: {
        if (m_pCamera != nullptr && actor->m_pBody != nullptr) {
            m_pCamera->SetEyeMode(CCamera::kEyeOrbit); // the look-at moves, the eye follows
            const CVector head = PosOf(actor) + CVector(0.0f, actor->m_pBody->m_fHeadHeight, 0.0f);
            // The camera takes the height as its third value: a unit at (3, 0, 5) with a head
            // height of 2 gives the head (3, 2, 5), passed as (3, 5, 2).
            m_pCamera->MoveTarget(CVector(head.x, head.z, head.y), kHeadMoveMs, 0, 0);
        }
        if (effects != nullptr) {
            // The reflector's own slot: a definition still held from an
            // earlier reflection is let go before the new one loads.
            if (def != nullptr) {
                effects->ReleaseEffect(&def, 0, 0);
            }
            effects->LoadFromEffectDir(&def, revive ? "eff/sysrecov.eff" : "eff/sysmirr.eff", 0, 0,
                                       1);
            // If the load gives no definition, no effect is put; with m_pOwnEffect null, step 1
            // then goes on without waiting.
            if (def != nullptr) {
                const CVector one(1.0f, 1.0f, 1.0f);
                effects->PutEffect0(&actor->m_pOwnEffect, actor, actor, nullptr, nullptr, nullptr,
                                    nullptr, &one, nullptr, def, nullptr, 0, 0, 0, 0.0f, 0);
            }
        }
        if (revive) {
            ScriptSound::Current().SoundEffectPlay(kReviveSound, 1, 0, 100, 0, 35, 0);
        }
        actor->m_wAlgoStep = 1;
        break;
    }
    case 1:
        if (!effectDone()) {
            break;
        }
        endEffect();
        if (revive) {
            ClearConditions(actor);
            EndChrEffect(actor, 0, 255);
            // The maximum is the one TryAutoRevive had worked out again after taking the accessory
            // off.
            AddHP(actor, actor->m_Status.m_dwMaxHP, false);
            ActWaitInit(actor, kReviveWaitMs);
            actor->m_wAlgoStep = 2;
            break;
        }
        if (m_pCamera != nullptr && m_abReflectSources[actor->m_wNo] > 0) {
            m_pCamera->LookingTgt_Add(actor->m_awReflectSource[0], "", 0.0f);
        }
        m_anBattleWord[kWordReflecting] = 1;
        m_dwFlags |= kBattleFlagReflecting;
        // A timer of 0 makes the first throw come on the first call of step 2.
        m_nThrowTimer = 0;
        m_nThrowIndex = 0;
        actor->m_wAlgoStep = 2;
        break;
    case 2:
        if (revive) {
            if (ActWait(actor) != 0) {
                SetAlgo(kAlgoIdle, actor);
            }
            break;
        }
        // The frame time loses its fraction here: at 16.7 ms each call takes off 16, so 200 ms
        // last 13 calls.
        m_nThrowTimer -= static_cast<int32_t>(m_fFrameTime);
        if (m_nThrowTimer > 0) {
            break;
        }
        m_nThrowTimer = kThrowGapMs;
        if (m_nThrowIndex < m_abReflectSources[actor->m_wNo] && m_nThrowIndex < 16) {
            const uint16_t n = actor->m_awReflectSource[m_nThrowIndex];
            if (n < kActors && !m_aChrWork[n].IsEmptySlot()) {
                BtChrWork* source = &m_aChrWork[n];
                if (actor->m_pBody != nullptr) {
                    SetActionState(actor, PosOf(actor).x, PosOf(actor).z, 1);
                }
                PlaySystemEffect(kThrowEffect, source, &actor->m_pOwnEffect, 0, 1.0f, nullptr);
                // The source is both user and target, so its own action lands on itself; the
                // reflector appears only in the hit reaction.
                ApplyActionEffects(source, source);
                HitReaction(source, actor, 0, 0, 0, 1, 50);
            }
        }
        // Counted even when the source's slot is empty, so a unit that is gone uses up its turn
        // and cannot stall the step.
        ++m_nThrowIndex;
        if (m_nThrowIndex >= m_abReflectSources[actor->m_wNo]) {
            actor->m_wAlgoStep = 3;
        }
        break;
    case 3:
        if (!effectDone()) {
            break;
        }
        if (effects != nullptr) {
            effects->KillEffect(&actor->m_pOwnEffect);
        }
        m_anBattleWord[kWordReflecting] = 0;
        // ResumeAfterHit comes after the saved algo is back in m_wPrevAlgo. The source count is
        // cleared last, since step 2 needed it for its end.
        actor->m_wPrevAlgo = actor->m_wReturnAlgo;
        ResumeAfterHit(actor);
        m_abReflectSources[actor->m_wNo] = 0;
        break;
    default:
        break;
    }
}

// Returns 1 when the accessory was used and the revive has started, and 0 when the unit has
// vanished or wears none. kReviveItem serves both as the item looked for and as the m_wReflectAct
// value that picks the revive path.
int32_t CBattle::TryAutoRevive(BtChrWork* actor)
{
    if ((actor->Conditions() & kCondVanish) != 0) {
        return 0;
    }
    int slot = -1;
    if (!HasEquipItem(actor->m_wNo, kReviveItem, &slot) || slot < 0 ||
        slot >= CSSaveData::kEquipSlots) {
        return 0;
    }
    actor->m_awEquip[slot] = 0;
    if (m_pSaveData != nullptr && (actor->m_wFlags & kSidePartyBit) != 0 &&
        actor->m_wChrNo < CSSaveData::kCharacters) {
        // The accessory is used up for good.
        m_pSaveData->m_Equip[actor->m_wChrNo][slot] = 0;
    }
    // The stats are rebuilt after the slot is emptied, then HP, maximum EP, EP, CP and m_dwValueB
    // return to their values from before. Maximum HP is left as rebuilt, and AlgoReflect fills the
    // unit up to it.
    const PartyParameter kept = actor->m_Status;
    if (m_pItemProc != nullptr) {
        m_pItemProc->ApplyEquipAndQuartz(actor->m_wNo, &actor->m_Status, &actor->m_FileStatus);
    }
    actor->m_Status.m_dwHP = kept.m_dwHP;
    actor->m_Status.m_wMaxEP = kept.m_wMaxEP;
    actor->m_Status.m_wEP = kept.m_wEP;
    actor->m_Status.m_wCP = kept.m_wCP;
    actor->m_Status.m_dwValueB = kept.m_dwValueB;
    actor->m_wReflectAct = kReviveItem;
    SetAlgo(kAlgoReflect, actor);
    AlgoReflect(actor);
    return 1;
}
