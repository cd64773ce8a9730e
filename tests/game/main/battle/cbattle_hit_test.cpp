#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/battle_algo_fixture.h"
#include "support/recording_script_sound.h"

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
    void Hit(int32_t damage, int32_t arts = 1) { HitOn(kTarget, kAttacker, damage, arts); }
    // The target's HP is first raised by the damage, so the hit leaves it
    // where it was: the cases look at gains, histories and alarms, and a
    // knocked-out target would gain nothing.
    void HitOn(int target, int attacker, int32_t damage, int32_t arts)
    {
        Actor(target)->m_Status.m_dwHP += static_cast<uint32_t>(std::max(damage, 0));
        m_battle->ApplyDamage(Actor(target), Actor(attacker), damage, arts);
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

TEST_F(DamageApplication, SharesBeyondTheIntegerRangeStillGiveTheLimits)
{
    // 1 damage to a target of 0xFFFFFFFF HP: the attacker's share is held
    // to 2147483647 before the 200 cap; 2147483647 damage to a target of 1
    // HP does the same for the target's share. Both end at their limits.
    Actor(kAttacker)->m_Status.m_wCP = 28;
    Actor(kTarget)->m_Status.m_wCP = 28;
    Actor(kTarget)->m_Status.m_dwMaxHP = 0xFFFFFFFFu;
    Actor(kTarget)->m_Status.m_dwHP = 1000;
    Hit(1);
    EXPECT_EQ(Gain(kAttacker, 28), 10);

    Actor(kAttacker)->m_Status.m_wCP = 28;
    Actor(kTarget)->m_Status.m_wCP = 28;
    Actor(kTarget)->m_Status.m_dwMaxHP = 1;
    Actor(kTarget)->m_Status.m_dwHP = 1;
    Hit(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Gain(kTarget, 28), 40);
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

TEST_F(DamageApplication, AHitOfMinusOneGivesTheLimits)
{
    // -1 damage makes the attacker's share HP / 0: without HP it is no
    // number and counts as nothing, so the attacker gets the lower limit;
    // with HP it is infinite and gets the upper limit.
    struct Case {
        uint32_t maxHP;
        uint16_t attackerCP;
        int attackerGain;
        int targetGain;
    };
    const Case cases[] = {
        {0, 0, 3, 40},
        {0, 150, 3, 40},
        {1000, 0, 10, 5},
        {1000, 150, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max HP " << c.maxHP << " CP " << c.attackerCP);
        Actor(kAttacker)->m_Status.m_wCP = c.attackerCP;
        Actor(kTarget)->m_Status.m_wCP = 0;
        Actor(kTarget)->m_Status.m_dwMaxHP = c.maxHP;
        Actor(kTarget)->m_Status.m_dwHP = 500;
        Hit(-1);
        EXPECT_EQ(Gain(kAttacker, c.attackerCP), c.attackerGain);
        EXPECT_EQ(Gain(kTarget, 0), c.targetGain);
        EXPECT_EQ(Actor(kTarget)->m_Status.m_dwHP, 500u) << "no HP taken";
    }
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
    m_g->m_SaveData.m_TutorialSteps = 0;
    // An enemy hitting a party member: the target's pass lifts the enemy's
    // gain too, the enemy's own pass does not.
    Actor(3)->m_Status.m_wCP = 30;
    HitOn(3, kTarget, 1000, 1);
    EXPECT_EQ(Actor(3)->m_Status.m_wCP, 100);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_wCP, 70);

    Hit(1000);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wCP, 100);
    m_g->m_SaveData.m_TutorialSteps = 32;
    Actor(kAttacker)->m_Status.m_wCP = 0;
    Hit(1000);
    EXPECT_EQ(Actor(kAttacker)->m_Status.m_wCP, 4);
}

namespace {

// A hero (2) strikes an enemy (9) two cells to its right in a reaction step;
// both have the algo actor scripts, the enemy's counter function included.
class HitReactions : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        LoadActors({kAttacker, kTarget});
        for (int n = 0; n < CBattle::kActors; ++n) {
            m_bodies[n].m_vPos = CVector(static_cast<float>(n % 17), 0.0f, 15.0f);
            Actor(n)->m_dwMoveDuration = CBattle::kNoKnockBack;
        }
        Place(kAttacker, 6.0f, 8.0f);
        Place(kTarget, 8.0f, 8.0f);
        Actor(kAttacker)->m_fRadius = 2.5f;
        m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoMiss;
        Act(kAttacker, 0, 1);
        Actor(kAttacker)->m_wAlgo = 5;
        m_battle->m_nStep = 21;
        m_battle->m_wCounterActor = kNoActor;
        Actor(kTarget)->m_wActKind = 0xFFFF;
    }
    void Place(int n, float x, float z)
    {
        m_bodies[n].m_vPos = CVector(x, 0.0f, z);
        m_bodies[n].m_vSavedPos = m_bodies[n].m_vPos;
    }
    void Strike(int32_t knockBack = 1, int32_t time = 50)
    {
        m_battle->HitReaction(Actor(kTarget), Actor(kAttacker), 0, knockBack, 0, 1, time);
    }
    static constexpr uint8_t kNoActor = 255;
    RecordingScriptSound m_sound;
};

} // namespace

TEST_F(HitReactions, AnEvadedAttackArmsOneCounterAndAnEvadedArtNone)
{
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgMissAll;
    Actor(kAttacker)->m_wActKind = 2;
    Strike();
    EXPECT_EQ(m_battle->m_wCounterActor, kNoActor);
    EXPECT_EQ(m_sound.m_calls, std::vector<std::string>{"SoundEffectPlay 500 0 0 100 0 35 0"});
    EXPECT_EQ(Actor(kTarget)->m_wAlgo, 0) << "a dodge is no flinch";

    m_sound.m_calls.clear();
    Actor(kAttacker)->m_wActKind = 0;
    Strike();
    EXPECT_EQ(m_battle->m_wCounterActor, kTarget);
    EXPECT_EQ(Actor(kTarget)->m_wCounterTarget, kAttacker);
    EXPECT_EQ(Actor(kTarget)->m_wActKind, 11);
    EXPECT_EQ(m_sound.m_calls, (std::vector<std::string>{"SoundEffectPlay 28 1 0 100 0 35 0",
                                                         "SoundEffectPlay 500 0 0 100 0 35 0"}));

    // A second counter is refused while one is pending, also a first one
    // outside the attacker's algos 5 and 9.
    Load(10, ActorFunctions());
    Place(10, 7.0f, 9.0f);
    EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(10)));
    m_battle->m_wCounterActor = kNoActor;
    Actor(kAttacker)->m_wAlgo = 2;
    EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(10)));
    Actor(kAttacker)->m_wAlgo = 9;
    EXPECT_TRUE(m_battle->CounterCheck(Actor(kAttacker), Actor(10)));
}

TEST_F(HitReactions, ACounterNeedsItsFunctionReachAndAnAbleTarget)
{
    Load(kTarget, ActorFunctions(false));
    EXPECT_FALSE(m_battle->HasScriptFunction(Actor(kTarget), 15));
    EXPECT_TRUE(m_battle->HasScriptFunction(Actor(kTarget), 14));
    EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget)));
    Load(kTarget, ActorFunctions());

    Place(kAttacker, 1.0f, 1.0f);
    const std::string log =
        LogOf([&] { EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget))); });
    EXPECT_NE(log.find("カウンター射程外"), std::string::npos) << log;
    EXPECT_EQ(Actor(kTarget)->m_wActKind, 0xFFFF);
    Place(kAttacker, 6.0f, 8.0f);

    for (const uint32_t condition : {kCondSleep, kCondConfusion, kCondParalysis}) {
        m_battle->SetCondition(Actor(kTarget), nullptr, condition, 2, 0);
        EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget))) << condition;
        m_battle->ClearConditions(Actor(kTarget));
    }
    Actor(kTarget)->m_wAlgo = 6;
    EXPECT_FALSE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget)));
    Actor(kTarget)->m_wAlgo = 0;
    EXPECT_TRUE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget)));
}

TEST_F(HitReactions, AnArmedCounterPlaysOnItsTurnAndClearsTheSlot)
{
    ASSERT_TRUE(m_battle->CounterCheck(Actor(kAttacker), Actor(kTarget)));
    EXPECT_FALSE(m_battle->CounterStart(Actor(kAttacker))) << "not the counter actor";
    m_battle->m_nStep = 20;
    const std::string log = LogOf([&] { EXPECT_TRUE(m_battle->CounterStart(Actor(kTarget))); });
    EXPECT_NE(log.find("CounterStart 9"), std::string::npos) << log;
    BtChrWork* target = Actor(kTarget);
    EXPECT_EQ(target->m_wAlgo, 17);
    EXPECT_EQ(m_battle->m_pWaitActor, target);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 17);
    EXPECT_EQ(target->m_nTargetCount, 1);
    EXPECT_EQ(target->m_awTarget[0], kAttacker);
    EXPECT_EQ(target->m_byActFunc, 15);
    EXPECT_EQ(target->m_wActKind, 11);

    Step({kTarget});
    EXPECT_EQ(m_bodies[kTarget].m_nLastFunc, 15);
    EXPECT_NE(StepUntilAlgo(kTarget, 0), -1);
    EXPECT_EQ(m_battle->m_wCounterActor, kNoActor);
    EXPECT_EQ(target->m_wActKind, 0xFFFF);
    EXPECT_EQ(m_battle->m_byKnockBackScale, 255);

    // A counter target beyond the enemy slots cancels nothing.
    m_battle->m_wCounterActor = kTarget;
    target->m_wCounterTarget = 16;
    EXPECT_FALSE(m_battle->CounterStart(target));
}

TEST_F(HitReactions, ALandedHitFlinchesAndKnocksBackOnce)
{
    Actor(kTarget)->m_wKnockBackBonus = 1;
    Strike(1, 50);
    BtChrWork* target = Actor(kTarget);
    EXPECT_EQ(target->m_wAlgo, 3);
    EXPECT_EQ(target->m_wCounterTarget, kNoActor);
    EXPECT_EQ(m_bodies[kTarget].m_nLastFunc, 3);
    EXPECT_EQ(target->m_byKnockBack, 1);
    EXPECT_EQ(target->m_dwMoveDuration, 50u) << "50 ms x 2 cells x 0.5";
    EXPECT_FLOAT_EQ(m_bodies[kTarget].m_fYaw, 270.0f) << "it faces the attacker";
    const CVector goal = target->m_vDestination;
    EXPECT_FLOAT_EQ(goal.x, 10.0f);
    EXPECT_FLOAT_EQ(goal.z, 8.0f);

    // A further hit while it flies does not restart it.
    Strike(1, 500);
    EXPECT_EQ(target->m_dwMoveDuration, 50u);
    EXPECT_FLOAT_EQ(target->m_vDestination.x, 10.0f);
    EXPECT_NE(StepUntilAlgo(kTarget, 0), -1);
    EXPECT_FLOAT_EQ(m_bodies[kTarget].m_vPos.x, 10.0f);

    // No knock-back asked, or the battle forbids it: the target stays.
    Place(kTarget, 8.0f, 8.0f);
    Strike(0);
    EXPECT_EQ(target->m_dwMoveDuration, CBattle::kNoKnockBack);
    m_battle->m_dwFlags |= 0x2000;
    Strike(1);
    EXPECT_EQ(target->m_dwMoveDuration, CBattle::kNoKnockBack);
    EXPECT_NE(StepUntilAlgo(kTarget, 0), -1);
    EXPECT_FLOAT_EQ(m_bodies[kTarget].m_vPos.x, 8.0f);
}

TEST_F(HitReactions, GuardsStepsAndTheEffectSkipStopTheFlinch)
{
    BtChrWork* target = Actor(kTarget);
    const auto flinches = [&] {
        target->m_wAlgo = 0;
        Strike();
        return target->m_wAlgo == 3;
    };
    m_battle->SetCondition(target, nullptr, kCondMaxGuard, 2, 0);
    EXPECT_FALSE(flinches());
    m_battle->m_dwFlags |= 0x100000;
    EXPECT_TRUE(flinches()) << "guards ignored";
    m_battle->m_dwFlags = 0;
    m_battle->ClearConditions(target);

    m_battle->m_nStep = 22;
    EXPECT_FALSE(flinches());
    m_battle->m_nStep = 21;
    m_battle->m_dwFlags = 0x4000000;
    EXPECT_FALSE(flinches());
    m_battle->m_dwFlags = 0x80000;
    EXPECT_FALSE(flinches()) << "only party slots react";
    m_battle->m_dwFlags = 0;

    m_battle->m_bEffectSkip = 1;
    target->m_wKnockBackBonus = 2;
    EXPECT_FALSE(flinches());
    ASSERT_EQ(m_battle->m_nDamageCues, 1);
    const CBattle::BtDamageCue& cue = m_battle->m_aDamageCue[0];
    EXPECT_EQ(cue.m_byKind, CBattle::kCueReaction);
    EXPECT_EQ(cue.m_byFirst, 9);
    EXPECT_EQ(cue.m_bySecond, 2);
    EXPECT_EQ(cue.m_nValue, 3) << "the bonus of 2 and one cell";
}
