/*
 * Steps the algos that drive a battle actor from idle through moving, casting, flinching, dying
 * and escaping, mostly with one party member in slot 2 and one enemy in slot 9. An algo is set
 * directly or through SetAlgo, then the fixture's Step advances algos and scripts together, and
 * the tests watch the algo number, its step and the last script function. Algos hand over to one
 * another: many end in the pause, 24, which returns to idle, 0. Defeats and knock-outs are also
 * followed into the save data counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnote.h"
#include "support/battle_algo_fixture.h"
#include "support/shown_text.h"

namespace {

constexpr int kHero = 2;
constexpr int kEnemy = 9;

class Algos : public BattleAlgoTest {
protected:
    void SetUp() override
    {
        BattleAlgoTest::SetUp();
        LoadActors({kHero, kEnemy});
        // SetAlgo holds some requests back during the loading steps; 20 is not one of them, so
        // algos take effect at once unless a test changes the step.
        m_battle->m_nStep = 20;
    }
    int LastFunc(int n) const { return m_bodies[n].m_nLastFunc; }
};

} // namespace

// From 100 ms a frame of 60.9 takes 60 and leaves 40. The next frame of 40 covers the rest, so the
// answer is 1 and the stored 40 is not reduced. Callers have to go by the answer and not wait for
// the field to reach 0.
TEST_F(Algos, ActWaitEndsWhenTheFrameCoversTheRestAndLongWaitsAreForced)
{
    BtChrWork* hero = Actor(kHero);
    m_battle->ActWaitInit(hero, 100);
    m_battle->m_fFrameTime = 60.9f;
    EXPECT_EQ(m_battle->ActWait(hero), 0);
    EXPECT_EQ(hero->m_dwWaitTime, 40u) << "whole milliseconds are taken";
    m_battle->m_fFrameTime = 40.0f;
    EXPECT_EQ(m_battle->ActWait(hero), 1);
    EXPECT_EQ(hero->m_dwWaitTime, 40u) << "the stored time stays";

    // The two limits differ by one: ActWaitInit already rejects 30000, while ActWait accepts it
    // and rejects 30001. Both then force the wait to 1000 ms.
    std::string log = LogOf([&] { m_battle->ActWaitInit(hero, 30000); });
    EXPECT_NE(log.find("ActWaitInit : time okasii (30000)"), std::string::npos) << log;
    EXPECT_EQ(hero->m_dwWaitTime, 1000u);
    // The warning on screen, in the game's letters.
    const char* shown = m_battle->m_ArtsName2.GetText();
    // The Japanese text says that the waiting time is abnormal and is forced to 1000 ms.
    EXPECT_EQ(shown_text::Utf8(shown), "\u5f85\u3061\u6642\u9593\u304c\u7570\u5e38 AWI(30000ms) -> "
                                       "\u5f37\u52361000ms");
    EXPECT_EQ(shown_text::Missing(shown), "");

    // ActWait reports only waits above 30,000 ms.
    hero->m_dwWaitTime = 30000;
    // With no frame time nothing is subtracted, so the checks below see exactly the value that the
    // limit left behind.
    m_battle->m_fFrameTime = 0.0f;
    log = LogOf([&] { EXPECT_EQ(m_battle->ActWait(hero), 0); });
    EXPECT_EQ(log.find("time okasii"), std::string::npos) << log;
    EXPECT_EQ(hero->m_dwWaitTime, 30000u);
    hero->m_dwWaitTime = 30001;
    log = LogOf([&] { m_battle->ActWait(hero); });
    EXPECT_NE(log.find("ActWait : time okasii (30001)"), std::string::npos) << log;
    EXPECT_EQ(hero->m_dwWaitTime, 1000u);
    shown = m_battle->m_ArtsName2.GetText();
    EXPECT_EQ(shown_text::Utf8(shown),
              "\u5f85\u3061\u6642\u9593\u304c\u7570\u5e38 ActWait(30001ms) -> "
              "\u5f37\u52361000ms");
    EXPECT_EQ(shown_text::Missing(shown), "");
}

TEST_F(Algos, SetAlgoHoldsActionAlgosInLoadingStepsAndAppliesWhilePending)
{
    BtChrWork* hero = Actor(kHero);
    hero->m_wAlgo = 0;
    hero->m_wAlgoStep = 7;
    // In step 14 an action algo is parked: the actor keeps algo 0 and step 7, and the wait fields
    // hold the actor and the number 5.
    m_battle->m_nStep = 14;
    m_battle->SetAlgo(5, hero);
    EXPECT_EQ(hero->m_wAlgo, 0);
    EXPECT_EQ(hero->m_wAlgoStep, 7);
    EXPECT_EQ(m_battle->m_pWaitActor, hero);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 5);
    EXPECT_EQ(m_battle->m_nWaitState, 1);
    EXPECT_EQ(m_battle->m_byAlgoRequested, 1);

    // While the request is pending a further one applies at once, and the
    // pending request stays for the load-wait step.
    BtChrWork* enemy = Actor(kEnemy);
    m_battle->SetAlgo(9, enemy);
    EXPECT_EQ(enemy->m_wAlgo, 9);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 5);
    EXPECT_EQ(m_battle->m_pWaitActor, hero);
    EXPECT_EQ(m_battle->m_byAlgoRequested, 0);

    // Ends the pending request by hand. Otherwise the next call would apply simply because a
    // request is pending, and would not show that algo 22 is exempt from the hold.
    m_battle->m_nWaitState = 0;
    m_battle->SetAlgo(22, hero);
    EXPECT_EQ(hero->m_wAlgo, 22);
    // The previous algo takes the new number at once, but the previous step takes the old 7. Algo
    // 3 is the exception that leaves the previous algo alone, so a flinch can find its way back to
    // what it interrupted.
    EXPECT_EQ(hero->m_wPrevAlgo, 22);
    EXPECT_EQ(hero->m_wPrevAlgoStep, 7);
    EXPECT_EQ(hero->m_wAlgoStep, 0);

    // The victory pose waits as the action algos do.
    m_battle->SetAlgo(23, hero);
    EXPECT_EQ(hero->m_wAlgo, 22);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 23);
    m_battle->m_nWaitState = 0;

    // A flinch keeps the previous algo; a pause sets the ready mark.
    m_battle->SetAlgo(3, hero);
    EXPECT_EQ(hero->m_wPrevAlgo, 22);
    hero->m_byReady = 0;
    m_battle->SetAlgo(24, hero);
    EXPECT_EQ(hero->m_byReady, 1);

    // Outside the loading steps, the results phase holds every algo.
    m_battle->m_nStep = 20;
    m_battle->m_nTopPhase = 6;
    m_battle->SetAlgo(0, hero);
    EXPECT_EQ(hero->m_wAlgo, 24);
    EXPECT_EQ(m_battle->m_nWaitAlgo, 0);
    EXPECT_EQ(m_battle->m_nWaitState, 1);

    // An absent slot is left alone.
    m_battle->m_nTopPhase = 4;
    m_battle->m_nWaitState = 0;
    Actor(12)->m_wFlags |= BtChrWork::kEmptySlot;
    m_battle->SetAlgo(22, Actor(12));
    EXPECT_EQ(Actor(12)->m_wAlgo, 0);
}

// Four algo numbers share the idle behaviour: the first step starts function 1 on thread 0 and
// moves the algo step to 1.
TEST_F(Algos, IdleStartsTheStandOnceAndStandsStillWhenDisabled)
{
    for (const uint16_t algo : {0, 4, 20, 25}) {
        SCOPED_TRACE(algo);
        Actor(kHero)->m_wAlgo = algo;
        Actor(kHero)->m_wAlgoStep = 0;
        // Stops the stand left from the round before, so a running thread 0 proves a fresh start.
        m_battle->StopChrScript(Actor(kHero), 255);
        Step({kHero});
        EXPECT_EQ(Actor(kHero)->m_wAlgoStep, 1);
        EXPECT_EQ(LastFunc(kHero), 1);
        EXPECT_TRUE(Runs(kHero, 0));
    }
    m_battle->StopChrScript(Actor(kHero), 255);
    Actor(kHero)->m_wAlgoStep = 0;
    m_battle->SetCondition(Actor(kHero), nullptr, kCondSleep, 3, 0);
    Step({kHero});
    // For a sleeper the step stays at 0 and nothing is started, so the stand does not count as
    // begun.
    EXPECT_EQ(Actor(kHero)->m_wAlgoStep, 0);
    EXPECT_FALSE(Runs(kHero, 0));
}

TEST_F(Algos, StartMotionWaitsForTheScriptThenPauses)
{
    Actor(kHero)->m_wAlgo = 1;
    Step({kHero});
    EXPECT_EQ(LastFunc(kHero), 9);
    const int steps = StepUntilAlgo(kHero, 24);
    EXPECT_GE(steps, 2) << "function 9 runs 100 ms";
    EXPECT_LE(steps, 5);
    EXPECT_EQ(Actor(kHero)->m_byReady, 1);
    // Steps take 33 whole milliseconds each: seven leave 19 of the 250 and the eighth covers them.
    // The return to idle is seen one step later than that, at nine.
    EXPECT_EQ(StepUntilAlgo(kHero, 0), 9) << "the pause lasts 250 ms";
}

TEST_F(Algos, AMoveWalksItsRouteThenStandsAndPauses)
{
    BtChrWork* hero = Actor(kHero);
    // All bodies go to the row at z 14, away from the route between (3, 3) and (6, 5). The hero is
    // moved along with them, so its own start has to be set after the loop.
    for (int n = 0; n < CBattle::kActors; ++n) {
        m_bodies[n].m_vPos = CVector(static_cast<float>(n % 17), 0.0f, 14.0f);
    }
    m_bodies[kHero].m_vPos = CVector(3.0f, 0.0f, 3.0f);
    hero->m_wWalkSpeed = 100;
    hero->m_Status.m_nMOV = 8;
    hero->m_vDestination = CVector(6.0f, 0.0f, 5.0f);
    hero->m_wAlgo = 2;
    Step({kHero});
    EXPECT_EQ(LastFunc(kHero), 2);
    EXPECT_TRUE(Runs(kHero, 0));
    EXPECT_NE(StepUntilAlgo(kHero, 24), -1);
    EXPECT_FLOAT_EQ(m_bodies[kHero].m_vPos.x, 6.0f);
    EXPECT_FLOAT_EQ(m_bodies[kHero].m_vPos.z, 5.0f);
    EXPECT_EQ(LastFunc(kHero), 1) << "the walk stops and the stand starts";
    EXPECT_EQ(StepUntilAlgo(kHero, 0), 9);

    // A scripted move ends when its walk function does.
    Load(kHero, {"cas_end", "cas_end", "cas_wait_set 100\ncas_wait\ncas_end"});
    // With this bit the move lasts as long as function 2, the third entry of the script just
    // loaded, which waits 100 ms and ends.
    hero->m_wFlags2 |= 0x0100;
    m_battle->StopChrScript(hero, 255);
    m_battle->SetAlgo(2, hero);
    Step({kHero});
    EXPECT_EQ(hero->m_wAlgo, 2);
    EXPECT_NE(StepUntilAlgo(kHero, 24), -1);
    EXPECT_FLOAT_EQ(m_bodies[kHero].m_vPos.x, 6.0f) << "the script moves the body";
}

TEST_F(Algos, AnActorHitWhileCastingResumesItsCastOnThreadOne)
{
    BtChrWork* hero = Actor(kHero);
    hero->m_byCastFunc = 6;
    hero->m_wActKind = 2;
    m_battle->SetAlgo(6, hero);
    Step({kHero}, 3);
    // A flinch keeps the previous algo, 6, and that is what the actor resumes.
    m_battle->SetAlgo(3, hero);
    // A stopped script and no knock-back leave the flinch nothing to wait for, so it ends on the
    // next step.
    m_battle->StopChrScript(hero, 255);
    hero->m_dwMoveDuration = CBattle::kNoKnockBack;
    // Overwritten on purpose: finding 2 again below proves that the resumed cast restores the kind
    // of action.
    hero->m_wActKind = 0xFFFF;
    Step({kHero});
    EXPECT_EQ(hero->m_wAlgo, 6);
    // A resumed cast enters at step 100 instead of 0 and goes on to 101. It then runs on thread 1,
    // leaving thread 0 free. The log text says that the cast starts again because of damage.
    EXPECT_EQ(hero->m_wAlgoStep, 100);
    EXPECT_EQ(hero->m_byCastStarted, 1);
    EXPECT_EQ(hero->m_wActKind, 2);
    const std::string log = LogOf([&] { Step({kHero}); });
    EXPECT_NE(log.find("ダメージにより再詠唱"), std::string::npos) << log;
    EXPECT_EQ(hero->m_wAlgoStep, 101);
    EXPECT_TRUE(Runs(kHero, 1));
    EXPECT_FALSE(Runs(kHero, 0));

    // A cancelled charge, or a disabled actor, goes back to idle.
    hero->m_byActionCancelled = 1;
    hero->m_wPrevAlgo = 8;
    hero->m_wAlgo = 3;
    m_battle->StopChrScript(hero, 255);
    Step({kHero});
    EXPECT_EQ(hero->m_wAlgo, 0);
    // The cancel mark is cleared so that the freeze alone can be the cause of the return to idle.
    hero->m_byActionCancelled = 0;
    hero->m_wPrevAlgo = 8;
    hero->m_wAlgo = 3;
    m_battle->SetCondition(hero, nullptr, kCondFreeze, 3, 0);
    m_battle->StopChrScript(hero, 255);
    Step({kHero});
    EXPECT_EQ(hero->m_wAlgo, 0);
    EXPECT_EQ(LastFunc(kHero), 12) << "the frozen motion";
}

TEST_F(Algos, ACasterIsReadyOneSecondAfterItsScriptSignals)
{
    BtChrWork* enemy = Actor(kEnemy);
    enemy->m_byCastFunc = 6;
    enemy->m_wActKind = 2;
    m_battle->SetAlgo(6, enemy);
    const std::string log = LogOf([&] { Step({kEnemy}); });
    EXPECT_NE(log.find("AlgoAriaMagic 9 6"), std::string::npos) << log;
    EXPECT_EQ(enemy->m_wAlgoStep, 1);
    EXPECT_EQ(enemy->m_byCastStarted, 0);
    // Counts from 1 because one step was already taken for the log check.
    int steps = 1;
    while (enemy->m_byReady == 0 && steps < 100) {
        Step({kEnemy});
        ++steps;
    }
    // 200 ms to the signal, then 1000 ms.
    EXPECT_GE(steps * kStepMs, 1200.0f);
    // The upper bound allows about three steps of 33 ms beyond the 1200.
    EXPECT_LE(steps * kStepMs, 1300.0f);
    EXPECT_EQ(enemy->m_wAlgoStep, 3);
    Step({kEnemy}, 5);
    EXPECT_EQ(enemy->m_wAlgo, 6) << "it waits for its action";
}

TEST_F(Algos, ADyingEnemyTakesItsLinkedActorDownInOneCall)
{
    // Two actors are linked to the dying enemy, one of them in an absent slot. The death passes to
    // actor 10 and skips 11, which keeps its 1000 HP.
    Actor(10)->m_wLink = kEnemy;
    Actor(11)->m_wLink = kEnemy;
    Actor(11)->m_wFlags |= BtChrWork::kEmptySlot;
    Actor(kEnemy)->m_Status.m_wCP = 150;
    m_battle->SetCondition(Actor(kEnemy), nullptr, kCondPoison, 3, 0);
    const std::string log = LogOf([&] { m_battle->DieInit(Actor(kEnemy)); });
    EXPECT_NE(log.find("DieInit 9 1000"), std::string::npos) << log;
    EXPECT_EQ(Actor(kEnemy)->m_Status.m_dwHP, 0u);
    EXPECT_EQ(Actor(kEnemy)->m_Status.m_wCP, 0);
    EXPECT_EQ(Actor(kEnemy)->Conditions(), 0u);
    EXPECT_EQ(Actor(kEnemy)->m_byDefeatStarted, 1);
    EXPECT_EQ(Actor(10)->m_Status.m_dwHP, 0u);
    EXPECT_EQ(Actor(11)->m_Status.m_dwHP, 1000u) << "an absent slot is left";
    EXPECT_EQ(m_battle->m_byDeathsPending, 1);
    EXPECT_EQ(m_battle->m_byEnemiesDefeated, 1);

    // A second call does nothing.
    Actor(10)->m_Status.m_dwHP = 5;
    m_battle->DieInit(Actor(kEnemy));
    EXPECT_EQ(Actor(10)->m_Status.m_dwHP, 5u);
    EXPECT_EQ(m_battle->m_byEnemiesDefeated, 1);
}

TEST_F(Algos, DefeatCountsTheEnemyAndRemovesItWhileKeptActorsStay)
{
    uint16_t* counters = m_g->m_SaveData.m_InheritBlock;
    // One below the cap: the first defeat makes it 9999 and the second leaves it there, while the
    // battle's own count goes on to 2.
    counters[CSSaveData::kCounterEnemiesDefeated] = 9998;
    for (int round = 0; round < 2; ++round) {
        BtChrWork* enemy = Actor(kEnemy + round);
        if (round == 1) {
            // SetUp loaded scripts for slots 2 and 9 only, so the second enemy needs its own
            // before its defeat can play.
            Load(kEnemy + 1, ActorFunctions());
        }
        m_battle->SetAlgo(12, enemy);
        m_battle->DieInit(enemy);
        for (int s = 0; s < 30 && !enemy->IsEmptySlot(); ++s) {
            Step({kEnemy + round});
        }
        EXPECT_TRUE(enemy->IsEmptySlot());
    }
    EXPECT_EQ(counters[CSSaveData::kCounterEnemiesDefeated], 9999);
    EXPECT_EQ(m_battle->m_nDefeatCount, 2);

    // A party member kept on the field is knocked out and idles.
    BtChrWork* hero = Actor(kHero);
    // Bit 0x0004 keeps the actor on the field: after the fall it is marked KO and idles instead of
    // having its slot emptied.
    hero->m_wFlags2 |= 0x0004;
    m_battle->SetAlgo(12, hero);
    Step({kHero}, 2);
    EXPECT_EQ(LastFunc(kHero), 4) << "the fall";
    Step({kHero}, 10);
    EXPECT_FALSE(hero->IsEmptySlot());
    EXPECT_EQ(hero->m_wAlgo, 0);
    EXPECT_NE(hero->Conditions() & kCondKO, 0u);
    EXPECT_EQ(counters[CSSaveData::kCounterKnockedOut], 1);
    EXPECT_EQ(m_battle->m_byPartyKOKept, 1);
}

TEST_F(Algos, EscapesPausesAndWaits)
{
    // The party leaves together; an enemy alone and is removed.
    m_battle->StartEscape(Actor(kHero));
    for (int n = 0; n < CBattle::kPartySlots; ++n) {
        EXPECT_EQ(Actor(n)->m_wAlgo, 21) << n;
    }
    EXPECT_EQ(m_battle->m_byPartyEscaped, 1);
    EXPECT_EQ(Actor(kEnemy)->m_wAlgo, 0);
    // A party member's escape goes on to the pause after one step, while the enemy's below empties
    // its slot.
    Step({kHero});
    EXPECT_EQ(Actor(kHero)->m_wAlgo, 24);
    m_battle->StartEscape(Actor(kEnemy));
    EXPECT_EQ(m_battle->m_byEnemyEscaped, 1);
    Step({kEnemy});
    EXPECT_TRUE(Actor(kEnemy)->IsEmptySlot());

    Actor(kHero)->m_wAlgo = 22;
    Actor(kHero)->m_wAlgoStep = 0;
    const std::string log = LogOf([&] { Step({kHero}); });
    EXPECT_NE(log.find("2 は待機"), std::string::npos) << log;
    // The wait began in the step above. Fifteen further steps take 495 ms and the sixteenth covers
    // the last 5.
    EXPECT_EQ(StepUntilAlgo(kHero, 24), 16) << "500 ms in steps of 33 ms";
}

TEST_F(Algos, ClearChrActionSendsAnActorBackToIdle)
{
    BtChrWork* hero = Actor(kHero);
    hero->m_wAlgo = 6;
    hero->m_wPrevAlgo = 6;
    m_battle->m_pChargeActor = hero;
    // With 0 only the reference to the charging actor is dropped and the algo runs on. With 1 the
    // actor also goes back to idle and starts its stand, unless it is in a flinch.
    m_battle->ClearChrAction(hero, 0);
    EXPECT_EQ(hero->m_wAlgo, 6);
    EXPECT_EQ(m_battle->m_pChargeActor, nullptr);
    m_battle->ClearChrAction(hero, 1);
    EXPECT_EQ(hero->m_wAlgo, 0);
    EXPECT_EQ(hero->m_wPrevAlgo, 0);
    EXPECT_EQ(LastFunc(kHero), 1);
    hero->m_wAlgo = 3;
    m_battle->ClearChrAction(hero, 1);
    EXPECT_EQ(hero->m_wAlgo, 3) << "a flinch plays on";
}

TEST_F(Algos, GuestSlotsAndThePartyDownTest)
{
    for (int n = 0; n < CBattle::kActors; ++n) {
        const bool support = n == 16 || n == 17;
        // Slots 16 and 17 count as guests either way; 6 and 7 count only when the second argument
        // is 1.
        EXPECT_EQ(CBattle::IsGuestSlot(n, 0), support) << n;
        EXPECT_EQ(CBattle::IsGuestSlot(n, 1), support || n == 6 || n == 7) << n;
    }
    EXPECT_FALSE(m_battle->IsPartyDown());
    Actor(0)->m_wFlags |= BtChrWork::kEmptySlot;
    Actor(1)->m_wFlags |= 0x2000;
    m_battle->SetCondition(Actor(2), nullptr, kCondKO, 0, 0);
    // An empty slot, a slot with bit 0x2000 and a knocked-out member do not count as standing, so
    // slot 3 alone keeps the party up. Petrifying it is enough to bring the party down, without a
    // knock-out.
    EXPECT_FALSE(m_battle->IsPartyDown());
    m_battle->SetCondition(Actor(3), nullptr, kCondPetrify, 2, 0);
    EXPECT_TRUE(m_battle->IsPartyDown());
}

// The defeat is played to the end, until the slot is empty, and then read back as the player would
// see it on the record page. Comparing all the rows shows that no other counter moved.
TEST_F(Algos, ADefeatedEnemyCountsOnTheRecordPageAlone)
{
    BtChrWork* enemy = Actor(kEnemy);
    m_battle->SetAlgo(12, enemy);
    m_battle->DieInit(enemy);
    for (int s = 0; s < 30 && !enemy->IsEmptySlot(); ++s) {
        Step({kEnemy});
    }
    ASSERT_TRUE(enemy->IsEmptySlot());
    std::vector<std::string> lines;
    for (int row = 0; row < CMonsInfo::kRecordRows; ++row) {
        char text[64];
        // The row is written into a local buffer with its size given, so each text is copied into
        // the list before the next pass.
        CMonsInfo::RecordRow(m_g->m_SaveData, row, text, sizeof(text));
        lines.emplace_back(text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Total Battles                   0",
                         "Battle Victories                0",
                         "Battle Defeats                  0",
                         "Retreats                        0",
                         "Enemies Defeated                1",
                         "S-Breaks Activated              0",
                         "Support Crafts Activated        0",
                         "Surprise/Pre-emptive Attacks    0",
                         "Pre-emptive Enemy Attacks       0",
                         "Retries                         0",
                     }));
}
