// Action effects: what one hit of an attack, craft, art or item does to one
// target. Guards and reflection are settled first, then the effect slots of
// the action record run through DoEffect.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "platform/csemgr.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kATDelayImmune = 0x800;  // second flags
constexpr uint16_t kNoEquipAilments = 0x40; // second flags
constexpr uint32_t kFlagNoEffects = 0x1000;
constexpr uint32_t kFlagEnemiesImmune = 0x80000;
constexpr int kFirstEnemy = 8;
// Actor numbers are tested against this before m_adwPendingCond or the S-Break words in
// m_anBattleWord are indexed; a target numbered 16 or above takes damage but gets no pending
// ailments.
constexpr int kRolledTargets = 16; // actors with S-Break words and pending masks
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF888888;
constexpr uint32_t kLightGrey = 0xFFAAAAAA;
constexpr uint8_t kBonusGuard = 11;
constexpr uint8_t kBonusExtraSlot1 = 9;
constexpr uint8_t kBonusExtraSlot2 = 10;
constexpr int32_t kItemUseRecord = 3;
constexpr int32_t kBonusRecord = 148;
constexpr uint32_t kCurePowerChr = 0x31000100;
constexpr uint16_t kAlgoArtsCast = 6;
constexpr uint16_t kAlgoCharge = 8;
constexpr int32_t kInterruptEffect = 26;
constexpr int32_t kHitSound = 501;
constexpr int32_t kDamageCap = 99999;
constexpr uint32_t kHpCap = 99999;
constexpr uint32_t kEpCpCap = 0xFFFF;

// Equipment effects (quartz ids) read here.
constexpr int32_t kAbsorbEarthWaterFireWind = 171;
constexpr int32_t kAbsorbTimeSpaceMirage = 176;
constexpr int32_t kReflectPhysical = 178;
constexpr int32_t kReflectArts = 179;
constexpr int32_t kAbsorbPhysical = 0xFFFC;
constexpr int32_t kArtsRecovery = 152;
constexpr int32_t kItemRecovery = 148;

// The action record (32 bytes).
constexpr int kRecFlags = 2;
constexpr int kRecArea = 5;
constexpr int kRecType = 6; // two type bytes
constexpr int kRecReach = 8;
constexpr int kRecSize = 10;
constexpr int kRecEpCost = 16;
constexpr int kRecParams = 20; // two slots of two 16-bit words
constexpr uint16_t kRecUnresistable = 0x200;
constexpr uint16_t kRecNoReflect = 0x4000;
constexpr int kRecBytes = 32;

// The item record (28 bytes) as the battle reads it.
constexpr int kItemFlags = 2;
constexpr int kItemKind = 5;
constexpr int kItemType = 6; // two type bytes; of equipment, its class and its effect kind
constexpr int kItemExtraType = 8;
constexpr int kItemElement = 8; // of equipment of kind 13
constexpr int kItemArea = 9;
constexpr int kItemReach = 10;
constexpr int kItemSize = 11;
constexpr int kItemChance = 11; // of weapons and quartz
constexpr int kItemParams = 12;
constexpr int kItemExtraParams = 20;
constexpr uint8_t kItemVoiceKind = 19;
constexpr uint8_t kElementKind = 13;
constexpr uint8_t kGuardClass = 1;
constexpr uint8_t kItemTargetFlags = 0x20 | 0x40; // copied into the rebuilt record

constexpr int kWeaponSlot = 0;
constexpr int kAccessorySlots[] = {3, 4};

// The ailment bit of each on-hit type 4-15 (12 none).
constexpr uint32_t kAilmentOfType[] = {0x1, 0x2,  0x400, 0x40,  0x10, 0x20,
                                       0x8, 0x80, 0,     0x100, 0x4,  0x200};
// The conditions types 30-39 remove.
constexpr uint32_t kRemovedByType[] = {0x1, 0x2, 0x400, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100};
// The group masks of accessory guard kinds 0-20.
constexpr uint32_t kGuardGroups[] = {0,     0x1,   0x2,   0x4,   0x8,   0x10, 0x20,
                                     0x40,  0x80,  0x100, 0x200, 0x400, 0x6,  0x50,
                                     0x421, 0x188, 0,     0,     0,     0,    0x7FF};
// The colours of "ATT GUARD" by element 0-7.
constexpr uint32_t kElementColor[] = {0xFFFFFFFF, 0xFFAA4400, 0xFF2222FF, 0xFFFF1100,
                                      0xFF88FF88, 0xFFFFFFFF, 0xFFFFEE44, 0xFF888888};
constexpr uint32_t kLoweredStats[] = {kCondStrUp, kCondDefUp, kCondAtsUp, kCondAdfUp,
                                      kCondDexUp, kCondAglUp, kCondMovUp, kCondSpdUp};

// One effect as DoEffect takes it. Type 0 has no case there, so a default slot stands for no
// effect.
struct EffectSlot {
    uint8_t type = 0;
    uint16_t params[CBattle::kEffectParams] = {};
};

// Slot 0 takes its type from byte 6 and its words from bytes 20 and 22; slot 1 takes byte 7 and
// bytes 24 and 26. The slot is not range-checked, so it must be 0 or 1.
EffectSlot RecordSlot(const uint8_t* record, int slot)
{
    EffectSlot s;
    s.type = record[kRecType + slot];
    s.params[0] = ReadLE16(record + kRecParams + 4 * slot);
    s.params[1] = ReadLE16(record + kRecParams + 4 * slot + 2);
    return s;
}

// True when one unit carries the party flag and the other the enemy flag. A unit with neither flag
// opposes nobody, so guards do not stop its actions.
bool Opposing(const BtChrWork* a, const BtChrWork* b)
{
    return ((a->m_wFlags & kPartySide) != 0 && (b->m_wFlags & kEnemySide) != 0) ||
           ((a->m_wFlags & kEnemySide) != 0 && (b->m_wFlags & kPartySide) != 0);
}

bool HasCondition(const BtChrWork* actor, uint32_t mask)
{
    return CBattle::FindCondition(actor, mask, 0) != nullptr;
}

// p percent of `max`, in 64 bits, held to `cap`.
uint32_t Percent(uint32_t p, uint32_t max, uint32_t cap)
{
    // The product can pass 32 bits because p comes from a 16-bit parameter: 65535 * 99999 is about
    // 6.5 billion. The division rounds down, so 33 percent of 1000 is 330 and 33 percent of 10 is
    // 3.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{p} * max / 100, cap));
}

bool Roll(uint32_t chance)
{
    return static_cast<uint32_t>(CYr6Calc::RandN(100)) < chance;
}

} // namespace

// The gate in front of ApplyActionEffectsNow. It turns down hits that must have no effect, and
// checks both actor numbers before the real work uses them as indices.
void CBattle::ApplyActionEffects(BtChrWork* source, BtChrWork* target)
{
    if ((m_dwFlags & kFlagNoEffects) != 0 || source == nullptr || target == nullptr) {
        return;
    }
    if (target->m_wNo >= kActors || source->m_wNo >= kActors) {
        DebugPrint("CBattle::ApplyActionEffects: actor %u or target %u is no actor, skipped\n",
                   source->m_wNo, target->m_wNo);
        return;
    }
    if ((m_dwFlags & kFlagEnemiesImmune) != 0 && target->m_wNo >= kFirstEnemy) {
        return;
    }
    // While m_bEffectSkip is set, the hit is handed to AddDamageCue as kCueApply and nothing is
    // worked out in this call.
    if (m_bEffectSkip != 0) {
        AddDamageCue(kCueApply, target, source, 0, 0, 0, 0);
        return;
    }
    ApplyActionEffectsNow(source, target);
}

// Applies one hit in a fixed order: miss test, action record, guards, reflection, the two effect
// slots, the item's extra effect, voices, then the turn bonus's extra slot. Each early return
// drops everything after it, so a guarded or reflected hit also gives no voice and no bonus
// effect.
void CBattle::ApplyActionEffectsNow(BtChrWork* actor, BtChrWork* target)
{
    if (GetHitResult(actor, target)) {
        AddMissPopup(target->m_pBody, 0);
        return;
    }
    // DoEffect sets this mark when a gamble (types 70 and 71) is lost, and the voice choice below
    // reads it. A mark left from an earlier hit would pick the wrong voice mode.
    target->m_byGamble = 0;
    const bool item = actor->m_wActKind == 5;
    int32_t voiceMode = 0;
    EffectSlot extra;
    const uint8_t* source = nullptr;
    if (item) {
        // Without its item the item-use record keeps an earlier item's shape:
        // nothing is applied then.
        const uint8_t* itemRecord = BuildItemAction(actor->m_wActId, kItemUseRecord);
        if (itemRecord != nullptr && m_pGlobal != nullptr) {
            // Fetched after BuildItemAction, which has just written the item's types, parameters,
            // area, reach and flags into this same table record.
            source = m_pGlobal->m_ItemProc.GetMagicData(kItemUseRecord);
            if (itemRecord[kItemKind] == kItemVoiceKind) {
                voiceMode = 1;
            }
            extra.type = itemRecord[kItemExtraType];
            for (int p = 0; p < kEffectParams; ++p) {
                // The item stores these parameters as signed bytes. 0xF6 is -10 and widens to
                // 0xFFF6, which DoEffect reads back as -10; without the sign step it would become
                // 246.
                const auto value = static_cast<int8_t>(itemRecord[kItemExtraParams + p]);
                extra.params[p] = static_cast<uint16_t>(static_cast<int16_t>(value));
            }
        }
    } else {
        source = GetMagicData(actor, actor->m_wActId);
    }
    if (source == nullptr) {
        DebugPrint("CBattle::ApplyActionEffects: actor %u has no record for action %u (kind %u), "
                   "no effect\n",
                   actor->m_wNo, actor->m_wActId, actor->m_wActKind);
        return;
    }
    uint8_t record[kRecBytes];
    // Working from a copy keeps this hit's slots fixed while DoEffect runs, and they are read
    // again afterwards for the bonus test. The item-use record in the table is shared by all items
    // and rewritten by BuildItemAction.
    std::memcpy(record, source, sizeof(record));

    // Guards work only between opposing sides, so an ally's heal passes through. The full guard,
    // or an active guard bonus, stops any action kind; the craft guard stops kinds 0, 3 and 4, and
    // the arts guard kind 2. Items (kind 5) therefore pass the last two. The first match wins, so
    // just one guard is counted down.
    if (Opposing(actor, target)) {
        const uint16_t kind = actor->m_wActKind;
        uint32_t guard = 0;
        if (HasCondition(target, kCondMaxGuard) || m_AtBonus.GetActiveBonus() == kBonusGuard) {
            guard = kCondMaxGuard;
        } else if (HasCondition(target, kCondCraftGuard) && (kind == 0 || kind == 3 || kind == 4)) {
            guard = kCondCraftGuard;
        } else if (HasCondition(target, kCondArtsGuard) && kind == 2) {
            guard = kCondArtsGuard;
        }
        if (guard != 0) {
            AddTextPopup(target, "GUARD", kWhite);
            CountDownConditions(target, 0, kCondKindUses, guard);
            // This mark outlives the guard condition: if the guard has run out by the next hit,
            // the test below still stops that hit for as long as the mark is set.
            target->m_byGuarded = 1;
            return;
        }
    }
    if (target->m_byGuarded != 0) {
        return;
    }
    // A hit that will be reflected does nothing to the target here. Both tests look at the actor's
    // current action, so m_wActId must still be the action being applied.
    if (WillReflectPhysical(actor, target) || WillReflectArts(actor, target)) {
        return;
    }
    MagicData art;
    ReadMagicData(record, &art);
    const int32_t category = CGlobal::GetArtsCategory(&art, nullptr);
    // Stealth is taken off before the slots run, so a stealth condition given by this action
    // itself (type 56) is not removed again.
    if (category == 0 && HasCondition(target, kCondStealth)) {
        RemoveCondition(target, kCondStealth, 0);
    }
    // Slot order matters: types 22 and 25 heal the actor from m_nLastDamage, which a damaging slot
    // 0 has just set. With 200 damage from slot 0 and type 25 with a second parameter of 30 in
    // slot 1, the actor gets 60 HP back if the chance roll passes.
    for (int slot = 0; slot < 2; ++slot) {
        const EffectSlot s = RecordSlot(record, slot);
        DoEffect(actor, target, s.type, s.params);
    }
    if (item && extra.type != 0) {
        DoEffect(actor, target, extra.type, extra.params);
    }

    // Tested after the effects because a lost gamble is known only then. Voice mode 2 replaces
    // mode 1 and is not reached from mode 0.
    if (voiceMode == 1 &&
        (actor->m_wActId == 472 || actor->m_wActId == 473 || target->m_byGamble != 0)) {
        voiceMode = 2;
    }
    const bool voice = category == 1 || voiceMode != 0 ||
                       (actor->m_dwChrId == kCurePowerChr && IsGuestSlot(actor->m_wNo, 1));
    if (voice) {
        // On another unit the voice plays in any mode, 0 included. An actor acting on itself gets
        // a voice only when an item has set the mode.
        if (target != actor) {
            PlayReceiveVoice(target, voiceMode);
        } else if (voiceMode != 0) {
            PlayReceiveVoice(actor, voiceMode);
        }
    }

    const EffectSlot first = RecordSlot(record, 0);
    const EffectSlot second = RecordSlot(record, 1);
    const auto damaging = [](uint8_t type) { return type == 1 || type == 2 || type == 80; };
    const uint8_t bonus = m_AtBonus.GetActiveBonus();
    // The extra-slot bonuses join in only when a slot of the action is of type 1, 2 or 80; type 3
    // does not count. Bonus 9 runs slot 0 of record 148 and bonus 10 runs slot 1, as a further
    // DoEffect on the same target.
    if ((damaging(first.type) || damaging(second.type)) &&
        (bonus == kBonusExtraSlot1 || bonus == kBonusExtraSlot2)) {
        const uint8_t* extraRecord =
            m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetMagicData(kBonusRecord) : nullptr;
        if (extraRecord != nullptr) {
            const EffectSlot s = RecordSlot(extraRecord, bonus == kBonusExtraSlot1 ? 0 : 1);
            DoEffect(actor, target, s.type, s.params);
        }
    }
}

namespace {

// The recovery quartz: an art of a caster with quartz 152 heals half again
// as much, an item on a target with quartz 148 twice as much.
uint32_t RecoveryBonus(const BtChrWork* actor, const BtChrWork* target, uint32_t amount)
{
    // Arts look at the caster's quartz, items at the target's. The arts bonus is cut to a whole
    // number, so 101 becomes 151; the item bonus doubles in 64 bits and stops at the 32-bit limit
    // instead of wrapping.
    if (actor->m_wActKind == 2 && CBattle::HasEquipEffect(actor->m_wNo, kArtsRecovery) != 0) {
        return static_cast<uint32_t>(amount * 1.5);
    }
    if (actor->m_wActKind == 5 && CBattle::HasEquipEffect(target->m_wNo, kItemRecovery) != 0) {
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{amount} * 2, UINT32_MAX));
    }
    return amount;
}

} // namespace

// Runs one effect slot. The meaning of the two parameters depends on the type: p0 may be a chance,
// an amount, a percentage or a signed stat change, and p1 is often handed on to AddCondition. The
// result is 0 for an unknown type, a failed ailment roll or an interrupt that did not happen. It
// is not a general success flag, as several types return 1 after a failed roll or when reflection
// blocks them.
int32_t CBattle::DoEffect(BtChrWork* actor, BtChrWork* target, uint8_t type,
                          const uint16_t params[kEffectParams])
{
    const uint16_t p0 = params[0];
    const uint16_t p1 = params[1];
    // Rolled for all types, even those that ignore it, so moving it into the cases would change
    // the sequence of random numbers. A p0 of 30 passes on rolls 0 to 29, and 100 or more passes
    // on any roll.
    const bool chance = CrtRand() % 100 < p0;
    const bool reflecting = m_anBattleWord[kWordReflecting] != 0;
    const bool sBreakPending = target->m_wNo < kRolledTargets && m_anBattleWord[target->m_wNo] != 0;
    // The signed reading of p0 lets one type both raise and lower a stat: 0xFFF6 is -10.
    const auto value = static_cast<int16_t>(p0);
    PartyParameter& st = target->m_Status;
    switch (type) {
    case 1:
    case 2:
        m_nLastDamage = CalcPhysicalDamage(actor, target, 0);
        return 1;
    // Type 3 follows the same course as CalcPhysicalDamage but does not roll the actor's equipment
    // ailments, holds the damage to 99999 itself, and absorbs by element.
    case 3: {
        int32_t damage = CalcDamage(actor, target, 1);
        ApplyCritical(target, &damage);
        damage = std::min(damage, kDamageCap);
        m_nLastDamage = damage;
        const uint16_t element = m_wLastElement;
        // Quartz 171 absorbs elements 1 to 4 and quartz 176 elements 5 to 7; element 0 is not
        // absorbed. Half the damage, rounded down, comes back as HP, so 301 heals 150.
        // m_nLastDamage keeps the full 301.
        const bool absorbs =
            actor != target && ((HasEquipEffect(target->m_wNo, kAbsorbEarthWaterFireWind) != 0 &&
                                 element >= 1 && element <= 4) ||
                                (HasEquipEffect(target->m_wNo, kAbsorbTimeSpaceMirage) != 0 &&
                                 element >= 5 && element <= 7));
        if (absorbs) {
            AddHP(target, static_cast<uint32_t>(damage >> 1), true);
            return 1;
        }
        ApplyDamage(target, actor, damage, 1);
        if (m_pSeMgr != nullptr) {
            m_pSeMgr->SoundEffectPlay(kHitSound, 1, 0, 100, 0, 35, 0);
        }
        PlayDamageVoice(target, 0);
        if (target->m_wNo < kRolledTargets) {
            // Ailments gathered for this target are given after the damage, then cleared so the
            // next hit does not give them a second time.
            AddCondition(actor, target, m_adwPendingCond[target->m_wNo], 0, 0);
            m_adwPendingCond[target->m_wNo] = 0;
        }
        return 1;
    }
    // The type picks its ailment bit by type - 4, so type 6 takes entry 2, which is 0x400. Type 12
    // has no case, matching the zero in the table.
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
        if (!chance) {
            return 0;
        }
        AddCondition(actor, target, kAilmentOfType[type - 4], p1, 0);
        return 1;
    case 16:
        AddCondition(actor, target, kCondVanish, p1, value);
        return 1;
    // AT is left alone while a reflection is running or the target has an S-Break pending. An
    // immune target shows RESIST instead, and the effect still returns 1.
    case 17:
        if (!reflecting && !sBreakPending) {
            if ((target->m_wFlags2 & kATDelayImmune) != 0) {
                AddTextPopup(target, "RESIST", kWhite);
            } else {
                AddTextPopup(target, "AT DELAY", kGrey);
                target->m_byATChanged = 1;
                AddATDelay(target, p0);
            }
        }
        return 1;
    case 18:
        return InterruptCast(actor, target, chance);
    case 19:
        if (chance) {
            AddCondition(actor, target, kCondTransform, p1, 0);
            SubCP(target, 20, true);
        }
        return 1;
    case 22:
        if (!reflecting && m_nLastDamage > 0) {
            AddHP(actor, static_cast<uint32_t>(m_nLastDamage), true);
        }
        return 1;
    // The amount is held to what the target has, so the actor gains no more than is taken: a p0 of
    // 100 against 30 EP moves 30.
    case 23:
        if (!reflecting) {
            const uint32_t amount = std::min<uint32_t>(p0, st.m_wEP);
            SubEP(target, amount, true, true);
            AddEP(actor, amount, true);
            if (target->m_wAlgo == kAlgoArtsCast || target->m_wPrevAlgo == kAlgoArtsCast) {
                const uint8_t* art = GetMagicData(target, target->m_wActId);
                const int32_t cost = art == nullptr || m_pGlobal == nullptr
                                         ? 0
                                         : m_pGlobal->m_ItemProc.CalcQuartzBonus(
                                               target->m_wNo, ReadLE16(art + kRecEpCost));
                // st refers to the live status, so this is the EP left after the drain. A target
                // that can no longer pay for the art it is casting loses its action; with no
                // record the cost is 0 and the cast goes on.
                if (st.m_wEP < cost) {
                    ClearChrAction(target, 1);
                }
            }
        }
        return 1;
    case 24:
        if (!reflecting) {
            const int32_t amount = std::min<int32_t>(p0, st.m_wCP);
            SubCP(target, amount, true);
            GiveCP(actor, amount, true);
        }
        return 1;
    case 25:
        if (chance && m_nLastDamage > 0) {
            AddHP(actor, static_cast<uint32_t>(int64_t{m_nLastDamage} * p1 / 100), true);
        }
        return 1;
    case 26:
        if (!reflecting) {
            // Takes a tenth of the calculated damage as EP, and at least 1 unless the damage is 0:
            // 250 gives 25 and 9 gives 1. The float constant lies slightly above 0.1, so multiples
            // of ten are not cut down by one.
            int32_t d = CalcDamage(actor, target, 1);
            if (d != 0) {
                d = std::max(static_cast<int32_t>(d * static_cast<double>(0.1f)), 1);
            }
            SubEP(target, static_cast<uint32_t>(d), true, true);
            AddEP(actor, static_cast<uint32_t>(d), true);
        }
        return 1;
    case 27: {
        // CalcHeal's result is held at 0 before the cast, as a negative value would turn into a
        // huge unsigned heal. The recovery quartz works on the finished heal here, whereas types
        // 50 and 51 apply it to the amount going in.
        const int32_t heal = CalcHeal(target, actor, p0, p1);
        AddHP(target, RecoveryBonus(actor, target, static_cast<uint32_t>(std::max(heal, 0))), true);
        return 1;
    }
    case 28:
        AddEP(target, RecoveryBonus(actor, target, p0), true);
        return 1;
    case 29:
        GiveCP(target, p0, true);
        return 1;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
        RemoveCondition(target, kRemovedByType[type - 30], 0);
        return 1;
    case 40:
    case 41:
    case 42:
    case 43:
        // The shift needs the four condition bits that start at kCondStrUp to stay adjacent and in
        // the order of types 40 to 43. The other stats are named one by one.
        AddCondition(actor, target, kCondStrUp << (type - 40), p1, value);
        return 1;
    case 44:
        AddCondition(actor, target, kCondSpdUp, p1, value);
        return 1;
    case 45:
        AddCondition(actor, target, kCondAglUp, p1, value);
        return 1;
    case 46:
        AddCondition(actor, target, kCondMovUp, p1, value);
        return 1;
    case 47:
        CureAbnormal(target);
        return 1;
    case 48:
    case 49:
        // Only stat conditions with a negative value are taken off, so raised stats survive. Type
        // 49 goes on to cure ailments as well.
        for (uint32_t stat : kLoweredStats) {
            const BtCondition* slot = FindCondition(target, stat, 0);
            if (slot != nullptr && slot->m_nValue < 0) {
                RemoveCondition(target, stat, -1);
            }
        }
        if (type == 49) {
            CureAbnormal(target);
        }
        return 1;
    case 50:
    case 51: {
        Revive(target);
        // Type 50 gives p0 HP and type 51 gives p0 percent of maximum HP. With 50 percent of 3000
        // the base is 1500, and an item on a target with quartz 148 makes it 3000 before CalcHeal.
        // A zero amount revives without a heal.
        const uint32_t base = type == 50 ? p0 : Percent(p0, st.m_dwMaxHP, kHpCap);
        const uint32_t amount = std::min(RecoveryBonus(actor, target, base), kHpCap);
        if (amount != 0) {
            const int32_t heal = CalcHeal(target, actor, static_cast<int32_t>(amount), p1);
            AddHP(target, static_cast<uint32_t>(std::max(heal, 0)), true);
        }
        return 1;
    }
    case 52:
        AddCondition(actor, target, kCondHpRecovery, p1, value);
        return 1;
    case 53:
        AddCondition(actor, target, kCondCpRecovery, p1, value);
        return 1;
    case 54:
        if (!reflecting && !sBreakPending) {
            target->m_nAT = 0;
            target->m_byATChanged = 1;
            AddTextPopup(target, "AT ADVANCE", kLightGrey);
        }
        return 1;
    case 55:
        if (!reflecting) {
            // Pays HP for CP. The loss is held to the HP left, so 30 percent of 1000 takes 300, or
            // 120 when only 120 remain, which leaves the target at 0.
            SubHP(target, std::min(Percent(p0, st.m_dwMaxHP, kHpCap), st.m_dwHP));
            GiveCP(target, p1, true);
        }
        return 1;
    case 56:
        AddCondition(actor, target, kCondStealth, p1, value);
        return 1;
    case 57:
        AddCondition(actor, target, kCondCraftGuard, p1, value);
        return 1;
    case 58:
        AddCondition(actor, target, kCondArtsGuard, p1, value);
        return 1;
    case 59:
        AddCondition(actor, target, kCondArtsReflect, p1, value);
        return 1;
    case 60:
        AddCondition(actor, target, kCondMaxGuard, actor->m_bySCraftLevel == 2 ? p1 : p0, 0);
        return 1;
    // Counts as handled but changes nothing, unlike an unknown type, which returns 0.
    case 63:
        return 1;
    case 66:
    case 73: {
        const int32_t heal =
            CalcHeal(target, nullptr, static_cast<int32_t>(Percent(p0, st.m_dwMaxHP, kHpCap)), 0);
        AddHP(target, RecoveryBonus(actor, target, static_cast<uint32_t>(std::max(heal, 0))), true);
        if (type == 73) {
            RemoveCondition(target, kCondBurn, 0);
        }
        return 1;
    }
    case 67:
        AddEP(target, RecoveryBonus(actor, target, Percent(p0, st.m_wMaxEP, kEpCpCap)), true);
        return 1;
    case 68:
        // The maximum CP is a signed field, so a negative one is raised to 0 before it is widened
        // to unsigned.
        GiveCP(target,
               static_cast<int32_t>(
                   Percent(p0, static_cast<uint32_t>(std::max<int16_t>(st.m_nMaxCP, 0)), kEpCpCap)),
               true);
        return 1;
    case 69:
        if (!chance) {
            return 0;
        }
        // A second random number picks one of the condition bits 0 to 11, so the ailment does not
        // depend on the roll that let the effect through.
        AddCondition(actor, target, 1u << (CrtRand() % 12), p1, 0);
        return 1;
    // A win gives 100 CP for type 70 and 200 for type 71. A loss leaves the target at 1 HP, and
    // type 71 also takes 200 CP. The test for more than 1 HP keeps the unsigned subtraction from
    // wrapping at 0.
    case 70:
    case 71:
        if (chance) {
            GiveCP(target, type == 70 ? 100 : 200, true);
        } else {
            target->m_byGamble = 1;
            if (type == 71) {
                SubCP(target, 200, true);
            }
            if (st.m_dwHP > 1) {
                SubHP(target, st.m_dwHP - 1);
            }
        }
        return 1;
    case 72:
        AddCondition(actor, target, kCondDexUp, p1, value);
        return 1;
    case 74:
        RemoveCondition(target, kCondSleep, 0);
        RemoveCondition(target, kCondConfusion, 0);
        RemoveCondition(target, kCondFaint, 0);
        return 1;
    case 77:
        // There is no random roll in this case: the confusion is added when the actor's level
        // equals or exceeds the target's.
        if (actor->m_Status.m_wLevel >= st.m_wLevel) {
            AddCondition(actor, target, kCondConfusion, p1, 0);
        }
        return 1;
    case 78:
        AddCondition(actor, target,
                     kCondStrUp | kCondDefUp | kCondAtsUp | kCondAdfUp | kCondSpdUp | kCondMovUp,
                     p1, value);
        return 1;
    case 79:
        AddCondition(actor, target, kCondDefUp | kCondAdfUp, p1, value);
        return 1;
    case 80:
        // The actor with m_wChrNo 2 strikes with damage kind 2, others with kind 0. IsPhysicalType
        // and IsArtsType split type 80 by the same test, so all three must change together.
        m_nLastDamage = CalcPhysicalDamage(actor, target, actor->m_wChrNo == 2 ? 2 : 0);
        return 1;
    case 81:
        AnalyzeEnemy(target);
        return 1;
    case 82: {
        Revive(target);
        CureAbnormal(target);
        const uint16_t percent = actor->m_bySCraftLevel == 2 ? p1 : p0;
        const int32_t heal = CalcHeal(
            target, actor, static_cast<int32_t>(Percent(percent, st.m_dwMaxHP, kHpCap)), 100);
        AddHP(target, static_cast<uint32_t>(std::max(heal, 0)), true);
        return 1;
    }
    case 83: {
        // Two separate rolls: p0 decides the interrupt and p1 the faint. The result reports the
        // interrupt alone, so a faint may have been added when 0 comes back.
        const int32_t cancelled = InterruptCast(actor, target, chance);
        if (CrtRand() % 100 < p1) {
            AddCondition(actor, target, kCondFaint, 0, 0);
        }
        return cancelled;
    }
    case 85:
        AddCondition(actor, target, kCondStrUp | kCondDefUp | kCondSpdUp | kCondConditionGuard, p1,
                     value);
        return 1;
    default:
        return 0;
    }
}

// The full course of a physical hit, from damage through absorption or loss to sound, voice and
// ailments. The result becomes m_nLastDamage in DoEffect, which the draining types use afterwards.
int32_t CBattle::CalcPhysicalDamage(BtChrWork* actor, BtChrWork* target, uint8_t kind)
{
    int32_t damage = CalcDamage(actor, target, kind);
    // Gathers ailments in m_adwPendingCond and may set m_byInstantKill before any HP changes; the
    // gathered ailments are given after the damage.
    RollEquipAilments(target, actor, damage);
    ApplyCritical(target, &damage);
    // An absorbing target gains the whole damage as HP, not the half used for absorbed arts. It
    // gets no hit sound or damage voice, and the damage is still returned.
    if (actor != target && HasEquipEffect(target->m_wNo, kAbsorbPhysical) != 0) {
        AddHP(target, static_cast<uint32_t>(damage), true);
        return damage;
    }
    ApplyDamage(target, actor, damage, kind);
    if (m_pSeMgr != nullptr) {
        m_pSeMgr->SoundEffectPlay(kHitSound, 1, 0, 100, 0, 35, 0);
    }
    PlayDamageVoice(target, 0);
    DebugPrint("物理ダメージ  ターゲット[%d] 自分[%d]\n", target->m_wNo, actor->m_wNo);
    if (target->m_wNo < kRolledTargets) {
        AddCondition(actor, target, m_adwPendingCond[target->m_wNo], 0, 0);
        m_adwPendingCond[target->m_wNo] = 0;
    }
    return damage;
}

// Rolls the on-hit effects of the actor's weapon and all its quartz. Each piece rolls for itself
// and the resulting bits are joined, so one hit can gather several ailments for CalcPhysicalDamage
// to give.
void CBattle::RollEquipAilments(BtChrWork* target, BtChrWork* actor, int32_t damage)
{
    (void)damage; // the rolls do not depend on the damage
    if (target->m_wNo >= kRolledTargets || (target->m_wFlags2 & kNoEquipAilments) != 0 ||
        GetHitResult(actor, target) || m_pGlobal == nullptr) {
        return;
    }
    uint16_t sources[1 + CSSaveData::kQuartzSlots];
    sources[0] = actor->m_awEquip[kWeaponSlot];
    std::copy(std::begin(actor->m_awQuartz), std::end(actor->m_awQuartz), sources + 1);
    uint32_t& pending = m_adwPendingCond[target->m_wNo];
    for (uint16_t id : sources) {
        // Ids 0 and 0xFFFF mark an empty slot and are not looked up.
        const uint8_t* record =
            id == 0 || id == 0xFFFF ? nullptr : m_pGlobal->m_ItemProc.GetItemRecord(id);
        if (record == nullptr) {
            continue;
        }
        const uint8_t kind = record[kItemType + 1];
        const uint8_t chance = record[kItemChance];
        // Kind 76 makes two rolls with the same chance, one for the instant kill and one for
        // poison, so either, both or neither may come up. It is handled before the shared single
        // roll below.
        if (kind == 76) {
            if (Roll(chance)) {
                m_byInstantKill = 1;
            }
            if (Roll(chance)) {
                pending |= kCondPoison;
            }
            continue;
        }
        if (!Roll(chance)) {
            continue;
        }
        if (kind >= 4 && kind <= 15 && kind != 12) {
            pending |= kAilmentOfType[kind - 4];
        } else if (kind == 18) {
            // The equipment's own roll has already passed, so the interrupt is sent as allowed. It
            // takes effect at once instead of waiting among the pending ailments.
            InterruptCast(actor, target, true);
        } else if (kind == 75) {
            m_byInstantKill = 1;
        }
    }
}

// Breaks off the target's cast and returns 1 only when it did so. The previous algo counts too, so
// a target that has just left the casting or charging algo can still be interrupted.
int32_t CBattle::InterruptCast(BtChrWork* actor, BtChrWork* target, bool allowed)
{
    const auto casting = [](uint16_t algo) { return algo == kAlgoArtsCast || algo == kAlgoCharge; };
    if (!casting(target->m_wAlgo) && !casting(target->m_wPrevAlgo)) {
        return 0;
    }
    const uint8_t* record = GetMagicData(target, target->m_wActId);
    // Tested before `allowed`, so a cast that cannot be broken shows RESIST even when the chance
    // roll failed.
    if (record != nullptr && (ReadLE16(record + kRecFlags) & kRecUnresistable) != 0) {
        AddTextPopup(target, "RESIST", kWhite);
        return 0;
    }
    if (!allowed) {
        return 0;
    }
    // The mark keeps a second interrupt from playing the effect and crediting the actor again; the
    // target's action is cleared either way.
    if (target->m_byInterrupted == 0) {
        target->m_byInterrupted = 1;
        PlaySystemEffect(kInterruptEffect, target, nullptr, 0, 1.0f, nullptr);
        if ((actor->m_wFlags & kPartySide) != 0 && (target->m_wFlags & kEnemySide) != 0) {
            NoteArtCancel(actor);
        }
    }
    ClearChrAction(target, 1);
    return 1;
}

// Tells whether an accessory covers one of the condition groups asked for, or the hit will be
// reflected, which counts as guarded too. Kind 13, for example, has mask 0x50 and so covers 0x10
// and 0x40; one shared bit is enough.
bool CBattle::IsGuardedByAccessory(const BtChrWork* actor, const BtChrWork* target, uint32_t groups)
{
    if (m_pGlobal != nullptr) {
        for (int slot : kAccessorySlots) {
            const uint16_t id = target->m_awEquip[slot];
            const uint8_t* record =
                id == 0 || id == 0xFFFF ? nullptr : m_pGlobal->m_ItemProc.GetItemRecord(id);
            if (record == nullptr || record[kItemType] != kGuardClass) {
                continue;
            }
            const uint8_t kind = record[kItemType + 1];
            if (kind < std::size(kGuardGroups) && (kGuardGroups[kind] & groups) != 0) {
                return true;
            }
        }
    }
    return WillReflectPhysical(actor, target) || WillReflectArts(actor, target);
}

namespace {

// The first effect type of the actor's action when a reflection may apply:
// actor and target differ, not both on the party side, and the record does
// not forbid it; 0 otherwise.
uint8_t ReflectableType(const CBattle& battle, const BtChrWork* actor, const BtChrWork* target)
{
    if (actor == nullptr || actor == target ||
        ((actor->m_wFlags & kPartySide) != 0 && (target->m_wFlags & kPartySide) != 0)) {
        return 0;
    }
    const uint8_t* record = battle.GetMagicData(actor, actor->m_wActId);
    if (record == nullptr || (ReadLE16(record + kRecFlags) & kRecNoReflect) != 0) {
        return 0;
    }
    // Only the first slot's type decides. Callers read 0 as "cannot be reflected", so a second
    // slot that does damage does not make an action reflectable.
    return record[kRecType];
}

// Unlike ReflectableType, this does not look at sides or at the record's no-reflect flag, since
// the craft guard tests need just the type.
uint8_t FirstType(const CBattle& battle, const BtChrWork* actor, const BtChrWork* target)
{
    if (actor == nullptr || actor == target) {
        return 0;
    }
    const uint8_t* record = battle.GetMagicData(actor, actor->m_wActId);
    return record != nullptr ? record[kRecType] : 0;
}

// Type 2 is in neither this group nor the arts group, so the reflection tests let it through.
bool IsPhysicalType(uint8_t type, const BtChrWork* actor)
{
    return type == 1 || (type == 80 && actor->m_wChrNo != 2);
}

bool IsArtsType(uint8_t type, const BtChrWork* actor)
{
    return type == 3 || (type == 80 && actor->m_wChrNo == 2);
}

} // namespace

bool CBattle::WillReflectPhysical(const BtChrWork* actor, const BtChrWork* target) const
{
    const uint8_t type = ReflectableType(*this, actor, target);
    return type != 0 && IsPhysicalType(type, actor) &&
           HasEquipEffect(target->m_wNo, kReflectPhysical) != 0;
}

// Arts can be turned back by a condition or by quartz, whereas physical hits need the quartz.
bool CBattle::WillReflectArts(const BtChrWork* actor, const BtChrWork* target) const
{
    const uint8_t type = ReflectableType(*this, actor, target);
    return type != 0 && IsArtsType(type, actor) &&
           (HasCondition(target, kCondArtsReflect) ||
            HasEquipEffect(target->m_wNo, kReflectArts) != 0);
}

bool CBattle::IsCraftGuardedPhysical(const BtChrWork* actor, const BtChrWork* target) const
{
    return FirstType(*this, actor, target) == 1 && HasCondition(target, kCondCraftGuard);
}

bool CBattle::IsCraftGuardedArts(const BtChrWork* actor, const BtChrWork* target) const
{
    const uint8_t type = FirstType(*this, actor, target);
    return type != 0 && IsArtsType(type, actor) && HasCondition(target, kCondCraftGuard);
}

// Joins the element bits of all worn equipment of kind 13, so two pieces of the same element count
// once. An actor number that fails the check gives 0.
uint32_t CBattle::GetEquipElementBits(const BtChrWork* actor) const
{
    if (!__BT_CHR_NO_OK_AL(actor->m_wNo) || m_pGlobal == nullptr) {
        return 0;
    }
    uint32_t bits = 0;
    for (uint16_t id : actor->m_awEquip) {
        const uint8_t* record =
            id == 0 || id == 0xFFFF ? nullptr : m_pGlobal->m_ItemProc.GetItemRecord(id);
        if (record != nullptr && record[kItemKind] == kElementKind) {
            bits |= GetElementBit(record[kItemElement]);
        }
    }
    return bits;
}

void CBattle::PopupAttGuard(const BtChrWork* target, uint32_t element)
{
    AddTextPopup(target, "ATT GUARD",
                 element < std::size(kElementColor) ? kElementColor[element] : kWhite);
}

// Turns the art record into the given item's action by overwriting it in the loaded table, then
// returns the item record, not the art. Callers fetch the art record afterwards. When only the art
// is absent the item record still comes back, so a non-null result does not prove that anything
// was rebuilt.
const uint8_t* CBattle::BuildItemAction(int32_t item, int32_t art)
{
    if (m_pGlobal == nullptr) {
        return nullptr;
    }
    CItemProc& items = m_pGlobal->m_ItemProc;
    const uint8_t* itemRecord = items.GetItemRecord(item);
    const uint8_t* artRecord = items.GetMagicData(art);
    if (itemRecord == nullptr || artRecord == nullptr) {
        DebugPrint("CBattle::BuildItemAction(%d, %d): no item or art record, nothing rebuilt\n",
                   item, art);
        return itemRecord;
    }
    uint8_t copy[kRecBytes];
    // Starting from the art record keeps the bytes an item does not supply, such as the EP cost.
    std::memcpy(copy, artRecord, sizeof(copy));
    copy[kRecType] = itemRecord[kItemType];
    copy[kRecType + 1] = itemRecord[kItemType + 1];
    // Eight bytes cover the parameters of both slots, two 16-bit words each.
    std::memcpy(copy + kRecParams, itemRecord + kItemParams, 8);
    copy[kRecArea] = itemRecord[kItemArea];
    const auto range = [&](int at) {
        // Reach and size are signed bytes in the item but 16-bit words in the action: 0xFF must
        // become 0xFFFF, not 0x00FF.
        return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(itemRecord[at])));
    };
    WriteLE16(copy + kRecReach, range(kItemReach));
    WriteLE16(copy + kRecSize, range(kItemSize));
    const uint8_t flags = itemRecord[kItemFlags];
    // Exactly one of 0x10 and 0x80 is set, then the item's 0x20 and 0x40 are added: item flags
    // 0x30 give 0x30, and 0x21 gives 0xA0. The art record's earlier flags are dropped.
    const uint16_t targetFlags = (flags & 0x10) != 0 ? 0x10 : 0x80;
    WriteLE16(copy + kRecFlags, static_cast<uint16_t>(targetFlags | (flags & kItemTargetFlags)));
    // The item-use record of the loaded table takes the item's shape: the
    // area, reach and target rules read that record for every item.
    std::memcpy(const_cast<uint8_t*>(artRecord), copy, sizeof(copy));
    return itemRecord;
}
