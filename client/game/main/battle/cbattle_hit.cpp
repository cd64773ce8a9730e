// What a landed hit does to both sides: the HP taken, the craft points each
// side earns, the turn-history marks, the attacker's drains and the wake-up
// of a sleeping target.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kProtectedNpc = 0x2000;
constexpr uint16_t kTutorialLastHitPage = 32;
constexpr uint16_t kItemMoreCP = 79;
constexpr int32_t kDrainHPQuartz = 170;
constexpr int32_t kDrainEPQuartz = 175;
constexpr int32_t kPopupDamage = 0;
constexpr int32_t kSCraftCP = 100;
constexpr int32_t kMaxCP = 200;

// Action kinds that change the attacker's gain.
constexpr uint16_t kActCraft = 3;
constexpr uint16_t kActSCraft = 4;
constexpr uint16_t kActTeamRush = 9;
constexpr uint16_t kActChainCraft = 10;

// Turn-history marks (byte 0).
constexpr uint8_t kHistHit = 0x01;
constexpr uint8_t kHistAttacked = 0x02;
constexpr uint8_t kHistHeavyHit = 0x08;
constexpr uint8_t kHistPhysicalHit = 0x10;

// The share tests run in single precision, so a hit of exactly 5 % and HP
// of exactly 10 % fall on the intended side.
constexpr float kTenth = 0.1f;
constexpr float kTwentieth = 0.05f;

// Truncates toward zero, held to the 32-bit range (an infinite or huge
// quotient ends at a limit instead of an undefined conversion).
int32_t Truncate(double value)
{
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

// Up to 100 CP a gain counts whole; what it would add above 100 counts half,
// and nothing goes past 200.
int32_t HalveAboveSCraft(int32_t cp, int32_t gain)
{
    if (cp + gain > kMaxCP) {
        gain = kMaxCP - cp;
    }
    if (cp + gain > kSCraftCP) {
        gain = (cp + gain - kSCraftCP) / 2 + kSCraftCP - cp;
    }
    return gain;
}

} // namespace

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
    const double share = static_cast<double>(maxHP) / (static_cast<double>(damage) + 1.0);
    int32_t gain = 0;
    if (attackerCP > kSCraftCP) {
        gain = Truncate(share * 2.5);
    } else {
        gain = HalveAboveSCraft(attackerCP, Truncate(share * 5.0));
    }
    gain = std::clamp(gain, 3, 10);
    if (attacker->m_wActKind == kActCraft || attacker->m_wActKind == kActSCraft) {
        gain >>= 1;
    } else if (attacker->m_wActKind == kActTeamRush && m_wChainMembers > 0) {
        gain /= m_wChainMembers;
    }
    if (HasEquipItem(attacker->m_wNo, kItemMoreCP)) {
        gain += std::max(gain / 2, 1);
    }
    // A party-side target close to its S-craft may enlarge an enemy's gain:
    // the rule is passed with the target first, then with the attacker.
    RaiseCPForTutorial(target, &gain);
    RaiseCPForTutorial(attacker, &gain);
    gain = std::max(gain, 1);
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
    if (arts == 0) {
        history |= kHistPhysicalHit;
    }
    if (damage > 0) {
        history |= kHistHit;
        if ((target->m_wFlags & kProtectedNpc) != 0) {
            m_byNpcAlarm |= kNpcAlarmHit;
            if (maxHP != 0 &&
                static_cast<float>(target->m_Status.m_dwHP) / static_cast<float>(maxHP) < kTenth) {
                m_byNpcAlarm |= kNpcAlarmLowHP;
            }
        }
    }
    if (static_cast<float>(damage) >= static_cast<float>(maxHP) * kTwentieth) {
        history |= kHistHeavyHit;
    }

    // The target's gain grows with the share of its HP the hit took. A
    // target without maximum HP takes the upper limit.
    const int32_t targetCP = target->m_Status.m_wCP;
    int32_t taken = 40;
    if (maxHP != 0) {
        const double part = static_cast<double>(damage) / maxHP;
        taken = targetCP > kSCraftCP ? Truncate(part * 20.0) : Truncate(part * 40.0);
    }
    if (targetCP <= kSCraftCP) {
        taken = HalveAboveSCraft(targetCP, taken);
    }
    taken = std::clamp(taken, 5, 40);
    if (HasEquipItem(target->m_wNo, kItemMoreCP)) {
        taken += std::max(2 * taken, 1);
    }
    RaiseCPForTutorial(target, &taken);
    AddCP(target, std::max(taken, 1));

    // The attacker's drains.
    if (arts == 0) {
        if (HasEquipEffect(attacker->m_wNo, kDrainHPQuartz) != 0) {
            AddHP(attacker, static_cast<uint32_t>(std::max<int64_t>(int64_t{damage} * 25 / 100, 0)),
                  true);
        }
    } else if (HasEquipEffect(attacker->m_wNo, kDrainEPQuartz) != 0) {
        AddEP(attacker, static_cast<uint32_t>(std::max(damage / 100, 1)), true);
    }

    if ((target->Conditions() & kCondSleep) != 0) {
        RemoveCondition(target, kCondSleep, 0);
    }
    const BtCondition* petrify = FindCondition(target, kCondPetrify, 0);
    if (petrify != nullptr && petrify->m_dwTurns == 0) {
        target->m_Status.m_dwHP = 0;
    }
    target->m_wLastAttacker = attacker->m_wNo;
}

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
