/*
 * Runs single battle effects and whole actions from one actor against one target, then checks HP,
 * EP, CP, AT, conditions, popups and log text. The fixture lends a small table of action records
 * and items, so an action is chosen by kind and record id through Act. Effect calls DoEffect
 * directly with hand-picked parameters, while Apply goes through ApplyActionEffects, where misses,
 * guards, reflections and queued cues come into play. State carries over between steps of a test,
 * so many steps reset HP, flags or conditions before the next call.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/battle_effects_fixture.h"
#include "support/recording_script_sound.h"

namespace {

// The two stand on opposite sides; actor 3, used in some tests, is on the actor's own side.
constexpr int kActor = 2;
constexpr int kTarget = 9;

// Records (by id): 1 a physical hit, 2 arts damage of element 1, 3 item use,
// 4 arts damage of element 5, 5 an art costing 30 EP, 6 a physical hit
// that cannot be resisted (flag 0x200), 7 a hit that hinders (type 4,
// always).
// Items: 7 a poisoning weapon, 20 a healing item with an extra slot, 30 an
// accessory warding poison, blind and burn (guard kind 14).
class Effects : public BattleEffectsTest {
protected:
    void SetUp() override
    {
        BattleEffectsTest::SetUp();
        // Keeps random misses out of the results; a test that wants a miss plants it in the hit
        // cache.
        m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoMiss;
        MagicData arts1 = Record(3, 100);
        arts1.battle4[0] = 1;
        MagicData arts5 = Record(3, 100);
        arts5.battle4[0] = 5;
        MagicData costly = Record(3, 100);
        costly.epCost = 30;
        MagicData unresistable = Record(1, 100);
        unresistable.flags = 0x200;
        // The position in this list is the record id that Act refers to, so the order must not
        // change. Ids 0 and 3 start blank; 3 is filled in when an item is used.
        LendRecords({MagicData{}, Record(1, 100), arts1, MagicData{}, arts5, costly, unresistable,
                     Record(4, 100, 3)});

        ItemData weapon{};
        weapon.id = 7;
        weapon.type = 1;
        weapon.kind2 = 4;     // on-hit poison
        weapon.special = 100; // chance
        ItemData potion{};
        potion.id = 20;
        potion.type = 14;
        potion.flags = 0x20;
        potion.kind1 = 27;
        potion.str = 300;
        potion.kind2 = 29;
        potion.ats = 15;
        potion.sortKey = 28; // extra slot: EP heal
        potion.modifier1 = 12;
        potion.level = 3;      // area
        potion.modifier3 = -2; // reach
        potion.special = 4;    // area size
        ItemData ward{};
        ward.id = 30;
        ward.type = 13;
        ward.kind1 = 1;  // guard class
        ward.kind2 = 14; // poison, blind and burn
        LendItems({weapon, potion, ward});
        // The default action is a plain attack with record 1; tests that need an art, craft or
        // item call Act again.
        Act(kActor, 0, 1);
    }

    // Parameters are 16-bit unsigned, so a negative value has to be cast by the caller: -30
    // travels as 65506.
    int32_t Effect(uint8_t type, uint16_t p0, uint16_t p1 = 0, int target = kTarget)
    {
        const uint16_t params[2] = {p0, p1};
        return m_battle->DoEffect(Actor(kActor), Actor(target), type, params);
    }
    void Apply() { m_battle->ApplyActionEffects(Actor(kActor), Actor(kTarget)); }

    // The log of `body`, then a line "SubHP(n, loss)" for each actor whose HP
    // fell in it.
    template <class Body> std::string LogOf(Body body)
    {
        uint32_t before[CBattle::kActors];
        for (int n = 0; n < CBattle::kActors; ++n) {
            before[n] = m_battle->m_aChrWork[n].m_Status.m_dwHP;
        }
        std::string log = BattleRulesTest::LogOf(body);
        for (int n = 0; n < CBattle::kActors; ++n) {
            const uint32_t hp = m_battle->m_aChrWork[n].m_Status.m_dwHP;
            if (hp < before[n]) {
                log += "SubHP(" + std::to_string(n) + ", " + std::to_string(before[n] - hp) + ")\n";
            }
        }
        return log;
    }
};

} // namespace

TEST_F(Effects, ArtsDamageIsCappedAndAbsorbedByItsElement)
{
    Act(kActor, 2, 2);
    Stats(kActor, 0, 0, 32767, 0);
    Stats(kTarget, 0, 0, 0, 0);
    Actor(kTarget)->m_Status.m_dwMaxHP = 200000;
    // HP is set well above 99999, so the loss is limited by the damage cap and not by what the
    // target has left.
    Actor(kTarget)->m_Status.m_dwHP = 200000;
    m_battle->m_anBattleWord[CBattle::kWordDamageRate] = 200; // about 163,000
    int32_t result = 0;
    std::string log = LogOf([&] { result = Effect(3, 0); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_battle->m_nLastDamage, 99999);
    EXPECT_EQ(Count(log, "SubHP(9, 99999)"), 1) << log;

    m_battle->m_anBattleWord[CBattle::kWordDamageRate] = 100;
    Stats(kActor, 0, 0, 11, 0); // h 10, 25 before the spread
    // With effect 171 equipped the element 1 hit heals for half the damage, rounded down: 25
    // damage takes 500 HP to 512. The damage is still stored in m_nLastDamage, from which the
    // expected HP is worked out.
    Actor(kTarget)->m_awQuartz[0] = 171;
    Actor(kTarget)->m_Status.m_dwHP = 500;
    log = LogOf([&] { Effect(3, 0); });
    EXPECT_NEAR(m_battle->m_nLastDamage, 25, 1);
    EXPECT_EQ(Actor(kTarget)->m_Status.m_dwHP, 500u + m_battle->m_nLastDamage / 2);
    EXPECT_EQ(Count(log, "SubHP"), 0);

    Act(kActor, 2, 4); // element 5 passes effect 171
    // Recording starts only now, so the single call expected below belongs to this hit and not to
    // the earlier ones.
    RecordingScriptSound sound;
    m_g->m_Clock.m_dwTime = 100000; // long after any earlier voice
    log = LogOf([&] { Effect(3, 0); });
    EXPECT_EQ(Count(log, "SubHP(9, "), 1);
    ASSERT_EQ(sound.m_calls.size(), 1u);
    EXPECT_EQ(sound.m_calls[0].rfind("PlayOnChannel 10", 0), 0u) << sound.m_calls[0];
    EXPECT_NE(sound.m_calls[0].find(" 100 9 0 0"), std::string::npos) << "the target's channel";
}

TEST_F(Effects, AGuardedTargetIgnoresLaterHits)
{
    Act(kActor, 3, 1); // a craft
    m_battle->SetCondition(Actor(kTarget), nullptr, kCondCraftGuard, 1, 0);
    std::string log = LogOf([&] { Apply(); });
    EXPECT_EQ(Count(TakeWords(), "\"GUARD\" ffffffff"), 1);
    EXPECT_EQ(Count(log, "SubHP"), 0);
    EXPECT_EQ(Actor(kTarget)->m_byGuarded, 1);
    EXPECT_EQ(Slot(kTarget, kCondCraftGuard), nullptr) << "its one use is spent";
    // The condition is already gone, yet this hit is also ignored: m_byGuarded, set by the first
    // hit, keeps covering the target. No second popup appears. The flag has to be cleared before
    // the next part can test a fresh guard.
    log = LogOf([&] { Apply(); });
    EXPECT_EQ(log.find("SubHP"), std::string::npos);
    EXPECT_EQ(log.find("GUARD"), std::string::npos);

    // An art passes CRAFT GUARD; a unit of its own side is never guarded.
    Actor(kTarget)->m_byGuarded = 0;
    m_battle->SetCondition(Actor(kTarget), nullptr, kCondCraftGuard, 1, 0);
    Act(kActor, 2, 2);
    log = LogOf([&] { Apply(); });
    EXPECT_EQ(Count(log, "SubHP(9, "), 1);
    m_battle->m_AtBonus.m_aSlot[0] = {};
    m_battle->SetCondition(Actor(3), nullptr, kCondMaxGuard, 1, 0);
    Act(kActor, 0, 1);
    log = LogOf([&] { m_battle->ApplyActionEffects(Actor(kActor), Actor(3)); });
    EXPECT_EQ(Count(log, "SubHP(3, "), 1);
}

TEST_F(Effects, MissesReflectionsAndQueuedCues)
{
    // Marks the roll against this target as already made and evaded. The cached result is used
    // instead of a new roll, which is why the hit misses even with the no-miss debug flag set.
    Actor(kActor)->m_abHitRolled[kTarget] = 1;
    Actor(kActor)->m_abHitEvaded[kTarget] = 1;
    std::string log = LogOf([&] { Apply(); });
    int misses = 0;
    for (CBtTextPopup& popup : m_battle->m_aaTextPopup[1]) {
        if (popup.IsRunning()) {
            EXPECT_STREQ(popup.m_szText, "MISS");
            EXPECT_EQ(popup.m_pBody, Actor(kTarget)->m_pBody);
            popup.Stop();
            ++misses;
        }
    }
    EXPECT_EQ(misses, 1) << "the \"MISS\" popup over the target";
    EXPECT_EQ(log.find("SubHP"), std::string::npos);
    // Without this the cached evasion would make the following hits miss too, hiding the
    // reflection.
    CBattle::ResetHitCache(Actor(kActor));

    // Effect 178 turns back physical hits only, and the current action is a plain attack, so the
    // arts query stays false.
    Actor(kTarget)->m_awQuartz[1] = 178;
    EXPECT_TRUE(m_battle->WillReflectPhysical(Actor(kActor), Actor(kTarget)));
    EXPECT_FALSE(m_battle->WillReflectArts(Actor(kActor), Actor(kTarget)));
    log = LogOf([&] { Apply(); });
    EXPECT_EQ(log.find("SubHP"), std::string::npos) << "the reflection takes the hit";
    Actor(kTarget)->m_awQuartz[1] = 0;

    // While this is set, a hit is stored as a cue and changes no HP. The cue holds the target
    // first and the acting unit second, 9 and 2 here.
    m_battle->m_bEffectSkip = 1;
    log = LogOf([&] { Apply(); });
    EXPECT_EQ(Count(log, "SubHP(9, "), 0) << "the hit waits for the replay";
    ASSERT_EQ(m_battle->m_nDamageCues, 1);
    EXPECT_EQ(m_battle->m_aDamageCue[0].m_byKind, CBattle::kCueApply);
    EXPECT_EQ(m_battle->m_aDamageCue[0].m_byFirst, 9);
    EXPECT_EQ(m_battle->m_aDamageCue[0].m_bySecond, 2);
    // Drops the stored cue and returns to direct application, so that only the immunity flag can
    // stop the next hit.
    m_battle->m_nDamageCues = 0;
    m_battle->m_bEffectSkip = 0;

    m_battle->m_dwFlags = 0x80000; // enemies immune
    log = LogOf([&] { Apply(); });
    EXPECT_EQ(log.find("SubHP"), std::string::npos);
}

TEST_F(Effects, EquipmentPoisonRidesOnThePhysicalHit)
{
    Actor(kActor)->m_awEquip[0] = 7;
    const std::string log = LogOf([&] { Apply(); });
    EXPECT_NE(Actor(kTarget)->Conditions() & kCondPoison, 0u) << log;
    // Nothing may remain pending for the target: the poison has moved into its conditions by the
    // time the call returns.
    EXPECT_EQ(m_battle->m_adwPendingCond[kTarget], 0u);
    // The log line reports physical damage to target 9 from unit 2. Finding it once shows that the
    // poison came with the hit and not through a second damage effect.
    EXPECT_EQ(Count(log, "物理ダメージ  ターゲット[9] 自分[2]"), 1);

    // An accessory of the guard class wards its groups.
    Actor(kTarget)->m_awEquip[3] = 30;
    EXPECT_TRUE(m_battle->IsGuardedByAccessory(Actor(kActor), Actor(kTarget), kCondBurn));
    EXPECT_FALSE(m_battle->IsGuardedByAccessory(Actor(kActor), Actor(kTarget), kCondSleep));
    // Removes the poison left by the weapon, so the two AddCondition calls start from a clear
    // target. Blind is warded and gives 0; sleep is outside the accessory's groups and gives 1.
    m_battle->ClearConditions(Actor(kTarget));
    EXPECT_EQ(m_battle->AddCondition(Actor(kActor), Actor(kTarget), kCondBlind, 3, 0), 0);
    EXPECT_EQ(m_battle->AddCondition(Actor(kActor), Actor(kTarget), kCondSleep, 3, 0), 1);
}

TEST_F(Effects, ATDelayWaitsOutReflectionsAndSBreaks)
{
    // One row for each situation: the reflection word, the target's S-break word, its second flag
    // word, whether AT should move, and the popup expected over the target, or null for none.
    struct Case {
        int32_t reflecting;
        int32_t sBreak;
        uint16_t flags2;
        bool delayed;
        const char* popup;
    };
    const Case cases[] = {
        {0, 0, 0, true, "AT DELAY"},
        {1, 0, 0, false, nullptr},
        {0, 1, 0, false, nullptr},
        {0, 0, 0x800, false, "RESIST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reflecting << " " << c.sBreak << " " << c.flags2);
        m_battle->m_anBattleWord[CBattle::kWordReflecting] = c.reflecting;
        // The target's number serves as the index of its own battle word, so each unit has a
        // separate S-break entry.
        m_battle->m_anBattleWord[kTarget] = c.sBreak;
        BtChrWork& target = *Actor(kTarget);
        target.m_wFlags2 = c.flags2;
        // Every row uses the same target, so its AT and changed mark go back to zero first;
        // otherwise the delay from the first row would show up in the later ones.
        target.m_nAT = 0;
        target.m_byATChanged = 0;
        target.m_Status.m_nSPD = 100;
        int32_t result = -1;
        const std::string log = LogOf([&] { result = Effect(17, 50); });
        // The effect returns 1 even when the delay is held back or resisted, so only m_nAT and
        // m_byATChanged tell whether it took hold.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(target.m_nAT > 0, c.delayed);
        EXPECT_EQ(target.m_byATChanged, c.delayed ? 1 : 0);
        const std::string words = TakeWords();
        EXPECT_EQ(words.find("9 \"") != std::string::npos, c.popup != nullptr) << words;
        if (c.popup != nullptr) {
            EXPECT_NE(words.find(c.popup), std::string::npos);
        }
    }
}

TEST_F(Effects, EpDrainCancelsACastItCanNoLongerPay)
{
    // The art being cast, record 5, costs 30 EP and the drain takes 20. From 40 EP only 20 remain,
    // so the cast ends; from 60 there are 40 left and it goes on.
    for (auto [ep, cancelled] : {std::pair{40, true}, std::pair{60, false}}) {
        SCOPED_TRACE(ep);
        BtChrWork& target = *Actor(kTarget);
        target.m_wAlgo = 6;
        target.m_wActKind = 2;
        target.m_wActId = 5;
        target.m_Status.m_wEP = static_cast<uint16_t>(ep);
        Actor(kActor)->m_Status.m_wEP = 10;
        const std::string log = LogOf([&] { Effect(23, 20); });
        EXPECT_EQ(target.m_Status.m_wEP, ep - 20);
        EXPECT_EQ(Actor(kActor)->m_Status.m_wEP, 30);
        EXPECT_EQ(target.m_wAlgo == 0, cancelled) << "the cast is broken off";
    }
    // The drain asks for 20 but the target has 5, so only 5 reach the actor.
    Actor(kTarget)->m_Status.m_wEP = 5;
    Actor(kActor)->m_Status.m_wEP = 0;
    Effect(23, 20);
    EXPECT_EQ(Actor(kActor)->m_Status.m_wEP, 5) << "no more than the target has";
}

TEST_F(Effects, RandomAilmentsAreTheTwelveAilmentBits)
{
    uint32_t seen = 0;
    // Each round starts without conditions and with HP restored, since a draw may kill the target;
    // the bits seen are gathered over the rounds. If the draw is even, 400 rounds leave
    // practically no chance of missing an ailment.
    for (int i = 0; i < 400; ++i) {
        m_battle->ClearConditions(Actor(kTarget));
        Actor(kTarget)->m_Status.m_dwHP = 1000;
        EXPECT_EQ(Effect(69, 100, 3), 1);
        seen |= Actor(kTarget)->Conditions();
    }
    EXPECT_EQ(seen & ~0xFFFu, 0u);
    EXPECT_GE(std::bitset<32>(seen).count(), 10u); // instant death leaves no bit
    EXPECT_EQ(Effect(69, 0, 3), 0) << "a failed chance";
}

TEST_F(Effects, PercentOfMaximumHpIsWorkedOutIn64Bits)
{
    Act(kActor, 2, 5);
    BtChrWork& target = *Actor(kTarget);
    target.m_Status.m_dwMaxHP = 99999;
    target.m_Status.m_dwHP = 1;
    // 99999 times 65535 is about 6.5 billion, more than 32 bits can hold, so a narrower product
    // would wrap. The parameter also has to be read as unsigned, and the heal stops at maximum HP.
    const std::string log = LogOf([&] { Effect(51, 65535, 10); });
    EXPECT_EQ(target.m_Status.m_dwHP, 99999u) << log;

    target.m_Status.m_dwHP = 99999;
    const std::string loss = LogOf([&] { Effect(55, 65535, 7); });
    EXPECT_NE(loss.find("SubHP(9, 99999)"), std::string::npos) << "at most the current HP";
    target.m_Status.m_dwHP = 60000;
    // The share is taken from maximum HP, not current HP: half of 99999 is 49999 after rounding
    // down, whereas half of the current 60000 would be 30000.
    const std::string half = LogOf([&] { Effect(55, 50, 0); });
    EXPECT_NE(half.find("SubHP(9, 49999)"), std::string::npos) << half;

    target.m_Status.m_wMaxEP = 300;
    target.m_Status.m_wEP = 0;
    Effect(67, 50);
    EXPECT_EQ(target.m_Status.m_wEP, 150);
}

TEST_F(Effects, EffectTypesChangeWhatTheTableSays)
{
    BtChrWork& target = *Actor(kTarget);
    // The return value depends on the effect type: with the same parameter, 12 and 84 report 0
    // while 63 reports 1.
    EXPECT_EQ(Effect(12, 100), 0);
    EXPECT_EQ(Effect(63, 100), 1);
    EXPECT_EQ(Effect(84, 100), 0);

    EXPECT_EQ(Effect(4, 100, 3), 1);
    EXPECT_NE(target.Conditions() & kCondPoison, 0u);
    EXPECT_EQ(Effect(31, 0), 1);
    EXPECT_EQ(Effect(30, 0), 1);
    EXPECT_EQ(target.Conditions() & kCondPoison, 0u);

    // The value goes in as 65506 and must come back as -30, so the slot keeps it signed. A lowered
    // defence shares the DefUp slot with a raised one, and only the sign tells them apart.
    Effect(41, static_cast<uint16_t>(-30), 3);
    ASSERT_NE(Slot(kTarget, kCondDefUp), nullptr);
    EXPECT_EQ(Slot(kTarget, kCondDefUp)->m_nValue, -30);
    Effect(40, 20, 3);
    Effect(48, 0);
    EXPECT_EQ(Slot(kTarget, kCondDefUp), nullptr) << "a lowered stat is removed";
    EXPECT_NE(Slot(kTarget, kCondStrUp), nullptr) << "a raised one stays";

    target.m_Status.m_wCP = 50;
    Actor(kActor)->m_Status.m_wCP = 0;
    // The drain is limited by what the target holds: 80 is asked for, 50 is there, and 50 moves to
    // the actor.
    Effect(24, 80);
    EXPECT_EQ(target.m_Status.m_wCP, 0);
    EXPECT_EQ(Actor(kActor)->m_Status.m_wCP, 50);

    // No hit comes before this effect, so the last damage is set by hand. The actor goes from 100
    // to 200 HP, a gain equal to half of that damage.
    m_battle->m_nLastDamage = 200;
    Actor(kActor)->m_Status.m_dwHP = 100;
    Effect(25, 100, 50);
    EXPECT_EQ(Actor(kActor)->m_Status.m_dwHP, 200u);

    target.m_nAT = 500;
    Effect(54, 0);
    EXPECT_EQ(target.m_nAT, 0);

    // Effect 77 looks at the actor's level: at 5 no confusion lands, at 10 it does. Effect 74 then
    // takes it away again.
    Actor(kActor)->m_Status.m_wLevel = 5;
    Effect(77, 0, 3);
    EXPECT_EQ(target.Conditions() & kCondConfusion, 0u) << "a lower level";
    Actor(kActor)->m_Status.m_wLevel = 10;
    Effect(77, 0, 3);
    EXPECT_NE(target.Conditions() & kCondConfusion, 0u);
    Effect(74, 0);
    EXPECT_EQ(target.Conditions() & kCondConfusion, 0u);

    Effect(79, 10, 3);
    EXPECT_NE(Slot(kTarget, kCondAdfUp), nullptr);
    Actor(kActor)->m_bySCraftLevel = 2;
    // The actor is its own target here, and the guard's turn count equals the second parameter, 4.
    Effect(60, 1, 4, kActor);
    ASSERT_NE(Slot(kActor, kCondMaxGuard), nullptr);
    EXPECT_EQ(Slot(kActor, kCondMaxGuard)->m_dwTurns, 4u);

    target.m_Status.m_wCP = 0;
    // At a chance of 50 the outcome varies, so the effect is tried up to ten times, with HP and
    // the mark reset before each.
    for (int i = 0; i < 10; ++i) {
        target.m_Status.m_dwHP = 500;
        target.m_byGamble = 0;
        Effect(70, 50);
        if (target.m_byGamble != 0) {
            target.m_Status.m_dwHP = 500;
            // The mark is cleared and the effect repeated at chance 0, which takes 499 of the 500
            // HP and leaves 1. HP is restored just before because the loss is measured from there.
            EXPECT_NE(LogOf([&] {
                          target.m_byGamble = 0;
                          Effect(70, 0);
                      }).find("SubHP(9, 499)"),
                      std::string::npos);
        }
    }
}

TEST_F(Effects, CastsAreInterruptedOnceAndUnresistableOnesResist)
{
    BtChrWork& target = *Actor(kTarget);
    EXPECT_EQ(m_battle->InterruptCast(Actor(kActor), &target, true), 0) << "not casting";
    target.m_wAlgo = 6;
    target.m_wActKind = 2;
    // Record 6 carries flag 0x200, so even a chance of 100 is answered with a resist and the cast
    // goes on.
    target.m_wActId = 6;
    int32_t result = -1;
    std::string log = LogOf([&] { result = Effect(18, 100); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(TakeWords().find("\"RESIST\""), std::string::npos);
    // Only the record changes; m_wAlgo is not set again, so the final interruption works only if
    // the resisted and the failed attempts left the cast running.
    target.m_wActId = 5;
    EXPECT_EQ(Effect(18, 0), 0) << "a failed chance";
    result = -1;
    log = LogOf([&] { result = Effect(18, 100); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(target.m_byInterrupted, 1);
    EXPECT_EQ(m_battle->m_ResultBonus.GetState(5), 1) << "one cancelled cast counted";
    // The interruption asks for system effect 26, which this test does not load, so the log
    // message serves as proof of the request.
    EXPECT_EQ(Count(log, "system effect 26 is not loaded"), 1);
    EXPECT_EQ(target.m_wAlgo, 0) << "the cast is broken off";
    // Starts a second cast while m_byInterrupted is still 1. It is broken off like the first, but
    // the bonus counter stays at 1.
    target.m_wAlgo = 6;
    result = -1;
    log = LogOf([&] { result = Effect(18, 100); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_battle->m_ResultBonus.GetState(5), 1) << "counted once";
    EXPECT_EQ(target.m_wAlgo, 0);
}

TEST_F(Effects, AnItemRebuildsTheItemUseRecord)
{
    // The item's fields are written into record 3, which is then applied like any other action. HP
    // goes from 100 to 400, CP to 15 and EP to 12.
    Act(kActor, 5, 20);
    BtChrWork& target = *Actor(3); // the actor's own side
    target.m_Status.m_dwHP = 100;
    target.m_Status.m_wEP = 0;
    target.m_Status.m_wCP = 0;
    m_battle->ApplyActionEffects(Actor(kActor), &target);
    EXPECT_EQ(target.m_Status.m_dwHP, 400u);
    EXPECT_EQ(target.m_Status.m_wCP, 15);
    EXPECT_EQ(target.m_Status.m_wEP, 12) << "the extra slot";
    const uint8_t* record = m_g->m_ItemProc.GetMagicData(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[5], 3);
    EXPECT_EQ(record[6], 27);
    // Two-byte fields are stored low byte first, so the reach of -2 reads back as 0xFFFE. Area and
    // first effect kind are single bytes at 5 and 6.
    EXPECT_EQ(record[8] | record[9] << 8, 0xFFFE);
    EXPECT_EQ(record[10] | record[11] << 8, 4);
    EXPECT_EQ(record[2] | record[3] << 8, 0x80 | 0x20);

    Act(kActor, 5, 21); // an id without an item of its own: its blank record
    m_battle->ApplyActionEffects(Actor(kActor), &target);
    EXPECT_EQ(target.m_Status.m_dwHP, 400u) << "the potion's record is not reused";
    // The pointer taken earlier still sees the record after the second use, because it is rebuilt
    // in the same place.
    EXPECT_EQ(record[6], 0);
}

TEST_F(Effects, EquipmentElementsJoinWeaponAndCraftHits)
{
    ItemData charm{};
    charm.id = 40;
    charm.type = 13;
    charm.sortKey = 2; // element 2
    LendItems({charm});
    Actor(kActor)->m_awEquip[3] = 40;
    Actor(kActor)->m_awEquip[4] = 0xFFFF;
    // Element 2 yields the mask 2. The 0xFFFF in the next equipment slot matches no lent item and
    // adds nothing.
    EXPECT_EQ(m_battle->GetEquipElementBits(Actor(kActor)), 2u);
    Actor(kTarget)->m_awElement[2] = 50;
    m_battle->CalcDamage(Actor(kActor), Actor(kTarget), 0);
    EXPECT_EQ(Count(TakeWords(), "ATT GUARD"), 1);
    // As an art, record 1 has no element of its own, so the charm's element must not trigger the
    // target's resistance.
    Act(kActor, 2, 1);
    m_battle->CalcDamage(Actor(kActor), Actor(kTarget), 1);
    EXPECT_EQ(Count(TakeWords(), "ATT GUARD"), 0) << "an art has only its own element";
}

TEST_F(Effects, CraftGuardTestsFollowTheFirstSlot)
{
    m_battle->SetCondition(Actor(kTarget), nullptr, kCondCraftGuard, 1, 0);
    // Asking does not spend the guard: the one set above still answers after the actor switches to
    // an art.
    EXPECT_TRUE(m_battle->IsCraftGuardedPhysical(Actor(kActor), Actor(kTarget)));
    EXPECT_FALSE(m_battle->IsCraftGuardedArts(Actor(kActor), Actor(kTarget)));
    EXPECT_FALSE(m_battle->IsCraftGuardedPhysical(Actor(kActor), Actor(kActor))) << "itself";
    Act(kActor, 2, 2);
    EXPECT_TRUE(m_battle->IsCraftGuardedArts(Actor(kActor), Actor(kTarget)));
    m_battle->SetCondition(Actor(kTarget), nullptr, kCondArtsReflect, 1, 0);
    EXPECT_TRUE(m_battle->WillReflectArts(Actor(kActor), Actor(kTarget)));
    // Actor 3 was given no action, so there is no art to reflect although the target's condition
    // is still in place.
    EXPECT_FALSE(m_battle->WillReflectArts(Actor(3), Actor(kTarget))) << "no action";
}
