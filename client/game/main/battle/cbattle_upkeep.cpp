// What conditions do to an actor at fixed moments: the end-of-turn damage
// of poison, freeze and burn and the recoveries, revival from KO, the
// return from VANISH, and hiding or showing the effects of its conditions.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint8_t kDispHidden = 0x20;  // body display flag
constexpr uint16_t kBodyHidden = 0x40; // body flag
constexpr uint32_t kDarkBattle = 0x1;  // second mode word
constexpr uint16_t kAlgoWait = 22;
constexpr int32_t kFuncStand = 1;
constexpr uint16_t kKindMove = 1;
constexpr int32_t kReturnSound = 571;
constexpr uint16_t kKnockedOutChip = 3;
constexpr int32_t kBonusConditionDamage = 17;
constexpr int32_t kBonusCount = 128;
constexpr int kSBreakActors = 4;
constexpr uint32_t kReturnFadeMs = 500;

// The damage of one damage condition: (percent of max HP) truncated, at
// least 1; each draws its own random number.
uint64_t ConditionDamage(uint32_t mask, uint32_t maxHP)
{
    // The branches are tested in order, so a mask with several damage bits counts once, as poison
    // before freeze before burn. Poison takes 10 to 15 percent, freeze 7 to 10 and burn 15 to 25.
    int percent = 0;
    if ((mask & kCondPoison) != 0) {
        percent = CrtRand() % 6 + 10;
    } else if ((mask & kCondFreeze) != 0) {
        percent = (CrtRand() & 3) + 7;
    } else if ((mask & kCondBurn) != 0) {
        percent = CrtRand() % 11 + 15;
    } else {
        // Zero means the mask holds no damage condition. The minimum of 1 below keeps that apart
        // from a real condition on an actor with very low maximum HP.
        return 0;
    }
    // With 333 maximum HP and 10 percent this is 33.3, cut to 33. With 5 maximum HP it is 0.5, cut
    // to 0 and then raised to 1.
    const auto damage = static_cast<uint64_t>(static_cast<double>(maxHP) * percent / 100.0);
    return std::max<uint64_t>(damage, 1);
}

// A recovery of `percent` of `max`, keeping every bit (at least 1).
uint64_t RecoveryAmount(uint32_t max, int16_t percent)
{
    // The product is taken in 64 bits because it can pass 32 bits: 50,000,000 times 100 is
    // 5,000,000,000. A zero or negative percent ends as a recovery of 1.
    const int64_t amount = static_cast<int64_t>(max) * percent / 100;
    return amount > 0 ? static_cast<uint64_t>(amount) : 1;
}

} // namespace

// Recoveries are given at once inside the loop, while damage is summed over the slots and taken
// off in one step at the end. The result is 1 when damage was applied and 0 otherwise, so a turn
// with recoveries alone returns 0.
int32_t CBattle::ApplyTurnConditions(BtChrWork* actor)
{
    // A vanished actor gets neither damage nor recovery for this turn.
    if ((actor->Conditions() & kCondVanish) != 0) {
        return 0;
    }
    PartyParameter& st = actor->m_Status;
    uint64_t damage = 0;
    bool changed = false;
    for (const BtCondition& slot : actor->m_aCondition) {
        if (slot.m_dwMask == 0) {
            continue;
        }
        // The kind test covers the damage alone; a kCondKindSelf slot still reaches both recovery
        // tests below.
        if (slot.m_byKind != kCondKindSelf) {
            const uint64_t hurt = ConditionDamage(slot.m_dwMask, st.m_dwMaxHP);
            if (hurt > 0) {
                damage += hurt;
                changed = true;
            }
        }
        // HP is read afresh for each slot, so a recovery slot is passed over once the actor is at
        // its maximum.
        if ((slot.m_dwMask & kCondHpRecovery) != 0 && st.m_dwHP < st.m_dwMaxHP) {
            const uint64_t amount = RecoveryAmount(st.m_dwMaxHP, slot.m_nValue);
            AddHP(actor, static_cast<uint32_t>(std::min<uint64_t>(amount, UINT32_MAX)), true);
        }
        if ((slot.m_dwMask & kCondCpRecovery) != 0 &&
            st.m_wCP < static_cast<uint16_t>(st.m_nMaxCP)) {
            const uint64_t amount =
                RecoveryAmount(static_cast<uint16_t>(st.m_nMaxCP), slot.m_nValue);
            GiveCP(actor, static_cast<int32_t>(std::min<uint64_t>(amount, INT32_MAX)), true);
        }
    }

    const CDebug& debug = m_pGlobal->m_Debug;
    // These debug flags bring the actor to a fifth of its maximum HP. With 700 of 1000 HP, d is
    // 500 and replaces the summed damage, leaving 200. With 150 HP, d is -50 and 50 HP are given
    // instead, while damage from the loop stays in force.
    if (((actor->m_wFlags & kPartySide) != 0 && debug.TestBattleFlag(kDbgPartyHp20)) ||
        ((actor->m_wFlags & kEnemySide) != 0 && debug.TestBattleFlag(kDbgMonsterHp20))) {
        const auto d = static_cast<int64_t>(static_cast<double>(st.m_dwHP) -
                                            static_cast<double>(st.m_dwMaxHP) * 0.2);
        if (d > 0) {
            damage = static_cast<uint64_t>(d);
            changed = true;
        } else {
            AddHP(actor, static_cast<uint32_t>(-d), false);
        }
    }
    if (!changed) {
        return 0;
    }

    // The old value is read after the recoveries and kept for the gauges, which take both ends of
    // the change. Comparing before subtracting stops the unsigned HP from wrapping below 0.
    const uint32_t old = st.m_dwHP;
    st.m_dwHP = damage >= old ? 0 : static_cast<uint32_t>(old - damage);
    StartBodyGauge(actor, old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
    if (actor->m_wNo < kPartySlots) {
        StartPanelGauge(actor, old, st.m_dwHP, st.m_dwMaxHP, st.m_dwMaxHP, 0);
        m_bHPChanged = 1;
        if (damage > 0) {
            m_ResultBonus.AddBonus(kBonusConditionDamage, kBonusCount, 0);
        }
    }
    // The popup gets the whole damage, not the HP really lost: 80 damage against 30 HP shows 80
    // while HP stops at 0.
    AddPopup(actor, 0, static_cast<int32_t>(std::min<uint64_t>(damage, INT32_MAX)));
    PlayLightDamageVoice(actor);
    return 1;
}

// Brings a knocked-out actor back to standing and into the turn order; without kCondKO nothing
// happens. No HP is written here, so that remains the caller's concern.
void CBattle::Revive(BtChrWork* actor)
{
    if ((actor->Conditions() & kCondKO) == 0) {
        return;
    }
    ClearConditionSlot(actor, kCondKO);
    StartChrScript(actor, kFuncStand, 0, 0);
    actor->m_byDefeatStarted = 0;
    actor->m_nAT = 0;
    actor->m_wActId = 0;
    SetAlgo(kAlgoWait, actor);

    // The delay of a move action, scaled by speed, becomes the new AT. It has to be stored before
    // SetChrAT below, which hands it to the icon just added; the order is rearranged after that.
    actor->m_nAT =
        static_cast<int32_t>(ScaleDelayBySpeed(actor, GetActionDelay(actor, kKindMove, 0, false)));
    m_ActTurn.AddIcon(actor, 1);
    m_ActTurn.SetChrAT(actor, static_cast<uint32_t>(actor->m_nAT));
    m_ActTurn.Rearrange(0);

    // The rewards are emptied, so an actor that falls again after a revival no longer carries its
    // earlier drops. Experience is zeroed on the enemy side alone, which leaves a party member's
    // own value intact.
    actor->m_awDropItem[0] = 0;
    actor->m_awDropItem[1] = 0;
    std::memset(actor->m_abVyrite, 0, sizeof(actor->m_abVyrite));
    if ((actor->m_wFlags & kEnemySide) != 0) {
        actor->m_Status.m_nExp = 0;
    }
    if (m_pGlobal->m_SaveData.TestMode2(kDarkBattle) != 0) {
        SetCondition(actor, nullptr, kCondBlind, 0xFFFF, 0);
    }
}

// Returns true when the actor is back or was never vanished. False means no free cell was found:
// the exit comes before kCondVanish is cleared, so the actor stays vanished and a later call can
// try again.
bool CBattle::ReturnFromVanish(BtChrWork* actor)
{
    if ((actor->Conditions() & kCondVanish) == 0) {
        return true;
    }
    BtChrObj* body = actor->m_pBody;
    // The second search runs when the first fails, and its cell supplies x and z; the height is
    // set to 0 for both cases below.
    if (!PlaceOnNearestFreeCell(actor)) {
        CVector at;
        if (!FindFreeCellNear(actor, &at)) {
            return false;
        }
        body->m_vPos.x = at.x;
        body->m_vPos.z = at.z;
    }
    body->m_vPos.y = 0.0f;
    // This must come before ShowChr below, which skips a unit that still has kCondVanish.
    ClearConditionSlot(actor, kCondVanish);
    if ((actor->Conditions() & kCondDisabling) != 0) {
        StartDisabledMotion(actor);
    } else {
        StartChrScript(actor, kFuncStand, 0, 0);
    }
    body->m_bDispFlags &= static_cast<uint16_t>(~kDispHidden);
    body->m_wFlags &= static_cast<uint16_t>(~kBodyHidden);
    actor->m_nAT = 0;
    actor->m_wActId = 0;
    SetAlgo(kAlgoWait, actor);
    // A knocked-out actor may return too, but it keeps AT 0 and is not added to the turn order.
    if ((actor->Conditions() & kCondKO) == 0) {
        actor->m_nAT = static_cast<int32_t>(
            ScaleDelayBySpeed(actor, GetActionDelay(actor, kKindMove, 0, false)));
        m_ActTurn.AddChr(actor);
    }
    ShowChr(actor, 1);
    // 255 is fully opaque, so the fade is started just for a body that is still partly
    // transparent.
    if (body->m_fFade < 255.0f) {
        FadeInBody(actor, kReturnFadeMs);
    }
    ScriptSound::Current().SoundEffectPlay(kReturnSound, 1, 0, 100, 0, 35, 0);
    if (actor->m_wNo < kSBreakActors) {
        UpdateSBreakButton(actor, 0);
    }
    if ((actor->Conditions() & kCondKO) != 0) {
        body->m_wChip = kKnockedOutChip;
    }
    return true;
}

// Hides the visuals alone: the slots keep their masks and values, so the conditions go on working.
// ShowConditionEffects is the counterpart, and HideChr and ShowChr call the pair.
void CBattle::HideConditionEffects(BtChrWork* actor)
{
    for (BtCondition& slot : actor->m_aCondition) {
        HideEffectWork(&slot.m_pEffect);
    }
    m_Emotion.Hide(actor->m_wNo);
}

void CBattle::ShowConditionEffects(BtChrWork* actor)
{
    for (BtCondition& slot : actor->m_aCondition) {
        ShowEffectWork(&slot.m_pEffect);
    }
    m_Emotion.Show(actor->m_wNo);
}
