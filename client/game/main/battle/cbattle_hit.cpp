// What a landed hit does to both sides: the HP taken, the craft points each
// side earns, the turn-history marks, the attacker's drains and the wake-up
// of a sleeping target; then the target's reaction (a flinch with its
// knock-back, or a dodge that may arm a counter-attack) and the counter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "system/ccc.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// Settles a hit in two parts that work on the same actor records. ApplyDamage books the numbers:
// HP, CP gains, history marks and drains. HitReaction decides what the target shows, from a queued
// cue or a flinch to a dodge, and a dodge may lead to CounterCheck. A counter then passes through
// three methods in order: CounterCheck claims m_wCounterActor, CounterStart turns the claim into
// an action, and AlgoCounter plays it and gives the claim back. While the claim is held, no other
// counter can be armed.
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kProtectedNpc = 0x2000;
constexpr uint16_t kTutorialLastHitPage = 32;
constexpr uint16_t kItemMoreCP = 79;
constexpr int32_t kDrainHPQuartz = 170;
constexpr int32_t kDrainEPQuartz = 175;
constexpr int32_t kPopupDamage = 0;
constexpr int32_t kSCraftCP = 100;
constexpr int32_t kMaxCP = 200;

// Turn-history marks (byte 0).
constexpr uint8_t kHistHit = 0x01;
// Goes on the attacker's history; the other three marks go on the target's.
constexpr uint8_t kHistAttacked = 0x02;
constexpr uint8_t kHistHeavyHit = 0x08;
constexpr uint8_t kHistPhysicalHit = 0x10;

// The share tests run in single precision, so a hit of exactly 5 % and HP
// of exactly 10 % fall on the intended side.
constexpr float kTenth = 0.1f;
constexpr float kTwentieth = 0.05f;

// Truncates toward zero, held to the 32-bit range (an infinite or huge
// quotient ends at a limit instead of an undefined conversion). A share
// that is no number (no HP over a hit of -1, 0 / 0) counts as nothing.
int32_t Truncate(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Both limits are exact as doubles, so a clamped value always fits the cast.
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

// Up to 100 CP a gain counts whole; what it would add above 100 counts half,
// and nothing goes past 200. Summed in 64 bits: a share held to the 32-bit
// limit still adds up.
int32_t HalveAboveSCraft(int32_t cp, int32_t gain)
{
    // With 90 CP and a gain of 30 the sum 120 becomes 110, so 20 is returned. The cap comes before
    // the halving: from 0 CP, a gain of 500 is cut to 200 and then gives 150.
    int64_t sum = int64_t{cp} + gain;
    if (sum > kMaxCP) {
        sum = kMaxCP;
    }
    if (sum > kSCraftCP) {
        sum = (sum - kSCraftCP) / 2 + kSCraftCP;
    }
    return static_cast<int32_t>(sum - cp);
}

} // namespace

// The order matters: HP is taken first, so the protected NPC's alarm sees what is left. Each
// side's CP is read before that side is paid. A damage of 0 or less takes no HP, but the popup,
// the CP gains and the wake-up still happen.
void CBattle::ApplyDamage(BtChrWork* target, BtChrWork* attacker, int32_t damage, int32_t arts)
{
    const uint32_t maxHP = target->m_Status.m_dwMaxHP;
    if (damage > 0) {
        SubHP(target, static_cast<uint32_t>(damage));
    }
    AddPopup(target, kPopupDamage, damage);

    // The attacker's gain: the smaller the share of the target's HP one hit
    // takes, the more it earns.
    attacker->m_abTurnHistory[0] |= kHistAttacked;
    const int32_t attackerCP = attacker->m_Status.m_wCP;
    // The added 1 lets a hit of 0 damage divide cleanly. With 1000 maximum HP, a hit of 499 gives
    // a share of 2 and a gain of 10, and a hit of 999 gives 1 and a gain of 5.
    const double share = static_cast<double>(maxHP) / (static_cast<double>(damage) + 1.0);
    int32_t gain = 0;
    if (attackerCP > kSCraftCP) {
        gain = Truncate(share * 2.5);
    } else {
        gain = HalveAboveSCraft(attackerCP, Truncate(share * 5.0));
    }
    // Applied after the halving above 100 CP, so even a gain cut down there starts from at least 3
    // before the adjustments below.
    gain = std::clamp(gain, 3, 10);
    if (attacker->m_wActKind == kActCraft || attacker->m_wActKind == kActSCraft) {
        // Crafts earn half, rounded down: the minimum of 3 becomes 1.
        gain >>= 1;
    } else if (attacker->m_wActKind == kActTeamRush && m_wChainMembers > 0) {
        // The gain is split among the members in whole numbers and can drop to 0; the lower limit
        // further down brings it back to 1.
        gain /= m_wChainMembers;
    }
    if (HasEquipItem(attacker->m_wNo, kItemMoreCP)) {
        // Half as much again, but at least 1 more: 10 becomes 15 and 1 becomes 2.
        gain += std::max(gain / 2, 1);
    }
    // A party-side target close to its S-craft may enlarge an enemy's gain:
    // the rule is passed with the target first, then with the attacker.
    RaiseCPForTutorial(target, &gain);
    RaiseCPForTutorial(attacker, &gain);
    gain = std::max(gain, 1);
    // In a chain craft each member found receives the full gain, without splitting. The attacker
    // is not paid separately, only as one of the members.
    if (attacker->m_wActKind == kActChainCraft) {
        for (int i = 0; i < m_wChainMembers; ++i) {
            const BtChrWork* member = GetChainMember(i);
            if (member != nullptr) {
                AddCP(&m_aChrWork[member->m_wNo], gain);
            }
        }
    } else {
        AddCP(attacker, gain);
    }

    // The target's turn history and the protected NPC's alarms.
    uint8_t& history = target->m_abTurnHistory[0];
    // An `arts` of 0 stands for a physical hit. The mark is set even when no damage is done,
    // unlike kHistHit.
    if (arts == 0) {
        history |= kHistPhysicalHit;
    }
    if (damage > 0) {
        history |= kHistHit;
        if ((target->m_wFlags & kProtectedNpc) != 0) {
            m_byNpcAlarm |= kNpcAlarmHit;
            // The zero check avoids a division by 0. The comparison is strict: 99 of 1000 HP
            // raises the alarm, 100 of 1000 does not.
            if (maxHP != 0 &&
                static_cast<float>(target->m_Status.m_dwHP) / static_cast<float>(maxHP) < kTenth) {
                m_byNpcAlarm |= kNpcAlarmLowHP;
            }
        }
    }
    // Exactly a twentieth counts: 50 damage against 1000 maximum HP sets the mark.
    if (static_cast<float>(damage) >= static_cast<float>(maxHP) * kTwentieth) {
        history |= kHistHeavyHit;
    }

    // The target's gain grows with the share of its HP the hit took. A
    // target without maximum HP takes the upper limit.
    const int32_t targetCP = target->m_Status.m_wCP;
    int32_t taken = 40;
    if (maxHP != 0) {
        const double part = static_cast<double>(damage) / maxHP;
        // A hit for a quarter of the HP gives 10 up to 100 CP and 5 above it. At 95 CP that 10 is
        // then halved past 100: 105 becomes 102, so 7 remain.
        taken = targetCP > kSCraftCP ? Truncate(part * 20.0) : Truncate(part * 40.0);
    }
    if (targetCP <= kSCraftCP) {
        taken = HalveAboveSCraft(targetCP, taken);
    }
    taken = std::clamp(taken, 5, 40);
    if (HasEquipItem(target->m_wNo, kItemMoreCP)) {
        // Adds twice the gain, so the item triples it here: 5 becomes 15. This follows the clamp,
        // so the result may exceed 40.
        taken += std::max(2 * taken, 1);
    }
    // Runs after the item's bonus, so it fills up only what is still lacking.
    RaiseCPForTutorial(target, &taken);
    AddCP(target, std::max(taken, 1));

    // The attacker's drains.
    if (arts == 0) {
        if (HasEquipEffect(attacker->m_wNo, kDrainHPQuartz) != 0) {
            // A quarter of the damage, multiplied in 64 bits so that a large hit does not
            // overflow: 1234 gives 308. Negative damage drains 0.
            AddHP(attacker, static_cast<uint32_t>(std::max<int64_t>(int64_t{damage} * 25 / 100, 0)),
                  true);
        }
    } else if (HasEquipEffect(attacker->m_wNo, kDrainEPQuartz) != 0) {
        // A hundredth of the damage, but never less than 1: 1234 gives 12 and 50 gives 1.
        AddEP(attacker, static_cast<uint32_t>(std::max(damage / 100, 1)), true);
    }

    if ((target->Conditions() & kCondSleep) != 0) {
        RemoveCondition(target, kCondSleep, 0);
    }
    // A petrified target whose condition has a turn count of 0 loses all its HP at any hit,
    // whatever the damage. HP is written directly, after the shares and alarms have been worked
    // out.
    const BtCondition* petrify = FindCondition(target, kCondPetrify, 0);
    if (petrify != nullptr && petrify->m_dwTurns == 0) {
        target->m_Status.m_dwHP = 0;
    }
    target->m_wLastAttacker = attacker->m_wNo;
}

// On this tutorial page a party-side actor's CP is used to raise the gain to whatever reaches 100:
// 60 CP with a gain of 10 makes it 40. The gain is left alone if it already reaches 100, and on
// other steps or for other actors.
void CBattle::RaiseCPForTutorial(const BtChrWork* actor, int32_t* gain) const
{
    if (!IsTutorialStep(kTutorialLastHitPage) || (actor->m_wFlags & kPartySide) == 0) {
        return;
    }
    const int32_t cp = actor->m_Status.m_wCP;
    if (cp + *gain < kSCraftCP) {
        *gain = kSCraftCP - cp;
    }
}

namespace {

constexpr uint32_t kFlagNoKnockBack = 0x2000;
constexpr uint32_t kFlagNoTurning = 0x40000;
constexpr uint32_t kFlagPartyReactsOnly = 0x80000;
constexpr uint32_t kFlagGuardIgnored = 0x100000;
constexpr uint32_t kFlagReactionsOff = 0x4000000;
constexpr uint16_t kNoKnockBackMove = 0x0200; // second flags: no knock-back, no counter move
constexpr uint32_t kSpecialMonster = 0x30089900;
constexpr uint8_t kBonusNoReaction = 11;
constexpr uint16_t kAlgoFlinch = 3;
constexpr uint16_t kAlgoCounterAttack = 17;
constexpr int32_t kFuncDamage = 3;
constexpr int32_t kFuncCounter = 15;
constexpr int32_t kEvadeSound = 500;
constexpr int32_t kCounterSound = 28;
constexpr int32_t kCounterEffect = 25;
constexpr int32_t kBonusCounter = 3;
constexpr uint16_t kCannotCounter = 0x0800; // action record flags
constexpr uint8_t kTargetCellArea = 17;     // an area aimed at a cell
constexpr uint16_t kTutorialCounterPage = 1024;
constexpr uint32_t kCounterBlocked = kCondKO | kCondVanish | kCondInstantDeath | kCondFaint |
                                     kCondSleep | kCondPetrify | kCondFreeze | kCondParalysis |
                                     kCondConfusion;

// HitReaction does nothing outside these steps.
bool IsReactionStep(int32_t step)
{
    return step == 10 || step == 21 || step == 27 || step == 32 || step == 60 || step == 62;
}

// The knock-back multiplier: 255 (and the zero-filled 0) count as 1.
int32_t KnockBackScale(uint8_t scale)
{
    return scale == 255 || scale == 0 ? 1 : scale;
}

} // namespace

// The checks run from the special stance over the dodge to the guards, and only a hit that passes
// them all makes the target flinch. With effects skipped, the flinch is queued as a cue instead of
// being played.
void CBattle::HitReaction(BtChrWork* target, BtChrWork* source, int32_t a, int32_t knockBack,
                          int32_t c, int32_t turn, int32_t time)
{
    // Null pointers are ruled out first, since the later conditions read the target.
    if (!IsReactionStep(m_nStep) || target == nullptr || source == nullptr ||
        target->IsEmptySlot() || (m_dwFlags & kFlagReactionsOff) != 0 ||
        ((m_dwFlags & kFlagPartyReactsOnly) != 0 && !IsPartySlot(target->m_wNo))) {
        return;
    }
    // In this stance the hit test is left out. The target never flinches here, whether or not the
    // counter is granted.
    if (target->m_dwDataId == kSpecialMonster && (source->m_wFlags & kPartySide) != 0 &&
        IsBossCounterStance(target)) {
        CounterCheck(source, target);
        return;
    }
    // A true result is handled as a dodge. The roles swap in the call below: the source counts as
    // the attacker and the dodging target as the one who may counter. Arts cannot be countered
    // this way.
    if (GetHitResult(source, target)) {
        if (source->m_wActKind != kActArt) {
            CounterCheck(source, target);
        }
        if (m_bEffectSkip == 0) {
            ScriptSound::Current().SoundEffectPlay(kEvadeSound, 0, 0, 100, 0, 35, 0);
        }
        return;
    }
    // The hit landed, so a counter target left from before is dropped.
    target->m_wCounterTarget = kNoActor;
    const bool guarded = (target->Conditions() & kCondMaxGuard) != 0 || target->m_byGuarded != 0;
    // Any of these cancels the flinch. kFlagGuardIgnored lifts only the general guard; the craft
    // guards still hold.
    if (WillReflectPhysical(source, target) || WillReflectArts(source, target) ||
        m_AtBonus.GetActiveBonus() == kBonusNoReaction ||
        (guarded && (m_dwFlags & kFlagGuardIgnored) == 0) ||
        IsCraftGuardedPhysical(source, target) || IsCraftGuardedArts(source, target)) {
        return;
    }
    // The target flinches on the spot if no knock-back was asked for or if either flag forbids it.
    const bool still = knockBack == 0 || (target->m_wFlags2 & kNoKnockBackMove) != 0 ||
                       (m_dwFlags & kFlagNoKnockBack) != 0;
    if (m_bEffectSkip != 0) {
        // A still target passes its knockBack value on in the cue; otherwise the multiplier set
        // for the action is used. The target's own bonus is added in both cases.
        const int32_t cells = still ? knockBack : KnockBackScale(m_byKnockBackScale);
        AddDamageCue(kCueReaction, target, source, target->m_wKnockBackBonus + cells, a, c, turn);
        return;
    }

    KnockOutVyrite(target, source,
                   m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgVyrite), false);
    CVector from;
    GetActionPosition(&from, source);
    SetAlgo(kAlgoFlinch, target);
    // kNoKnockBackMove also keeps the target from turning, not just from moving.
    if (turn != 0 && (m_dwFlags & kFlagNoTurning) == 0 &&
        (target->m_wFlags2 & kNoKnockBackMove) == 0) {
        FaceToward(target, from.x, from.z);
    }
    StopChrScript(target, 255);
    StartChrScript(target, kFuncDamage, 0, 0);
    if (still) {
        StartKnockBack(target, 0.0f, 0, -1);
    } else if (target->m_byKnockBack == 0) {
        // A target whose m_byKnockBack is already set does not start another one. The duration is
        // half of time times cells: time 100 with a bonus of 1 and a scale of 255 gives 2 cells
        // and 100.
        const int32_t cells = target->m_wKnockBackBonus + KnockBackScale(m_byKnockBackScale);
        int32_t duration = static_cast<int32_t>(static_cast<float>(time * cells) * 0.5f);
        // Short times can round down to 0, as with time 1 and one cell; the plain time is used
        // then.
        if (duration == 0) {
            duration = time;
        }
        const CVector& at = target->m_pBody->m_vPos;
        // The differences run from the action's position to the target, so the push goes away from
        // the source.
        StartKnockBack(target, CYr6Calc::AngleDeg2D(at.z - from.z, at.x - from.x), cells, duration);
    }
    if (target->m_pBody != nullptr) {
        target->m_vKnockFrom = target->m_pBody->m_vPos;
    }
    AlgoHit(target);
}

// The target here is the one who would strike back. True means that it now holds the counter claim
// and that its own counter target is the attacker; every refusal leaves the claim as it was.
bool CBattle::CounterCheck(BtChrWork* attacker, BtChrWork* target)
{
    if (attacker->m_wAlgo != 5 && attacker->m_wAlgo != 9) {
        return false;
    }
    // An actor in the middle of its own counter cannot counter again, so two actors cannot keep
    // answering each other.
    if (target->m_wActKind == kActCounter) {
        return false;
    }
    const uint8_t* record = GetActionRecord(attacker, attacker->m_wActId);
    // An action without a record has no flags and so does not forbid a counter.
    const uint16_t recordFlags = record != nullptr ? ReadLE16(record + 2) : 0;
    if (target->m_wAlgo == 6 || target->m_wAlgo == 8 || (target->Conditions() & kCounterBlocked) ||
        (attacker->Conditions() & kCondStealth) != 0 || (recordFlags & kCannotCounter) != 0 ||
        m_wCounterActor != kNoActor || !HasScriptFunction(target, kFuncCounter)) {
        return false;
    }
    // GetActionRange is given only the actor, so the counter's action is written into it before
    // the range is asked.
    target->m_wActId = ReadLE16(target->m_AttackAi.m_ab + 6);
    target->m_wActKind = kActCounter;

    const float reach = GetActionRange(target, false);
    uint8_t shape = 0;
    float size = 0.0f;
    GetActionArea(attacker, &shape, &size);
    // The distance is measured to the attacker's saved position, not to where it may stand now.
    // For an area aimed at a cell, that cell is used instead.
    CVector point = attacker->m_pBody->m_vSavedPos;
    if (shape == kTargetCellArea) {
        point = CVector(attacker->m_anTargetCell[0], 0.0f, attacker->m_anTargetCell[1]);
    }
    const CVector& at = target->m_pBody->m_vPos;
    const float dx = point.x - at.x;
    const float dz = point.z - at.z;
    const float limit = reach + attacker->m_fRadius;
    // Squares are compared to avoid a root. With a reach of 3, a radius of 0.5 and offsets of 2
    // and 3, 13 is more than 12.25 and the counter fails; a distance exactly at the limit passes.
    if (dx * dx + dz * dz > limit * limit) {
        DebugPrint("カウンター射程外 %d %f\n", target->m_wCounterTarget,
                   static_cast<double>(reach));
        // Takes back the action kind set above; otherwise the next check would take this actor for
        // one already countering.
        target->m_wActKind = 0xFFFF;
        return false;
    }
    m_wCounterActor = target->m_wNo;
    target->m_wCounterTarget = attacker->m_wNo;
    ScriptSound::Current().SoundEffectPlay(kCounterSound, 1, 0, 100, 0, 35, 0);
    m_Emotion.Add(target->m_wNo, 0.0f, 2.0f, 2, 7, 40, 1, 1.0f);
    // The bonus counts only when a party slot counters someone outside the party.
    if (IsPartySlot(target->m_wNo) && !IsPartySlot(attacker->m_wNo)) {
        m_ResultBonus.AddBonus(kBonusCounter, 2, 1);
    }
    return true;
}

// Begins the counter that CounterCheck granted and returns false for an actor that does not hold
// the claim. It must run before AlgoCounter, which relies on the action set up here.
bool CBattle::CounterStart(BtChrWork* actor)
{
    if (actor == nullptr || m_wCounterActor != actor->m_wNo) {
        return false;
    }
    if (actor->m_wCounterTarget > 15) {
        return false;
    }
    m_pWaitActor = actor;
    m_nWaitAlgo = kAlgoCounterAttack;
    PlaySystemEffect(kCounterEffect, actor, nullptr, 0, 1.0f, nullptr);
    // Reads the same two bytes of the AI record that CounterCheck used for the range test.
    const uint16_t id = ReadLE16(actor->m_AttackAi.m_ab + 6);
    DebugPrint("CounterStart %d %d\n", actor->m_wNo, id);
    actor->m_byActFunc = kFuncCounter;
    actor->m_byCastFunc = 0;
    actor->m_wAction = id;
    actor->m_wActId = id;
    actor->m_wActKind = kActCounter;
    actor->m_nAiIndex = -1;
    // The counter has exactly one target, the attacker noted by CounterCheck.
    actor->m_awTarget[0] = actor->m_wCounterTarget;
    actor->m_nTargetCount = 1;
    actor->m_nTargetIndex = 0;
    ResetHitCache(actor);
    SetAlgo(kAlgoCounterAttack, actor);
    AddPopupAt(0.0f, 0.0f, 9);
    return true;
}

// Runs one step per call: step 0 prepares and starts the script, step 1 waits for it, step 2
// cleans up. The claim is held until step 2.
void CBattle::AlgoCounter(BtChrWork* actor)
{
    switch (actor->m_wAlgoStep) {
    case 0: {
        actor->m_byHitCount = 0;
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->BeginBgDarken(0, 200);
        }
        SetActionState(actor, 0.0f, 0.0f, 0);
        // The battle's own cache comes first, then the global one; without either, the counter
        // goes on as if no slot were found.
        CCC* cache =
            m_pCCC != nullptr ? m_pCCC : (m_pGlobal != nullptr ? &m_pGlobal->m_CCC : nullptr);
        const int slot = cache != nullptr
                             ? cache->FindSlot(actor->m_dwPackId, MapPackId(actor, kFuncCounter), 0)
                             : -1;
        if (slot >= 0) {
            // Only a slot that is still loading is waited for.
            const bool loading =
                (cache->GetSlotState(slot) & (CCC::kRequested | CCC::kLoading)) != 0;
            // A slot that is neither loading nor holding an image is only reported; the counter
            // still starts.
            if (!loading && cache->GetSlot(slot).image == nullptr) {
                DebugPrint("CounterCclm not set\n");
            }
            if (loading) {
                cache->WaitSlot(slot);
            }
            cache->Touch(slot);
        } else {
            DebugPrint("CBattle::AlgoCounter: no pack slot holds function %d of actor %u; the "
                       "counter starts without it\n",
                       kFuncCounter, actor->m_wNo);
        }
        StartChrScript(actor, kFuncCounter, 0, 0);
        SetActionState(actor, 0.0f, 0.0f, 0);
        // Clears what an earlier action may have left: 255 counts as a multiplier of 1, and the
        // counter's hit may knock back again.
        m_byKnockBackScale = 255;
        m_dwFlags &= ~kFlagNoKnockBack;
        actor->m_wAlgoStep = 1;
        break;
    }
    case 1:
        if (IsScriptIdle(actor->m_wNo, 0)) {
            actor->m_wAlgoStep = 2;
        }
        break;
    case 2:
        ReleaseChrAtodeAll(0);
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->ReleaseFieldEffects();
            m_pEffectMngr->EndBgDarken(500);
        }
        SetAlgo(0, actor);
        // Once the kind is no longer a counter and the claim is free, CounterCheck can grant a new
        // one, even to this same actor.
        actor->m_wActKind = 0xFFFF;
        m_wCounterActor = kNoActor;
        // The tutorial page opens only when the counter is completely over.
        if (IsTutorialStep(kTutorialCounterPage)) {
            OpenTutorial(kTutorialCounterPage, 0);
        }
        break;
    default:
        break;
    }
}

// Callers use it to ask before starting a function. Slots beyond the script table, a negative
// index, a record whose first byte is 0 and a start of 0xFFFF all count as not having it.
bool CBattle::HasScriptFunction(const BtChrWork* actor, int32_t index) const
{
    const uint8_t no = ActorNo(actor);
    if (no >= kScriptRecords || index < 0) {
        return false;
    }
    const BtScriptRecord& r = m_aScript[no];
    uint16_t start = 0;
    return r.m_abyData[0] != 0 && r.FunctionStart(static_cast<uint32_t>(index), &start) &&
           start != 0xFFFF;
}
