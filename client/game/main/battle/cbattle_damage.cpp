// The battle's number rules: the damage of one hit, the amount of one heal
// and the critical raise of either. Nothing here changes HP; the callers
// apply what these answer.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// Side bit in an actor's m_wFlags. CalcDamage uses it to choose between the two invincibility
// switches.
constexpr uint16_t kPartySide = 0x4000;
constexpr uint32_t kFlagAutoBattle = 0x20;
constexpr uint8_t kBonusCritical = 8;
constexpr uint16_t kTutorialLastHitPage = 32;
constexpr uint32_t kCriticalColor = 0xFFFEC97E;

// Action record fields read here.
constexpr int kRecElement = 4;
// Offset of the power, read as a signed 16-bit value. For an item the same field also serves as
// the attack.
constexpr int kRecPower = 20;

// The single-precision constants of the rules, widened to double.
constexpr double kTenth = static_cast<double>(0.1f);
// As a float this lies just under 0.01, and with truncation that shows: 20000 * 0.01f gives 199,
// not 200.
constexpr double kHundredth = static_cast<double>(0.01f);
constexpr double kSCraftBoost = static_cast<double>(1.4f);
constexpr double kHealSpread = static_cast<double>(0.05f);
constexpr double kThousandth = static_cast<double>(0.001f);

// The kind picks the pair of stats compared: kPhysical sets STR against DEF, kArts sets ATS
// against ADF, and kPhysicalVsAdf sets STR against ADF.
enum : uint8_t { kPhysical = 0, kArts = 1, kPhysicalVsAdf = 2 };

// Truncates toward zero, held to the 32-bit range.
int32_t ToInt(double value)
{
    // The clamp has to come before the cast, because converting a double outside the int32 range
    // is undefined behaviour.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Whether the actor has a condition of `mask`; its value goes to *value.
bool ConditionValue(const BtChrWork* actor, uint32_t mask, int32_t* value)
{
    // When no condition matches, *value is left as it was, so callers test the result before they
    // read it.
    const BtCondition* slot = CBattle::FindCondition(actor, mask, 0);
    if (slot == nullptr) {
        return false;
    }
    *value = slot->m_nValue;
    return true;
}

} // namespace

uint32_t CBattle::GetElementBit(uint32_t element)
{
    // Only the low byte counts. Id 1 gives 0x01 and id 7 gives 0x40; 0 and anything above 7 give
    // no bit, which CalcDamage treats as no element.
    const uint8_t id = static_cast<uint8_t>(element);
    return id >= 1 && id <= 7 ? 1u << (id - 1) : 0u;
}

int32_t CBattle::CalcDamage(BtChrWork* attacker, BtChrWork* target, uint8_t kind)
{
    // Auto battle answers a plain roll of 0 to 299 and skips every rule below, including the
    // action record and the debug switches.
    if ((m_dwFlags & kFlagAutoBattle) != 0) {
        return CrtRand() % 300;
    }
    // A petrified target has a 30 in 100 chance to lose all its HP at once. The condition's turns
    // are zeroed, and guard, damage rate and the tutorial limit are not consulted. The random
    // number is drawn only when the condition is found.
    if (BtCondition* lasting = FindCondition(target, kCondPetrify, 0);
        lasting != nullptr && CrtRand() % 100 < 30) {
        lasting->m_dwTurns = 0;
        return static_cast<int32_t>(target->m_Status.m_dwHP);
    }
    const PartyParameter& a = attacker->m_Status;
    const PartyParameter& aBase = attacker->m_FileStatus;
    const PartyParameter& t = target->m_Status;
    const PartyParameter& tBase = target->m_FileStatus;

    int64_t attack = a.m_nSTR;
    if (kind == kArts) {
        attack = a.m_nATS;
    } else if (attacker->m_wActKind == kActChainCraft) {
        // A chain craft strikes with the mean STR of its first two members.
        int64_t sum = 0;
        // A missing member is replaced by the attacker, so the sum always has two terms. STR 100
        // and 141 give 241 >> 1 = 120.
        for (int member = 0; member < 2; ++member) {
            const BtChrWork* who = GetChainMember(member);
            sum += (who != nullptr ? who : attacker)->m_Status.m_nSTR;
        }
        attack = sum >> 1;
    }
    const bool debug = m_pGlobal != nullptr;
    // Raises only the attack stat, before the bonuses are worked out, so those are not multiplied.
    // An item's attack is set later and discards this factor.
    if (debug && m_pGlobal->m_Debug.TestBattleFlag(kDbgPartyStrong) &&
        attacker->m_wNo < kPartySlots) {
        attack *= 8;
    }

    const uint8_t* record = GetMagicData(attacker, attacker->m_wActId);
    if (record == nullptr) {
        DebugPrint("CBattle::CalcDamage: actor %u has no record for action %u, no damage\n",
                   attacker->m_wNo, attacker->m_wActId);
        return 0;
    }
    const int16_t recordPower = static_cast<int16_t>(ReadLE16(record + kRecPower));
    int32_t power = recordPower;
    // Level 2 raises the power by 1.4 and truncates. 1.4f lies slightly below 1.4, so a power of
    // 100 becomes 139.
    if (attacker->m_wActKind == kActSCraft && attacker->m_bySCraftLevel == 2) {
        power = ToInt(recordPower * kSCraftBoost);
    }

    int64_t attackBonus = 0;
    int32_t value = 0;
    if (kind == kPhysical) {
        // Condition values are percentages of the file status, not of the current stat: base STR
        // 200 with a value of 25 adds 50. Several bonuses therefore add up instead of compounding.
        if (ConditionValue(attacker, kCondStrUp, &value)) {
            attackBonus += aBase.m_nSTR * value / 100;
        }
        if (ConditionValue(attacker, kCondTransform, &value) && value == 2) {
            attackBonus -= aBase.m_nSTR * 50 / 100;
        }
    } else if (ConditionValue(attacker, kCondAtsUp, &value)) {
        attackBonus += aBase.m_nATS * value / 100;
    }

    // Everything but kPhysical is measured against ADF.
    int64_t defence = kind == kPhysical ? t.m_nDEF : t.m_nADF;
    int64_t defenceBonus = 0;
    if (kind == kPhysical) {
        if (ConditionValue(target, kCondDefUp, &value)) {
            defenceBonus += tBase.m_nDEF * value / 100;
        }
        if (ConditionValue(target, kCondTransform, &value) && value == 2) {
            defenceBonus -= tBase.m_nDEF * 50 / 100;
        }
    } else if (kind == kArts && ConditionValue(target, kCondAdfUp, &value)) {
        defenceBonus += tBase.m_nADF * value / 100;
    }

    // Each step of chain order adds about a tenth of base STR: 200 STR at order 2 adds 40. Order 0
    // adds nothing.
    attackBonus += ToInt(aBase.m_nSTR * kTenth * attacker->m_byChainOrder);
    // An item hits by its record alone, so user stats and bonuses are dropped. This must follow
    // the last change to attackBonus, or part of the user's strength would return.
    if (attacker->m_wActKind == kActItem) {
        attack = static_cast<uint16_t>(recordPower);
        attackBonus = 0;
    }

    const uint8_t element = record[kRecElement];
    m_wLastElement = element;
    uint32_t elements = GetElementBit(element);
    // Only these three action kinds add the equipment's elements to the record's own.
    if (attacker->m_wActKind == kActAttack || attacker->m_wActKind == kActCraft ||
        attacker->m_wActKind == kActSCraft) {
        elements |= GetEquipElementBits(attacker);
    }
    // The strongest matching element decides: efficacies 50 and 150 give 150. The search starts
    // from 0 so that a hit with only weak elements can fall below 100, while a hit without
    // elements keeps 100.
    int64_t rate = 100;
    if (elements != 0) {
        rate = 0;
        for (uint32_t id = 1; id <= 7; ++id) {
            if ((elements & GetElementBit(id)) == 0) {
                continue;
            }
            // An efficacy of 0 is a record that names none: neutral.
            const uint16_t efficacy = target->m_awElement[id];
            rate = std::max<int64_t>(rate, efficacy == 0 ? 100 : efficacy);
            if (rate < 100) {
                PopupAttGuard(target, id);
            }
        }
    }
    AddMonsNoteDefeat(target->m_pNoteEntry, elements);

    // The element rate scales the stat before the bonuses join it. With attack 200, rate 150 and
    // bonus 50 the result is 350, not 375.
    attack = rate * attack / 100;
    defence += defenceBonus;
    attack += attackBonus;
    // 64 bits: a developer x8 attack times a large power passes 32 bits.
    const int32_t h = ToInt(static_cast<double>(attack * power) * kHundredth);
    // With attack 200, power 100 and defence 100, h is 199 and the damage is (995 - 250) * 0.5,
    // truncated to 372.
    int32_t dmg = ToInt((5.0 * h - static_cast<double>(defence) * 2.5) * 0.5);

    // Spreads the damage by up to a fifteenth either way: 372 gives d = 24, so the change runs
    // from -24 to 24. Below 15, d is 0 and the modulus is 1, which leaves the damage unchanged.
    if (dmg > 0) {
        const int32_t d = dmg / 15;
        const int32_t change = CrtRand() % (2 * d + 1) - d;
        dmg += change;
        DebugPrint("ランダム補正 %d\n", change);
    } else {
        // A hit that defence swallows can still do 1 point if the roll falls below a fortieth of
        // the defence. With defence under 40 that limit is 0 and this roll cannot succeed. The
        // negation is done in 64 bits because the smallest int32 has no positive counterpart.
        const int64_t floor = defence / 40;
        DebugPrint("ダメージ０補正 %d %d\n", dmg, static_cast<int32_t>(floor));
        const uint16_t roll =
            static_cast<uint16_t>(CYr6Calc::RandN(static_cast<uint16_t>(-int64_t{dmg})));
        dmg = roll < floor ? 1 : 0;
    }
    // A second, even chance for a hit that is still at 0.
    if (dmg < 1 && CYr6Calc::RandN(100) < 50) {
        dmg = 1;
    }
    // Comes after the two minimum rolls, so a guard also cancels the 1 point they may have
    // granted.
    if ((target->m_byGuarded != 0 && dmg > 0) || dmg < 0) {
        dmg = 0;
    }
    // A percentage, truncated: 150 at a rate of 40 gives 60, and 1 at a rate of 50 gives 0.
    dmg = Clamp32(static_cast<int64_t>(dmg) * m_anBattleWord[kWordDamageRate] / 100);

    const uint32_t hp = t.m_dwHP;
    // A hit that would leave 1 or 2 HP takes them too: 98 damage against 100 HP becomes 100. The
    // first test keeps the unsigned subtraction from wrapping.
    if (hp > static_cast<uint32_t>(dmg) && hp - static_cast<uint32_t>(dmg) <= 2) {
        dmg = static_cast<int32_t>(hp);
    }
    // Only raises the flag. The damage returned here is not yet increased; ApplyCritical does that
    // and clears the flag.
    if (m_AtBonus.GetActiveBonus() == kBonusCritical ||
        FindCondition(attacker, kCondStealth, 0) != nullptr) {
        m_anBattleWord[kWordCritical] = 1;
    }
    // On this tutorial page a lethal hit is cut to leave the target 1 HP.
    if (IsTutorialStep(kTutorialLastHitPage) && static_cast<uint32_t>(dmg) >= hp) {
        dmg = static_cast<int32_t>(hp) - 1;
    }
    if (m_bAutoSet == 0 && debug) {
        const bool party = (target->m_wFlags & kPartySide) != 0;
        if ((party && m_pGlobal->m_Debug.TestBattleFlag(kDbgPartyInvincible)) ||
            (!party && m_pGlobal->m_Debug.TestBattleFlag(kDbgEnemyInvincible))) {
            return 0;
        }
    }
    return dmg;
}

int32_t CBattle::CalcHeal(BtChrWork* target, BtChrWork* caster, int32_t base, int32_t factor)
{
    // Without a caster, or when the caster uses an item, the base amount is used with no stat and
    // no spread.
    int32_t amount = base;
    if (caster != nullptr && caster->m_wActKind != kActItem) {
        const int64_t product = static_cast<int64_t>(caster->m_Status.m_nATS) * base * factor;
        // ATS 500, base 100 and factor 2 give 100000 / 1000 + 100 = 200. The spread s is then 10,
        // so the heal lands between 190 and 210.
        amount = Clamp32(ToInt(static_cast<double>(product) * kThousandth) + int64_t{base});
        const int32_t s = ToInt(amount * kHealSpread);
        amount = Clamp32(int64_t{amount} + CrtRand() % (2 * int64_t{s} + 1) - s);
    }
    // Unlike CalcDamage, a heal applies its raise at once, which also consumes the flag.
    if (m_AtBonus.GetActiveBonus() == kBonusCritical) {
        m_anBattleWord[kWordCritical] = 1;
        ApplyCritical(target, &amount);
    }
    return amount;
}

void CBattle::ApplyCritical(BtChrWork* target, int32_t* amount)
{
    // Does nothing unless the flag is set, and clears it at the end, so one flag gives one raise.
    if (m_anBattleWord[kWordCritical] == 0) {
        return;
    }
    // Half of 1 truncates to 0, so amounts under 5 are replaced by a small roll first. From there
    // half is added: 3 becomes 4, 100 becomes 150.
    if (*amount < 5) {
        *amount = 3 + CYr6Calc::RandN(3);
    }
    // 64 bits: half of an amount above 1,431,655,765 passes 32 bits.
    *amount = Clamp32(int64_t{*amount} + ToInt(*amount * 0.5));
    AddTextPopup(target, "CRITICAL", kCriticalColor);
    m_anBattleWord[kWordCritical] = 0;
}
