#include <gtest/gtest.h>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "support/battle_effects_fixture.h"

namespace {

constexpr int kAttacker = 2;
constexpr int kTarget = 9;

// Every actor starts with no CP and a clean turn history; the attacker
// makes a plain attack.
class DamageApplication : public BattleEffectsTest {
protected:
    void SetUp() override
    {
        BattleEffectsTest::SetUp();
        for (BtChrWork& actor : m_battle->m_aChrWork) {
            actor.m_Status.m_wCP = 0;
            actor.m_abTurnHistory[0] = 0;
        }
        Act(kAttacker, 0, 1);
    }

    // CP of actor n after the hit minus `before`.
    int Gain(int n, int before) const { return m_battle->m_aChrWork[n].m_Status.m_wCP - before; }
    void Hit(int32_t damage, int32_t arts = 1)
    {
        m_battle->ApplyDamage(Actor(kTarget), Actor(kAttacker), damage, arts);
    }
};

} // namespace

TEST_F(DamageApplication, AttackerGainFallsWithTheShareOfHPTaken)
{
    struct Case {
        int32_t damage;
        uint16_t kind;
        bool moreCP;
        int gain;
    };
    // 1000 HP: 1000 / 2 x 5 is held to 10; 1000 / 1001 x 5 = 4.99 gives 4;
    // 1000 / 2001 x 5 = 2.49 is raised to 3. A craft halves, item 79 adds
    // half (at least 1).
    const Case cases[] = {
        {1, 0, false, 10},   {1000, 0, false, 4}, {2000, 0, false, 3}, {1, 3, false, 5},
        {1000, 4, false, 2}, {1, 0, true, 15},    {2000, 3, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "damage " << c.damage << " kind " << c.kind);
        Actor(kAttacker)->m_Status.m_wCP = 0;
        Actor(kAttacker)->m_wActKind = c.kind;
        Actor(kAttacker)->m_awEquip[0] = c.moreCP ? 79 : 0;
        Hit(c.damage);
        EXPECT_EQ(Gain(kAttacker, 0), c.gain);
        EXPECT_NE(Actor(kAttacker)->m_abTurnHistory[0] & 0x02, 0);
    }
}

TEST_F(DamageApplication, GainsAboveOneHundredCountHalf)
{
    // 95 CP hit for its whole HP: 40 becomes 5 + 35 / 2 = 22.
    Actor(kTarget)->m_Status.m_wCP = 95;
    Hit(1000);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_wCP, 117);

    // Above 100 the rates halve: 1000 / 501 x 2.5 = 4.99 for the attacker,
    // 500 / 1000 x 20 = 10 for the target.
    Actor(kAttacker)->m_Status.m_wCP = 150;
    Actor(kTarget)->m_Status.m_wCP = 150;
    Hit(500);
    EXPECT_EQ(Gain(kAttacker, 150), 4);
    EXPECT_EQ(Gain(kTarget, 150), 10);

    // The target's gain lies in 5-40; item 79 adds twice as much again.
    Actor(kTarget)->m_Status.m_wCP = 0;
    Hit(1);
    EXPECT_EQ(Gain(kTarget, 0), 5);
    Actor(kTarget)->m_Status.m_wCP = 0;
    Actor(kTarget)->m_awEquip[2] = 79;
    Hit(1);
    EXPECT_EQ(Gain(kTarget, 0), 15);
}

TEST_F(DamageApplication, ATargetWithoutMaximumHPTakesTheUpperLimit)
{
    Actor(kTarget)->m_wFlags |= 0x2000; // the protected NPC
    Actor(kTarget)->m_Status.m_dwMaxHP = 0;
    Hit(300);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_wCP, 40);
    EXPECT_EQ(Gain(kAttacker, 0), 3);
    EXPECT_EQ(m_battle->m_byNpcAlarm, CBattle::kNpcAlarmHit);
}

TEST_F(DamageApplication, HistoriesAlarmsAndTheLastAttacker)
{
    struct Case {
        int32_t damage;
        int32_t arts;
        uint32_t hp; // before the hit; 1 damage keeps it on the same side of 10 %
        uint8_t history;
        uint8_t alarm;
    };
    const Case cases[] = {
        {0, 1, 1000, 0x00, 0},  {0, 0, 1000, 0x10, 0}, {49, 1, 1000, 0x01, 1},
        {50, 0, 1000, 0x19, 1}, {1, 1, 99, 0x01, 3},   {1, 1, 101, 0x01, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "damage " << c.damage << " HP " << c.hp);
        Actor(kTarget)->m_abTurnHistory[0] = 0;
        Actor(kTarget)->m_wFlags |= 0x2000;
        Actor(kTarget)->m_Status.m_dwHP = c.hp;
        Actor(kTarget)->m_wLastAttacker = 255;
        m_battle->m_byNpcAlarm = 0;
        Hit(c.damage, c.arts);
        EXPECT_EQ(Actor(kTarget)->m_abTurnHistory[0], c.history);
        EXPECT_EQ(m_battle->m_byNpcAlarm, c.alarm);
        EXPECT_EQ(Actor(kTarget)->m_wLastAttacker, kAttacker);
    }
}

TEST_F(DamageApplication, DrainsWakeUpAndSpentPetrification)
{
    Actor(kAttacker)->m_Status.m_dwHP = 100;
    Actor(kAttacker)->m_Status.m_wEP = 10;
    Actor(kAttacker)->m_awQuartz[0] = 170;
    Actor(kAttacker)->m_awQuartz[1] = 175;
    Hit(401, 0);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_dwHP, 200u);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wEP, 10);
    Hit(50, 1);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_dwHP, 200u);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wEP, 11) << "at least 1 EP";

    m_battle->SetCondition(Actor(kTarget), nullptr, kCondSleep, 3, 0);
    Hit(10);
    EXPECT_EQ(Actor(kTarget)->Conditions() & kCondSleep, 0u);
    EXPECT_EQ(Slot(kTarget, kCondSleep), nullptr);

    m_battle->SetCondition(Actor(kTarget), nullptr, kCondPetrify, 3, 0);
    BtCondition* stone = CBattle::FindCondition(Actor(kTarget), kCondPetrify, 0);
    ASSERT_NE(stone, nullptr);
    Hit(10);
    EXPECT_NE(Actor(kTarget)->m_Status.m_dwHP, 0u) << "turns left";
    stone->m_dwTurns = 0;
    Hit(10);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_dwHP, 0u);
}

TEST_F(DamageApplication, TheLastHitTutorialLiftsPartyGainsToOneHundred)
{
    m_battle->m_wTutorialPages = 32;
    m_g->m_wTutorialShown = 0;
    // An enemy hitting a party member: the target's pass lifts the enemy's
    // gain too, the enemy's own pass does not.
    Actor(3)->m_Status.m_wCP = 30;
    m_battle->ApplyDamage(Actor(3), Actor(kTarget), 1000, 1);
    EXPECT_EQ(Actor(3)->m_Status.m_wCP, 100);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_wCP, 70);

    Hit(1000);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wCP, 100);
    m_g->m_wTutorialShown = 32;
    Actor(kAttacker)->m_Status.m_wCP = 0;
    Hit(1000);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wCP, 4);
}
