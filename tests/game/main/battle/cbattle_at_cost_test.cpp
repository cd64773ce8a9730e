/*
 * Checks how an action's delay becomes an actor's AT counter, which limits hold for that counter,
 * and which delay applies when an action has no record. The tests call the battle's rules directly
 * on single actors, without running any steps.
 */
#include <gtest/gtest.h>

#include "game/main/battle/bt_condition_bits.h"
#include "support/battle_rules_fixture.h"

namespace {

using ATCost = BattleRulesTest;

} // namespace

TEST_F(ATCost, DelayIsScaledBySpeedAndItsConditions)
{
    struct Case {
        int16_t spd;
        int16_t baseSpd;
        uint32_t condition; // 0 none
        int16_t value;
        uint32_t delay;
        int32_t added;
    };
    // The added AT is delay x 100 / speed: 100 at speed 20 gives 500. A speed condition of 50
    // turns 10 into 15, so 150 gives 1000. Speed 0, or a transform of value 0, gives the maximum
    // of 9999 whatever the delay.
    const Case cases[] = {
        {20, 20, 0, 0, 100, 500},
        {200, 200, 0, 0, 100, 50},
        {10, 10, kCondSpdUp, -50, 100, 2000},
        {10, 10, kCondSpdUp, 50, 150, 1000},
        {5, 10, kCondTransform, 0, 1, 9999},
        {5, 10, kCondTransform, 1, 100, 2000},
        {0, 0, 0, 0, 100, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SPD " << c.spd << " condition " << c.condition);
        BtChrWork& actor = *Actor(9);
        m_battle->ClearConditions(&actor);
        actor.m_Status.m_nSPD = c.spd;
        actor.m_FileStatus.m_nSPD = c.baseSpd;
        if (c.condition != 0) {
            m_battle->SetCondition(&actor, nullptr, c.condition, 3, c.value);
        }
        actor.m_nAT = 0;
        CBattle::AddATDelay(&actor, c.delay);
        EXPECT_EQ(actor.m_nAT, c.added);
    }
}

TEST_F(ATCost, TheCounterStaysWithinZeroTo9999)
{
    BtChrWork& actor = *Actor(3);
    actor.m_Status.m_nSPD = 100;
    // At speed 100 the delay is added unchanged: 9990 + 8 = 9998, while 9990 + 20 would be 10010
    // and stops at 9999.
    for (auto [delay, stored] : {std::pair{20u, 9999}, std::pair{8u, 9998}}) {
        actor.m_nAT = 9990;
        CBattle::AddATDelay(&actor, delay);
        EXPECT_EQ(actor.m_nAT, stored) << "9990 + " << delay;
    }
    actor.m_nAT = 30;
    actor.m_nATTotal = 7;
    CBattle::SubATCounter(&actor, 50);
    EXPECT_EQ(actor.m_nAT, 0);
    EXPECT_EQ(actor.m_nATTotal, 57) << "the whole amount is counted";
}

TEST_F(ATCost, ANonActingActorNeverGetsAZeroDelay)
{
    m_battle->m_nCurrentActor = 4;
    EXPECT_EQ(m_battle->GetActionDelay(Actor(4), 0, 7, false), 0) << "no record: delay 0";
    EXPECT_EQ(m_battle->GetActionDelay(Actor(5), 0, 7, false), 10);
}
