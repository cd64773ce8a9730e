/*
 * Checks the damage and healing sums of a battle for one party attacker and one enemy target.
 * Stats, action and magic records are set first, then a hit is calculated and compared with a
 * number worked out by hand. Most sums are kept below 15, where the random spread is nothing, so
 * that single truncations stay visible; the random parts are tested by collecting the results of
 * many hits. The critical mark is a separate step: a battle word sets it, and applying it raises
 * the amount and clears the word.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"
#include "support/battle_effects_fixture.h"

namespace {

constexpr int kAttacker = 2;
constexpr int kTarget = 9;

// Records: 1 power 100, 2 power 99, 3 power 250, 4 power 100 of element 2.
class Damage : public BattleEffectsTest {
protected:
    void SetUp() override
    {
        BattleEffectsTest::SetUp();
        MagicData elemental = Record(1, 100);
        elemental.battle4[0] = 2;
        // The action id is the index into this list, and the empty record in front makes the ids
        // start at 1.
        LendRecords({MagicData{}, Record(1, 100), Record(1, 99), Record(1, 250), elemental});
        Act(kAttacker, 0, 1);
    }

    // Kind 0 sets STR against DEF, kind 1 ATS against ADF.
    int32_t Hit(uint8_t kind = 0)
    {
        return m_battle->CalcDamage(Actor(kAttacker), Actor(kTarget), kind);
    }
};

} // namespace

TEST_F(Damage, TheHundredthTruncatesBelowExactProducts)
{
    // The defence leaves a damage below 15, so no spread hides h: each case
    // would be 3 higher if h were the exact hundredth.
    struct Case {
        int16_t attack;
        uint16_t kind; // action kind
        uint16_t id;
        uint8_t sCraftLevel;
        int16_t defence;
        int32_t damage;
    };
    // The expected values fit 2.5 x h - 1.25 x defence, cut to a whole number. For the first row
    // that is 247.5 - 245 = 2.5, so 2; with h at 100 it would be 5.
    const Case cases[] = {
        {100, 0, 1, 0, 196, 2}, // 10,000 -> h 99
        {123, 0, 1, 0, 240, 5}, // 12,300 -> h 122
        {125, 0, 2, 0, 240, 7}, // 12,375 -> h 123
        {100, 4, 3, 2, 692, 5}, // S-craft at 200 CP: power 349, h 348
        {100, 4, 3, 1, 496, 2}, // below 200 CP the power stays 250: h 249
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attack " << c.attack << " record " << c.id);
        Stats(kAttacker, c.attack, 0, 0, 0);
        Stats(kTarget, 0, c.defence, 0, 0);
        Act(kAttacker, c.kind, c.id);
        Actor(kAttacker)->m_bySCraftLevel = c.sCraftLevel;
        const int32_t damage = Hit();
        // A fifteenth of anything below 15 is 0 in whole numbers, so these results are compared
        // exactly.
        if (c.damage < 15) {
            EXPECT_EQ(damage, c.damage);
        } else {
            EXPECT_NEAR(damage, c.damage, c.damage / 15);
        }
    }
}

TEST_F(Damage, SmallDamageRules)
{
    struct Case {
        int16_t attack;
        int16_t defence;
        uint32_t hp;
        uint8_t guarded;
        int32_t damage;
    };
    // The last two rows have the same sum, 25 - 23.75, cut to 1. Only the HP differs: a hit that
    // would leave 2 or less takes everything, so 3 HP gives a damage of 3.
    const Case cases[] = {
        {21, 40, 1000, 0, 1}, // h 20: 0 against DEF 40 becomes 1
        {21, 40, 1000, 1, 0}, // ... and a guarded hit stays 0
        {11, 9, 1000, 0, 13}, // 13: no spread
        {11, 19, 3, 0, 3},    // 1 on 3 HP leaves 2: the hit kills
        {11, 19, 4, 0, 1},    // 1 on 4 HP leaves 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attack " << c.attack << " DEF " << c.defence);
        Stats(kAttacker, c.attack, 0, 0, 0);
        Stats(kTarget, 0, c.defence, 0, 0);
        Actor(kTarget)->m_Status.m_dwHP = c.hp;
        Actor(kTarget)->m_byGuarded = c.guarded;
        // Repeated, because a spread that should not be there might not show in a single hit.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(Hit(), c.damage);
        }
    }
}

TEST_F(Damage, SpreadIsAFifteenthEachWay)
{
    Stats(kAttacker, 11, 0, 0, 0); // h 10
    Stats(kTarget, 0, 8, 0, 0);    // 15 before the spread
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(Hit());
    }
    // 25 - 10 = 15, and a fifteenth of 15 is 1, so exactly three values can appear; 200 hits are
    // enough to see them all.
    EXPECT_EQ(seen, (std::set<int32_t>{14, 15, 16}));
}

TEST_F(Damage, TheLastingConditionKillsAThirdOfHits)
{
    m_battle->SetCondition(Actor(kTarget), nullptr, kCondPetrify, 0, 0);
    Stats(kTarget, 0, 9, 0, 0);
    Stats(kAttacker, 11, 0, 0, 0);
    int kills = 0;
    for (int i = 0; i < 1000; ++i) {
        // A kill sets the turns to 0 but keeps the slot, so they are refilled before each hit. An
        // ordinary hit here is 13, which can't be taken for the 1000 of a kill.
        CBattle::FindCondition(Actor(kTarget), kCondPetrify, 0)->m_dwTurns = 9999;
        if (Hit() == 1000) {
            ++kills;
            EXPECT_EQ(Slot(kTarget, kCondPetrify)->m_dwTurns, 0u);
        }
    }
    // The draw is random, so the limits leave a margin of 60 kills on either side of 300.
    EXPECT_GT(kills, 240);
    EXPECT_LT(kills, 360);
}

TEST_F(Damage, ElementsTakeTheBestEfficacyAndShowTheGuard)
{
    Act(kAttacker, 2, 4); // element 2, kind 2: no equipment elements
    Stats(kAttacker, 0, 0, 22, 0);
    Stats(kTarget, 0, 0, 0, 9);
    Actor(kTarget)->m_awElement[2] = 50;
    int32_t damage = 0;
    // ATS 22 at 50 % is 11, so h is 10 and the damage 25 - 11.25, cut to 13. The second half
    // reaches the same 13 with ATS 11 and no efficacy, which shows that 0 is read as neutral and
    // not as no damage.
    std::string log = LogOf([&] { damage = Hit(1); }); // ATS 11 at 50 %: h 10
    EXPECT_EQ(damage, 13);
    EXPECT_EQ(m_battle->m_wLastElement, 2);
    EXPECT_EQ(Count(TakeWords(), "9 \"ATT GUARD\" ff2222ff"), 1);

    Stats(kAttacker, 0, 0, 11, 0);
    Actor(kTarget)->m_awElement[2] = 0; // a record without efficacies is neutral
    log = LogOf([&] { damage = Hit(1); });
    EXPECT_EQ(damage, 13);
    EXPECT_EQ(Count(log, "ATT GUARD"), 0);
}

TEST_F(Damage, DeveloperSwitches)
{
    Stats(kAttacker, 11, 0, 0, 0);
    Stats(kTarget, 0, 9, 0, 0);
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgEnemyInvincible;
    EXPECT_EQ(Hit(), 0);
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgPartyInvincible;
    EXPECT_EQ(Hit(), 13);
    // The roles are swapped, because this switch protects the party only; the hit on the enemy
    // just above goes through.
    EXPECT_EQ(m_battle->CalcDamage(Actor(kTarget), Actor(kAttacker), 0), 0);
    // x 8 on the attack only: 88 x 100 gives h 87.
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgPartyStrong;
    Stats(kTarget, 0, 170, 0, 0);
    EXPECT_EQ(Hit(), 5);
    // A huge attack stays a large positive number.
    Stats(kAttacker, 32767, 0, 0, 0);
    Stats(kTarget, 0, 0, 0, 0);
    Actor(kTarget)->m_Status.m_dwHP = 0xFFFFFFF0u;
    // The switch above is still on: 32767 x 8 gives an h of about 262,135 and a damage of about
    // 655,337. The spread can take off a fifteenth, which leaves some 611,600.
    EXPECT_GT(Hit(), 600000);
}

TEST_F(Damage, AutomaticBattlesAndTheRateScale)
{
    Stats(kAttacker, 11, 0, 0, 0);
    Stats(kTarget, 0, 9, 0, 0);
    m_battle->m_anBattleWord[CBattle::kWordDamageRate] = 200;
    // Twice the 13 of the plain hit, so the rate is applied after that sum has been cut.
    EXPECT_EQ(Hit(), 26);
    m_battle->m_anBattleWord[CBattle::kWordDamageRate] = 100;
    m_battle->m_dwFlags = 0x20;
    for (int i = 0; i < 50; ++i) {
        const int32_t damage = Hit();
        EXPECT_GE(damage, 0);
        EXPECT_LT(damage, 300);
    }
}

TEST_F(Damage, HealingSpreadsByAtwentieth)
{
    Act(kAttacker, 2, 1);
    Stats(kAttacker, 0, 0, 100, 0);
    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const int32_t amount = m_battle->CalcHeal(Actor(3), Actor(kAttacker), 500, 10);
        // The middle is 1000 and a twentieth of it is 50. Items and a missing caster get the bare
        // 500, without caster's share and without spread.
        EXPECT_GE(amount, 950);
        EXPECT_LE(amount, 1050);
        seen.insert(amount);
    }
    EXPECT_GT(seen.size(), 50u);
    Act(kAttacker, 5, 1);
    EXPECT_EQ(m_battle->CalcHeal(Actor(3), Actor(kAttacker), 500, 10), 500) << "items";
    EXPECT_EQ(m_battle->CalcHeal(Actor(3), nullptr, 500, 10), 500) << "no caster";
}

TEST_F(Damage, CriticalRaisesByHalfOnce)
{
    for (int32_t amount = 1; amount <= 4; ++amount) {
        std::set<int32_t> seen;
        for (int i = 0; i < 60; ++i) {
            int32_t x = amount;
            m_battle->m_anBattleWord[CBattle::kWordCritical] = 1;
            m_battle->ApplyCritical(Actor(kTarget), &x);
            seen.insert(x);
        }
        // The set is the same for amounts 1 to 4, and it matches 3, 4 or 5 raised by half and cut:
        // 4.5, 6 and 7.5.
        EXPECT_EQ(seen, (std::set<int32_t>{4, 6, 7})) << amount;
    }
    int32_t x = 10;
    m_battle->m_anBattleWord[CBattle::kWordCritical] = 1;
    // Throws away the words of the loop, so that the count below sees only this critical.
    TakeWords();
    m_battle->ApplyCritical(Actor(kTarget), &x);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordCritical], 0);
    EXPECT_EQ(Count(TakeWords(), "\"CRITICAL\" fffec97e"), 1);
    m_battle->ApplyCritical(Actor(kTarget), &x);
    EXPECT_EQ(x, 15) << "the mark is spent";

    // STEALTH marks the next hit critical.
    m_battle->SetCondition(Actor(kAttacker), nullptr, kCondStealth, 3, 0);
    Stats(kAttacker, 11, 0, 0, 0);
    Stats(kTarget, 0, 9, 0, 0);
    Hit();
    // Calculating the hit only sets the mark; the raise itself waits for the critical to be
    // applied.
    EXPECT_EQ(m_battle->m_anBattleWord[CBattle::kWordCritical], 1);
}

TEST_F(Damage, CriticalAndHealHoldTheirRange)
{
    // A raise past 32 bits stays at the largest amount.
    struct Case {
        int32_t amount;
        int32_t raised;
    };
    // 1431655764 x 3 / 2 is 2147483646, one below the limit. Two more would give 2147483649, which
    // no longer fits and is held at the largest value.
    const Case cases[] = {
        {1431655764, 2147483646},
        {1431655766, INT32_MAX},
        {INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        int32_t x = c.amount;
        m_battle->m_anBattleWord[CBattle::kWordCritical] = 1;
        m_battle->ApplyCritical(Actor(kTarget), &x);
        EXPECT_EQ(x, c.raised) << c.amount;
    }

    // STR 32767, power 32767 and an efficacy of 65535, raised by a critical.
    MagicData strongest = Record(1, 32767);
    strongest.battle4[0] = 2;
    LendRecords({MagicData{}, strongest});
    Act(kAttacker, 0, 1);
    Stats(kAttacker, 32767, 0, 0, 0);
    Stats(kTarget, 0, 0, 0, 0);
    Actor(kTarget)->m_Status.m_dwHP = 0xFFFFFFF0u;
    Actor(kTarget)->m_awElement[2] = 65535;
    int32_t damage = Hit();
    m_battle->m_anBattleWord[CBattle::kWordCritical] = 1;
    m_battle->ApplyCritical(Actor(kTarget), &damage);
    EXPECT_EQ(damage, INT32_MAX);

    // A heal at the top of the range keeps its spread inside it.
    Act(kAttacker, 2, 1);
    Stats(kAttacker, 0, 0, 32767, 0);
    for (int i = 0; i < 20; ++i) {
        const int32_t heal = m_battle->CalcHeal(Actor(3), Actor(kAttacker), INT32_MAX, 1);
        // The largest amount less a twentieth is about 2,040,109,000, so a correct result stays
        // above this line, while a wrapped one would be negative.
        EXPECT_GT(heal, 2000000000);
    }
}

TEST_F(Damage, ElementBits)
{
    const uint32_t bits[] = {0, 1, 2, 4, 8, 16, 32, 64, 0};
    for (uint32_t element = 0; element <= 8; ++element) {
        // Elements 1 to 7 give 1 shifted left by element - 1; 0 and 8 have no bit.
        EXPECT_EQ(CBattle::GetElementBit(element), bits[element]) << element;
    }
    EXPECT_EQ(CBattle::GetElementBit(0x103), 4u) << "only the low byte counts";
}
