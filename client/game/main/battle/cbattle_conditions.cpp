/*
 * Keeps an actor's conditions in two places that have to agree: a bit word read through
 * Conditions() and an array of slots with turns, value, kind and running effect. AddCondition
 * filters a request through resistances, accessories and the slot rules, merges it with what is
 * already there, and passes each surviving bit to SetCondition, which fills a slot and starts the
 * visible side. CountDownConditions lowers the counters and hands those that reach zero to
 * RemoveCondition, which undoes the visible side before the slot is freed. ClearConditionSlot is
 * the bare bookkeeping beneath them, so effects have to be ended before it runs.
 */
#include <iterator>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "platform/csemgr.h"
#include "system/debug_print.h"

namespace {

// Stored as the turn count of the forever kind, which CountDownConditions has no branch to lower.
constexpr uint32_t kPermanentTurns = 9999;
// Limit for the sum when a condition is added on top of itself; a first application isn't held to
// it here.
constexpr uint16_t kTurnCap = 9;
constexpr int16_t kStatCap = 50;
constexpr uint16_t kPartySide = 0x4000;
constexpr int kFirstEnemyActor = 8;
constexpr uint8_t kDispHidden = 0x20;
constexpr uint16_t kBodyHidden = 0x40;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0088FF;
constexpr uint32_t kLilac = 0xFF8080FF;
constexpr uint32_t kPink = 0xFFFF8080;
constexpr uint16_t kAlgoIdle = 0;
constexpr uint16_t kAlgoArtsCast = 6;
constexpr uint16_t kAlgoCraftCharge = 8;
constexpr int32_t kTurnLoopPhase = 4;
constexpr uint32_t kDarkBattle = 0x1; // second mode word
constexpr uint16_t kDarkSight = 336;  // the accessory that lifts a dark battle's blindness
constexpr int32_t kShortAffliction = 162;
constexpr uint32_t kVanishForever = 1000;
// The afflictions equipment effect 162 shortens (stat bits only when lowered).
constexpr uint32_t kAfflictions = kCondPoison | kCondFreeze | kCondSleep | kCondArtsSeal |
                                  kCondBlind | kCondParalysis | kCondConfusion | kCondFaint |
                                  kCondBurn;
// Slots 1 to 11 (POISON ... BURN): damage voices, the shaking-off bonus.
constexpr uint32_t kFirstElevenSlots = 0x7FF;
constexpr uint32_t kLastAbnormalSlot = 11;

// Slot k holds bit k - 1, except that slots 0 and 30 hold no bit. Loops over the slots therefore
// meet zero masks, which match nothing in FindCondition.
constexpr uint32_t kConditionBits[CBattle::kConditionSlots] = {
    0,         0x1,        0x2,      0x4,        0x8,        0x10,      0x20,
    0x40,      0x80,       0x100,    0x200,      0x400,      0x800,     0x1000,
    0x2000,    0x4000,     0x8000,   0x10000,    0x20000,    0x40000,   0x80000,
    0x100000,  0x200000,   0x400000, 0x800000,   0x1000000,  0x2000000, 0x4000000,
    0x8000000, 0x10000000, 0,        0x40000000, 0x80000000,
};

// Per slot: the conditions that keep it from being applied, and those that
// it removes before it is applied.
struct SlotRule {
    uint32_t blockedBy;
    uint32_t cancels;
};
// The masks are condition bits, not slot numbers. BURN, for example, is kept off by 0x4 (PETRIFY)
// and 0x10000000 (slot 29), and it takes off 0x3, which is POISON and FREEZE.
constexpr SlotRule kSlotRules[CBattle::kConditionSlots] = {
    {0, 0},
    {0x10000006, 0},          // POISON
    {0x10000004, 0x0000C549}, // FREEZE
    {0x10000000, 0x0000C54B}, // PETRIFY
    {0x10000106, 0},          // SLEEP
    {0x10000006, 0},          // ARTS_SEAL
    {0x10000006, 0},          // BLIND
    {0x10000006, 0},          // PARALYSIS
    {0x1000010E, 0x00000800}, // CONFUSION
    {0x10000006, 0x00000008}, // FAINT
    {0x10000000, 0},          // INSTANT_DEATH
    {0x10000004, 0x00000003}, // BURN
    {0x1000018E, 0x00000080}, // CHARM
    {0, 0},
    {0, 0},
    {0, 0},
    {0x10000000, 0}, // VANISH
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0x10000000, 0}, // TRANSFORM
    {0, 0},
};

// The system effect that shows a condition, with its flag word; effect 0 none.
struct ConditionEffect {
    uint32_t bit;
    int32_t effect;
    uint32_t flags;
    bool follows; // the effect follows the actor
};
// Started by SetCondition with the slot's m_pEffect as the handle, through which RemoveCondition
// can end the effect later.
constexpr ConditionEffect kConditionEffects[] = {
    {kCondPoison, 33, 0x40, false},        {kCondFreeze, 31, 0x140, false},
    {kCondPetrify, 30, 0x140, false},      {kCondBlind, 34, 0x40, false},
    {kCondParalysis, 32, 0x40, false},     {kCondBurn, 36, 0x40, true},
    {kCondConditionGuard, 37, 0x40, true},
};

// The word popups of the stat conditions, raised then lowered; DEX and MOV
// show white whatever the sign.
struct StatPopup {
    uint32_t bit;
    const char* raised;
    const char* lowered;
    bool white;
};
constexpr StatPopup kStatPopups[] = {
    {kCondStrUp, "STR UP", "STR DOWN", false}, {kCondDefUp, "DEF UP", "DEF DOWN", false},
    {kCondAtsUp, "ATS UP", "ATS DOWN", false}, {kCondAdfUp, "ADF UP", "ADF DOWN", false},
    {kCondDexUp, "DEX UP", "DEX DOWN", true},  {kCondAglUp, "AGL UP", "AGL DOWN", false},
    {kCondMovUp, "MOV UP", "MOV DOWN", true},  {kCondSpdUp, "SPD UP", "SPD DOWN", false},
};

// Emotion icon frames of the conditions that show one.
struct EmotionFrames {
    uint32_t bit;
    uint8_t first;
    uint8_t last;
    int32_t frameMs;
};
constexpr EmotionFrames kEmotionFrames[] = {
    {kCondSleep, 28, 33, 250},
    {kCondFaint, 48, 50, 100},
    {kCondConfusion, 51, 53, 100},
};

// The abnormal conditions a cure removes, in the order it removes them.
constexpr uint32_t kCureOrder[] = {
    kCondPoison, kCondFreeze,    kCondBurn,      kCondPetrify, kCondSleep,     kCondArtsSeal,
    kCondBlind,  kCondParalysis, kCondConfusion, kCondFaint,   kCondTransform,
};

// Sign 0 accepts every value. A value of 0 fits no other sign, so a signed search passes over it.
bool FitsSign(int16_t value, int32_t sign)
{
    return sign == 0 || (sign < 0 && value < 0) || (sign > 0 && value > 0);
}

} // namespace

uint32_t CBattle::GetConditionBit(uint32_t slot)
{
    return slot < static_cast<uint32_t>(kConditionSlots) ? kConditionBits[slot] : 0;
}

// Takes a single bit: mask & (mask - 1) clears the lowest set bit, so anything left over means
// several conditions and gives 0. A bit without a slot, such as 0x20000000, gives 0 as well.
uint32_t CBattle::GetConditionSlot(uint32_t mask)
{
    if (mask == 0 || (mask & (mask - 1)) != 0) {
        return 0;
    }
    for (uint32_t slot = 1; slot < static_cast<uint32_t>(kConditionSlots); ++slot) {
        if (kConditionBits[slot] == mask) {
            return slot;
        }
    }
    return 0;
}

BtCondition* CBattle::FindCondition(BtChrWork* actor, uint32_t mask, int32_t sign)
{
    return const_cast<BtCondition*>(
        FindCondition(static_cast<const BtChrWork*>(actor), mask, sign));
}

// The bit word is tested before the slots, so a filled slot whose bit is clear isn't found. With
// several bits in the mask, the first matching slot in array order wins, whichever bit it holds.
const BtCondition* CBattle::FindCondition(const BtChrWork* actor, uint32_t mask, int32_t sign)
{
    if ((actor->Conditions() & mask) == 0) {
        return nullptr;
    }
    for (const BtCondition& slot : actor->m_aCondition) {
        if ((slot.m_dwMask & mask) != 0 && FitsSign(slot.m_nValue, sign)) {
            return &slot;
        }
    }
    return nullptr;
}

// Handles the bits of the mask one by one in slot order. The result is 1 when at least one bit got
// through and none was resisted; a single resisted bit shows RESIST and returns 0, even if other
// bits of the same mask were applied.
int32_t CBattle::AddCondition(BtChrWork* source, BtChrWork* target, uint32_t mask, uint16_t turns,
                              int16_t value)
{
    if (mask == 0) {
        return 0;
    }
    bool resisted = false;
    bool applied = false;
    if (m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgResist)) {
        resisted = true;
    } else {
        for (int k = 0; k < kConditionSlots; ++k) {
            const uint32_t bit = GetConditionBit(k);
            if ((mask & bit) == 0) {
                continue;
            }
            if ((target->m_dwResist & bit) != 0) {
                resisted = true;
                continue;
            }
            // Accessories guard against others; a condition an actor puts on itself skips this
            // test.
            if (source != target && IsGuardedByAccessory(source, target, bit)) {
                // A reflected hit carries no condition, and says nothing.
                if (!WillReflectPhysical(source, target) && !WillReflectArts(source, target)) {
                    resisted = true;
                }
                continue;
            }
            // A blocked bit is dropped quietly: it counts neither as resisted nor as applied, so
            // no popup appears.
            if ((target->Conditions() & kSlotRules[k].blockedBy) != 0) {
                continue;
            }
            // The cancelled conditions go one bit at a time, because RemoveCondition picks its
            // special cases by comparing the mask with a single condition.
            for (int j = 0; j < kConditionSlots; ++j) {
                const uint32_t cancelled = GetConditionBit(j);
                if ((cancelled & kSlotRules[k].cancels) != 0) {
                    RemoveCondition(target, cancelled, 0);
                }
            }
            if ((target->m_wFlags & kPartySide) != 0 && (mask & kCondCharm) != 0) {
                resisted = true;
                continue;
            }
            applied = true;
            const BtCondition* old = FindCondition(target, bit, 0);
            if (old == nullptr) {
                RemoveCondition(target, bit, 0);
                SetCondition(target, source, bit, turns, value);
                continue;
            }
            // Copied out before the removal, which zeroes the turns in the slot that old points to
            // and frees it for reuse.
            const uint32_t oldTurns = old->m_dwTurns;
            const int16_t oldValue = old->m_nValue;
            RemoveCondition(target, bit, 0);
            const bool stat = (bit & kCondStats) != 0;
            // Opposite signs give a negative product: a raise of 20 met by a cut of 10 gives -200,
            // and since the old entry is already gone, neither remains. The sizes aren't netted
            // against each other.
            if (stat && static_cast<int32_t>(oldValue) * value <= -2) {
                continue; // a raise and a cut cancel each other
            }
            // Turns add up to the cap: 6 left plus 5 new is 11, stored as 9.
            uint16_t sum = static_cast<uint16_t>(oldTurns + turns);
            if (sum > kTurnCap) {
                sum = kTurnCap;
            }
            int16_t newValue = value;
            // Stat values add up within 50 either way, so 30 on top of 30 gives 50. For other
            // conditions the new value replaces the old one.
            if (stat) {
                const int16_t total = static_cast<int16_t>(oldValue + value);
                newValue = total < -kStatCap ? -kStatCap : (total > kStatCap ? kStatCap : total);
            }
            SetCondition(target, source, bit, sum, newValue);
        }
    }
    if (resisted) {
        AddTextPopup(target, "RESIST", kWhite);
        return 0;
    }
    return applied ? 1 : 0;
}

// Fills a fresh slot and makes no resistance or duplicate test, so callers take an earlier entry
// of the same bit away first. The source is just compared with the target, which is why
// ResetConditions can pass null. When no slot is free, the request is logged and the actor stays
// unchanged.
void CBattle::SetCondition(BtChrWork* target, BtChrWork* source, uint32_t bit, uint16_t turns,
                           int16_t value)
{
    BtCondition* slot = AllocConditionSlot(target);
    if (slot == nullptr) {
        DebugPrint("CBattle::SetCondition: actor %u has no free condition slot for %08x\n",
                   target->m_wNo, bit);
        return;
    }
    slot->m_dwMask = bit;
    // Turns is the default kind; the switch below changes it where a condition counts something
    // else or doesn't run out.
    slot->m_byKind = kCondKindTurns;
    slot->m_byTicked = 1;
    uint32_t n = turns;
    const bool self = source == target;
    if (m_nTopPhase == kTurnLoopPhase && (bit & kFirstElevenSlots) != 0) {
        PlayDamageVoice(target, 1);
    }
    const float scale = target->m_fBodyValue * 2.0f;
    for (const ConditionEffect& e : kConditionEffects) {
        // Has to come before the bit is set in the word further down, or the effect would be taken
        // as already running and not start.
        if (e.bit == bit && (target->Conditions() & bit) == 0) {
            PlaySystemEffect(e.effect, target, &slot->m_pEffect, e.flags, scale,
                             e.follows ? target : nullptr);
        }
    }
    int32_t sound = -1;
    switch (bit) {
    case kCondPoison:
        // A turn count of 0 asks for the condition's own default: 9 here, 3 or 5 in the groups
        // below.
        n = n == 0 ? 9 : n;
        break;
    case kCondFreeze:
    case kCondConfusion:
        n = n == 0 ? 3 : n;
        break;
    case kCondSleep:
    case kCondArtsSeal:
    case kCondBlind:
    case kCondParalysis:
    case kCondFaint:
        n = n == 0 ? 5 : n;
        break;
    case kCondPetrify:
        slot->m_byKind = kCondKindForever;
        n = 0;
        break;
    case kCondInstantDeath:
        PlaySystemEffect(35, target, nullptr, 0, scale, nullptr);
        // Takes the whole HP at once. The entry itself is dropped again at the end of the method.
        SubHP(target, target->m_Status.m_dwHP);
        break;
    case kCondArtsGuard:
    case kCondCraftGuard:
    case kCondMaxGuard:
    case kCondArtsReflect:
        // Counted by hits on this very condition: CountDownConditions lowers it on tick 2 when the
        // key equals its mask.
        slot->m_byKind = kCondKindUses;
        AddTextPopup(target,
                     bit == kCondArtsGuard    ? "ARTS GUARD"
                     : bit == kCondCraftGuard ? "CRAFT GUARD"
                     : bit == kCondMaxGuard   ? "MAX GUARD"
                                              : "ARTS REFLECT",
                     bit == kCondCraftGuard ? kLilac : kBlue);
        break;
    case kCondHpRecovery:
    case kCondCpRecovery:
        slot->m_nValue = value;
        AddTextPopup(target, bit == kCondHpRecovery ? "HP RECOVERY" : "CP RECOVERY", kBlue);
        // The self kind spends its first turn tick on becoming the turns kind, so the turn in
        // which an actor casts on itself isn't charged.
        slot->m_byKind = self ? kCondKindSelf : slot->m_byKind;
        break;
    case kCondStealth:
        AddTextPopup(target, "STEALTH", kBlue);
        sound = 529;
        // Actors from number 8 up really disappear from the field, while the others keep their
        // body visible. RemoveCondition undoes the same two body flags under the same test.
        if (target->m_wNo >= kFirstEnemyActor) {
            target->Conditions() |= kCondStealth;
            HideChr(target);
            if (target->m_pBody != nullptr) {
                target->m_pBody->m_bDispFlags |= kDispHidden;
                target->m_pBody->m_wFlags |= kBodyHidden;
            }
        }
        if (self) {
            slot->m_byKind = kCondKindSelf;
            // Marks the stealth as fresh: IsStealthBreakable answers false until the next
            // CountDownConditions sets the mark.
            slot->m_byTicked = 0;
        }
        break;
    case kCondVanish: {
        // Zero or 1000 turns means gone for good. Any other count is lowered by tick 3, so 2 ends
        // at the second such tick.
        slot->m_byKind = n == 0 || n == kVanishForever ? kCondKindForever : kCondKindActions;
        slot->m_nValue = 0;
        if ((target->Conditions() & kCondKO) == 0) {
            AddTextPopup(target, "VANISH", kWhite);
            // An actor that vanishes for good and isn't KO loses its HP and CP too. The EP loss
            // below applies to both forms.
            if (slot->m_byKind == kCondKindForever) {
                SubHP(target, target->m_Status.m_dwHP);
                SubCP(target, target->m_Status.m_wCP, false);
            }
        }
        SubEP(target, target->m_Status.m_wEP, true, false);
        ClearPendingSBreak(target);
        HideChr(target);
        if (target->m_pBody != nullptr) {
            target->m_pBody->m_bDispFlags |= kDispHidden;
            target->m_pBody->m_wFlags |= kBodyHidden;
        }
        m_ActTurn.HideChrIcons(target);
        break;
    }
    case kCondKO:
        target->Conditions() |= kCondKO;
        if (m_pEffectMngr != nullptr) {
            // The running effects of all slots are killed, not just that of the new one. The early
            // return then skips the turn, sound and motion steps below.
            for (BtCondition& each : target->m_aCondition) {
                m_pEffectMngr->KillEffect(&each.m_pEffect);
            }
        }
        return;
    case kCondConditionGuard:
        slot->m_byKind = self ? kCondKindSelf : slot->m_byKind;
        break;
    case kCondTransform:
        // The value is the form, which the speed, reach and movement rules read.
        slot->m_nValue = value;
        break;
    default:
        break;
    }
    if ((bit & (kCondArtsSeal | kCondParalysis)) != 0) {
        // ARTS_SEAL breaks off an arts cast and PARALYSIS a craft charge, whether already under
        // way or merely decided. Other actions carry on.
        const uint16_t cast = bit == kCondArtsSeal ? kAlgoArtsCast : kAlgoCraftCharge;
        if (target->m_wAlgo == cast || target->m_nDecidedAlgo == cast) {
            target->m_byActionCancelled = 1;
            ClearChrAction(target, 1);
        }
        sound = bit == kCondArtsSeal ? 519 : 521;
    }
    if ((bit & (kCondSleep | kCondConfusion | kCondFaint)) != 0) {
        ShowConditionEmotion(target, bit, slot);
        sound = bit == kCondSleep ? 527 : (bit == kCondConfusion ? 26 : 24);
    }
    for (const StatPopup& stat : kStatPopups) {
        if (stat.bit != bit) {
            continue;
        }
        slot->m_nValue = value;
        // A value of 0 counts as a raise, so it takes the raised text and, outside the white rows,
        // pink.
        const uint32_t color = stat.white ? kWhite : (value >= 0 ? kPink : kLilac);
        AddTextPopup(target, value >= 0 ? stat.raised : stat.lowered, color);
        if (bit == kCondStrUp) {
            sound = value >= 0 ? 542 : 543;
        }
        slot->m_byKind = self ? kCondKindSelf : slot->m_byKind;
    }
    if (sound >= 0 && m_pSeMgr != nullptr) {
        m_pSeMgr->SoundEffectPlay(sound, 1, 0, 100, 0, 35, 0);
    }

    // Catches the conditions that set no default of their own: a stat change with 0 turns lasts 5.
    if ((slot->m_byKind == kCondKindTurns || slot->m_byKind == kCondKindSelf) && n == 0) {
        n = 5;
    } else if (slot->m_byKind == kCondKindForever) {
        n = kPermanentTurns;
    }
    // Comes after the defaults so that they can't overwrite the single turn. PETRIFY isn't among
    // the afflictions and stays permanent.
    const bool affliction = (bit & kAfflictions) != 0 || ((bit & kCondStats) != 0 && value < 0);
    if (affliction && HasEquipEffect(target->m_wNo, kShortAffliction) != 0) {
        n = 1;
        if (m_nStep == battle_turn::kStepKnockOut || m_nStep == battle_turn::kStepReflectEnd) {
            // In these two steps the self kind lets the one turn outlast the next turn tick, which
            // would otherwise bring it to zero at once.
            slot->m_byKind = kCondKindSelf;
        }
    }
    slot->m_dwTurns = n;
    target->Conditions() |= bit;
    // The bit has to be set before this, since ClearConditionSlot finds its slot through the word.
    // The result is an actor without HP and without an INSTANT_DEATH entry.
    if (bit == kCondInstantDeath) {
        ClearConditionSlot(target, bit);
    }
    // Tests the whole word and not just the new bit, so an actor that is already disabled passes
    // through here again with each later condition.
    if ((target->Conditions() & kCondDisabling) != 0) {
        ClearChrAction(target, 0);
        StartDisabledMotion(target);
    }
    if ((target->Conditions() & kCondSBreakBlock) != 0) {
        DisableSBreakMember(target);
    }
}

// Takes off one condition together with its effect, emotion icon and hidden state. Pass a single
// bit, as the special cases compare the mask for equality. A sign of -1 leaves a raise in place
// and +1 leaves a cut; 0 removes either.
void CBattle::RemoveCondition(BtChrWork* actor, uint32_t mask, int32_t sign)
{
    if (mask == 0) {
        return;
    }
    bool faints = false;
    BtCondition* slot = FindCondition(actor, mask, 0);
    if (slot != nullptr) {
        if ((sign < 0 && slot->m_nValue > 0) || (sign > 0 && slot->m_nValue < 0)) {
            return;
        }
        // In a dark battle BLIND stays on unless the actor wears the accessory, and the return
        // leaves slot, bit and effect as they were.
        if (mask == kCondBlind && m_pGlobal != nullptr &&
            m_pGlobal->m_SaveData.TestMode2(kDarkBattle) != 0) {
            bool sees = false;
            for (uint16_t item : actor->m_awEquip) {
                sees = sees || item == kDarkSight;
            }
            if (!sees) {
                return;
            }
        }
        // Read now because clearing the slot zeroes the turns. A guard that ran out has 0 turns
        // here; one taken off early still has some and brings no FAINT.
        faints = mask == kCondConditionGuard && slot->m_dwTurns == 0;
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->EndEffect(&slot->m_pEffect);
        }
        // The icon is stopped just when it belongs to this condition, so another condition's
        // emotion isn't cut off.
        if (actor->m_dwEmotion == mask && slot->m_dwEmotion == mask) {
            m_Emotion.Stop(actor->m_wNo);
        }
    }
    if (mask == kCondStealth && actor->m_wNo >= kFirstEnemyActor &&
        (actor->Conditions() & kCondStealth) != 0) {
        // Without a free cell the actor comes back where it stands: leaving
        // it hidden would keep it out of reach for the rest of the battle.
        if (!PlaceOnNearestFreeCell(actor)) {
            DebugPrint("CBattle::RemoveCondition: no free cell for actor %u, shown where it "
                       "stands\n",
                       actor->m_wNo);
        }
        if ((actor->Conditions() & kCondDisabling) != 0) {
            StartDisabledMotion(actor);
        }
        if (actor->m_pBody != nullptr) {
            actor->m_pBody->m_bDispFlags &= static_cast<uint16_t>(~kDispHidden);
            actor->m_pBody->m_wFlags &= static_cast<uint16_t>(~kBodyHidden);
        }
        // Done ahead of ShowChr, so the actor no longer counts as stealthy when it is shown. The
        // general clearing below then finds nothing more to free.
        ClearConditionSlot(actor, kCondStealth);
        ShowChr(actor, 1);
        if (actor->m_pBody != nullptr) {
            // Shown at alpha 0 and faded in over 500 ms.
            actor->m_pBody->m_fFade = 0.0f;
            actor->m_pBody->m_fFadeStep = 255.0f / 500.0f;
        }
    }
    if (mask == kCondVanish) {
        ReturnFromVanish(actor);
    } else {
        ClearConditionSlot(actor, mask);
    }
    if (faints) {
        // Waits until the guard's bit is gone, because the rule for FAINT is blocked by that very
        // bit.
        AddCondition(actor, actor, kCondFaint, 1, 100);
    }
    // ClearConditionSlot also resets the actor's emotion, so the first slot still carrying one
    // gets its icon started again. The mask test passes over freed slots.
    for (BtCondition& each : actor->m_aCondition) {
        if (each.m_dwMask != 0 && each.m_dwEmotion != 0) {
            ShowConditionEmotion(actor, each.m_dwMask, &each);
            break;
        }
    }
    if (actor->m_pBody != nullptr) {
        // Returns the body to plain white with nothing added, whichever condition was removed.
        actor->m_pBody->m_dwColor = 0xFFFFFFFF;
        actor->m_pBody->m_dwAddColor = 0;
    }
}

// Frees the slot and the bit without touching the effect or the icon on screen. The slot is looked
// up first, since FindCondition fails once the bit is cleared.
void CBattle::ClearConditionSlot(BtChrWork* actor, uint32_t mask)
{
    BtCondition* slot = FindCondition(actor, mask, 0);
    if (slot != nullptr) {
        slot->m_dwMask = 0;
        slot->m_byKind = 0;
        slot->m_dwTurns = 0;
        slot->m_dwEmotion = 0;
    }
    actor->Conditions() &= ~mask;
    actor->m_dwEmotion = 0;
}

// The tick value chooses which kinds are lowered: 0 takes amount off the amount kind, 1 is a turn,
// 2 a use of the condition named by key, and 3 an action. Conditions of other kinds keep their
// count.
void CBattle::CountDownConditions(BtChrWork* actor, uint32_t amount, uint8_t tick, uint32_t key)
{
    if (actor->IsEmptySlot()) {
        return;
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(kConditionSlots); ++k) {
        const uint32_t bit = GetConditionBit(k);
        BtCondition* slot = FindCondition(actor, bit, 0);
        if (slot == nullptr) {
            continue;
        }
        // Set on live conditions whatever the tick, which is what makes a fresh stealth breakable.
        slot->m_byTicked = 1;
        const uint8_t kind = slot->m_byKind;
        if (tick == 0 && kind == kCondKindAmount) {
            // The count is unsigned, so 3 less 5 is held at 0 where a plain subtraction would wrap
            // to a huge number.
            slot->m_dwTurns = slot->m_dwTurns > amount ? slot->m_dwTurns - amount : 0;
        } else if ((tick == 1 && kind == kCondKindTurns) ||
                   (tick == 3 && kind == kCondKindActions) ||
                   (tick == 2 && kind == kCondKindUses && slot->m_dwMask == key)) {
            if (slot->m_dwTurns > 0) {
                --slot->m_dwTurns;
            }
        } else if (tick == 1 && kind == kCondKindSelf) {
            // A self-cast condition of 3 turns stays at 3 on its first turn tick, then goes to 2,
            // 1 and 0, and ends on the fourth.
            slot->m_byKind = kCondKindTurns;
            continue;
        } else {
            continue;
        }
        if (slot->m_dwTurns == 0) {
            RemoveCondition(actor, bit, 0);
            // Party members earn this bonus when one of the first eleven conditions runs out by
            // counting. A cure doesn't pass through here.
            if (actor->m_wNo < kPartySlots && k <= kLastAbnormalSlot) {
                m_ResultBonus.AddBonus(8, 2, 1);
            }
        }
    }
}

// Wipes everything without going through RemoveCondition, so its follow-ups don't happen: BLIND
// goes even in a dark battle, no FAINT follows the guard, and a hidden body isn't shown again. The
// second loop kills the effects of all slots, including those the bit word doesn't list.
void CBattle::ClearConditions(BtChrWork* actor)
{
    for (uint32_t k = 0; k < static_cast<uint32_t>(kConditionSlots); ++k) {
        ClearConditionSlot(actor, GetConditionBit(k));
    }
    for (BtCondition& slot : actor->m_aCondition) {
        slot.m_dwMask = 0;
        if (m_pEffectMngr != nullptr) {
            m_pEffectMngr->KillEffect(&slot.m_pEffect);
        }
    }
    actor->Conditions() = 0;
    m_Emotion.Stop(actor->m_wNo);
}

void CBattle::ResetConditions(BtChrWork* actor)
{
    // The word is read before the wipe, which zeroes it; KO is the one condition put back.
    const uint32_t kept = actor->Conditions();
    ClearConditions(actor);
    if ((kept & kCondKO) != 0) {
        SetCondition(actor, nullptr, kCondKO, 0, 0);
    }
}

// Goes through RemoveCondition, so its refusals hold here too: BLIND survives a cure in a dark
// battle without the accessory.
void CBattle::CureAbnormal(BtChrWork* actor)
{
    for (uint32_t bit : kCureOrder) {
        RemoveCondition(actor, bit, 0);
    }
}

// A slot is free when its mask is 0, and it comes back reset so that no old effect handle or
// emotion remains. The caller has to set the mask before asking again, or it would get the same
// slot.
BtCondition* CBattle::AllocConditionSlot(BtChrWork* actor)
{
    for (BtCondition& slot : actor->m_aCondition) {
        if (slot.m_dwMask == 0) {
            slot = BtCondition{};
            return &slot;
        }
    }
    return nullptr;
}

// An actor shows one emotion at a time, so the running one stops first. The mask is noted in both
// slot and actor, and RemoveCondition compares the two to tell whose icon is up.
void CBattle::ShowConditionEmotion(BtChrWork* actor, uint32_t mask, BtCondition* slot)
{
    m_Emotion.Stop(actor->m_wNo);
    slot->m_dwEmotion = mask;
    actor->m_dwEmotion = mask;
    for (const EmotionFrames& e : kEmotionFrames) {
        if (e.bit == mask) {
            const float head = actor->m_pBody != nullptr ? actor->m_pBody->m_fHeadHeight : 0.0f;
            m_Emotion.Add(actor->m_wNo, 0.0f, head, e.first, e.last, e.frameMs, 0, 1.0f);
        }
    }
}

// Steps in just when the actor is idle, casting or charging; during other actions the motion isn't
// replaced.
void CBattle::StartDisabledMotion(BtChrWork* actor)
{
    const uint16_t algo = actor->m_wAlgo;
    if (algo != kAlgoIdle && algo != kAlgoArtsCast && algo != kAlgoCraftCharge) {
        return;
    }
    if ((actor->Conditions() & (kCondFreeze | kCondPetrify)) != 0) {
        StartChrScript(actor, 12, 0, 0);
    }
    if ((actor->Conditions() & (kCondSleep | kCondFaint)) != 0) {
        StartChrScript(actor, 11, 0, 0);
    }
}

// An actor without stealth also gives true; false means a self-cast stealth that has not yet seen
// a countdown.
bool CBattle::IsStealthBreakable(const BtChrWork* actor)
{
    const BtCondition* slot = FindCondition(actor, kCondStealth, 0);
    return slot == nullptr || slot->m_byTicked != 0;
}
