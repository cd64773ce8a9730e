/*
 * Exercises how a battle actor gains, keeps and loses conditions such as poison, guards, stat
 * changes and stealth. An actor holds them twice: as bits in one mask and as slots with turns, a
 * value and an effect pointer. The helpers that add or count down go through the battle object and
 * then check that mask and slots still agree, so a test only states the outcome. Tests that call
 * the battle directly or write slots by hand have to keep or check that agreement themselves.
 * Popup words serve as the second witness, telling a shown resist from a silent refusal.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/battle_rules_fixture.h"

namespace {

class Conditions : public BattleRulesTest {
protected:
    // Returns the battle's own answer, which says whether the call counts as applied and not
    // whether a slot now exists: cancelling a stat change and instant death both give 1 and leave
    // nothing behind.
    int32_t Add(int source, int target, uint32_t mask, uint16_t turns, int16_t value = 0)
    {
        const int32_t result =
            m_battle->AddCondition(Actor(source), Actor(target), mask, turns, value);
        ExpectMasksMatchSlots();
        return result;
    }
    // The kind names the event being counted: 1 is the end of the actor's turn, 2 an absorbed hit
    // and 3 an action. The key matters for kind 2, where it names the guard that absorbed the hit.
    void Tick(int n, uint8_t kind, uint32_t key = 0)
    {
        m_battle->CountDownConditions(Actor(n), 0, kind, key);
        ExpectMasksMatchSlots();
    }
    uint32_t Turns(int n, uint32_t bit) const
    {
        const BtCondition* slot = Slot(n, bit);
        // A missing slot and a slot with no turns left both read as 0, so tests that need the slot
        // gone ask for the slot itself.
        return slot != nullptr ? slot->m_dwTurns : 0;
    }
    // Words `text` running in the battle's queued bank.
    int Words(const char* text) const
    {
        int n = 0;
        for (const CBtTextPopup& word : m_battle->m_aaTextPopup[0]) {
            n += word.IsRunning() && std::strcmp(word.m_szText, text) == 0 ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(Conditions, SlotTableAndSingleBitLookup)
{
    struct Case {
        uint32_t slot;
        uint32_t bit;
    };
    // From slot 1 on, the bit is 1 shifted left by slot - 1: slot 11 gives 1 << 10 = 0x400. Slot
    // 30 would be 0x20000000, which is not in use, so it gives 0 like slots 0 and 33 outside the
    // table.
    const Case cases[] = {{0, 0},  {1, 0x1},         {11, 0x400},      {29, 0x10000000},
                          {30, 0}, {31, 0x40000000}, {32, 0x80000000}, {33, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CBattle::GetConditionBit(c.slot), c.bit) << "slot " << c.slot;
        if (c.bit != 0) {
            EXPECT_EQ(CBattle::GetConditionSlot(c.bit), c.slot);
        }
    }
    EXPECT_EQ(CBattle::GetConditionSlot(0x20000000), 0u) << "a bit without a slot";
    EXPECT_EQ(CBattle::GetConditionSlot(0x3), 0u) << "several bits";
}

TEST_F(Conditions, RepeatedAfflictionAddsTurnsUpToNine)
{
    struct Case {
        uint16_t first; // 0: none before
        uint16_t left;  // turns left of the first when the second comes
        uint16_t second;
        uint32_t turns;
    };
    // Turns of 0 ask for the default, which is 9 for poison. A second dose adds to what is left: 4
    // + 3 = 7, while 8 + 3 = 11 is held at 9.
    const Case cases[] = {{0, 0, 0, 9}, {4, 4, 3, 7}, {8, 8, 3, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " + " << c.second);
        // The rows share actor 9, so turns from the row before would otherwise be added to this
        // one.
        m_battle->ClearConditions(Actor(9));
        if (c.first != 0) {
            ASSERT_EQ(Add(1, 9, kCondPoison, c.first), 1);
            m_battle->FindCondition(Actor(9), kCondPoison, 0)->m_dwTurns = c.left;
        }
        EXPECT_EQ(Add(1, 9, kCondPoison, c.second), 1);
        EXPECT_EQ(Turns(9, kCondPoison), c.turns);
    }
}

TEST_F(Conditions, StatChangesStackToFiftyAndOppositeSignsCancel)
{
    ASSERT_EQ(Add(1, 9, kCondStrUp, 0, 30), 1);
    EXPECT_EQ(Add(1, 9, kCondStrUp, 0, 30), 1);
    ASSERT_NE(Slot(9, kCondStrUp), nullptr);
    // 30 + 30 would be 60; the sum is held at 50.
    EXPECT_EQ(Slot(9, kCondStrUp)->m_nValue, 50);

    ASSERT_EQ(Add(1, 10, kCondStrUp, 0, 30), 1);
    // Opposite signs are not summed: 30 and -20 do not leave 10, the whole slot goes and its bit
    // with it.
    EXPECT_EQ(Add(1, 10, kCondStrUp, 0, -20), 1) << "cancelling counts as applied";
    EXPECT_EQ(Slot(10, kCondStrUp), nullptr);
    EXPECT_EQ(Actor(10)->Conditions() & kCondStrUp, 0u);
}

TEST_F(Conditions, FreezeRemovesWhatItCancelsAndBlocksPoison)
{
    ASSERT_EQ(Add(1, 9, kCondPoison | kCondSleep, 0), 1);
    EXPECT_EQ(Add(1, 9, kCondFreeze, 0), 1);
    EXPECT_EQ(Actor(9)->Conditions(), kCondFreeze);
    // The default length depends on the condition: 0 turns means 3 for freeze but 9 for poison.
    EXPECT_EQ(Turns(9, kCondFreeze), 3u);

    EXPECT_EQ(Add(1, 9, kCondPoison, 0), 0);
    EXPECT_EQ(Words("RESIST"), 0) << "a blocked bit is dropped silently";
    EXPECT_EQ(Actor(9)->Conditions(), kCondFreeze);
}

TEST_F(Conditions, CharmAgainstThePartyResistsTheWholeMask)
{
    int32_t result = -1;
    // An enemy charming a party member loses the whole call, so the poison in the same mask is
    // refused too and only one word is shown. The same mask from party to enemy is applied in full
    // below.
    result = Add(9, 2, kCondCharm | kCondPoison, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Words("RESIST"), 1);
    EXPECT_EQ(Actor(2)->Conditions(), 0u);

    EXPECT_EQ(Add(2, 9, kCondCharm | kCondPoison, 0), 1);
    EXPECT_EQ(Actor(9)->Conditions(), kCondCharm | kCondPoison);
}

TEST_F(Conditions, ImmunityAndTheDeveloperFlagResist)
{
    Actor(9)->m_dwResist = kCondSleep;
    int32_t result = -1;
    result = Add(1, 9, kCondSleep | kCondBlind, 0);
    EXPECT_EQ(result, 0) << "one resisted bit fails the call";
    EXPECT_EQ(Actor(9)->Conditions(), kCondBlind) << "the other bit stays applied";
    EXPECT_EQ(Words("RESIST"), 1);

    // Clears the word of the first half, so that the count of 1 below belongs to the developer
    // flag alone.
    m_battle->ResetPopups();
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgResist;
    result = Add(1, 10, kCondPoison, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Actor(10)->Conditions(), 0u);
    EXPECT_EQ(Words("RESIST"), 1);
}

TEST_F(Conditions, ConditionGuardThatRunsOutFaintsForOneTurn)
{
    ASSERT_EQ(Add(3, 3, kCondConditionGuard, 1), 1);
    EXPECT_EQ(Add(9, 3, kCondPoison, 0), 0) << "abnormal conditions are blocked";
    // A guard given to oneself skips the first turn end, so one turn lasts through two ticks: 1
    // stays 1, then runs out. Only running out brings the faint; taking the guard away early does
    // not.
    Tick(3, 1); // its own turn's end: the self-given guard starts counting
    EXPECT_EQ(Turns(3, kCondConditionGuard), 1u);
    Tick(3, 1);
    EXPECT_EQ(Actor(3)->Conditions(), kCondFaint);
    EXPECT_EQ(Turns(3, kCondFaint), 1u);

    ASSERT_EQ(Add(3, 4, kCondConditionGuard, 3), 1);
    m_battle->RemoveCondition(Actor(4), kCondConditionGuard, 0);
    ExpectMasksMatchSlots();
    EXPECT_EQ(Actor(4)->Conditions(), 0u) << "removed with turns left: no faint";
}

TEST_F(Conditions, GuardUsesCountOnlyItsOwnAbsorbedHits)
{
    // For these guards the number given is a count of uses, not of turns. Both start at 2 here,
    // which lets the test show that a hit absorbed by one leaves the other's count alone.
    ASSERT_EQ(Add(9, 9, kCondMaxGuard | kCondArtsGuard, 2), 1);
    Tick(9, 2, kCondArtsGuard);
    Tick(9, 1);
    Tick(9, 3);
    EXPECT_EQ(Turns(9, kCondMaxGuard), 2u) << "other ticks leave its uses";
    Tick(9, 2, kCondMaxGuard);
    EXPECT_EQ(Turns(9, kCondMaxGuard), 1u) << "survives one absorbed hit";
    Tick(9, 2, kCondMaxGuard);
    EXPECT_EQ(Slot(9, kCondMaxGuard), nullptr);
}

TEST_F(Conditions, SelfGivenStatIsNotCountedAtItsOwnTurnEnd)
{
    // Both actors get 2 turns, but only actor 5 gave the change to itself. After one tick each, 5
    // still has 2 and 6 has 1; actor 5 then needs two more ticks to lose it.
    ASSERT_EQ(Add(5, 5, kCondStrUp, 2, 10), 1);
    ASSERT_EQ(Add(9, 6, kCondStrUp, 2, 10), 1);
    Tick(5, 1);
    Tick(6, 1);
    EXPECT_EQ(Turns(5, kCondStrUp), 2u);
    EXPECT_EQ(Turns(6, kCondStrUp), 1u);
    Tick(5, 1);
    Tick(5, 1);
    EXPECT_EQ(Slot(5, kCondStrUp), nullptr);
}

TEST_F(Conditions, SelfGivenStealthHidesAnEnemyAndSurvivesItsOwnAction)
{
    ASSERT_EQ(Add(9, 9, kCondStealth, 2), 1);
    // Fresh self-given stealth can't be broken until the actor's turn end has been counted once;
    // otherwise the action that grants it could end it.
    EXPECT_FALSE(CBattle::IsStealthBreakable(Actor(9)));
    EXPECT_NE(m_bodies[9].m_bDispFlags & 0x20, 0);
    EXPECT_NE(m_bodies[9].m_wFlags & 0x40, 0);
    Tick(9, 1);
    EXPECT_TRUE(CBattle::IsStealthBreakable(Actor(9)));

    // No free cell can be found: the enemy is shown where it stands.
    std::memset(m_battle->m_abGridFile + 4, 1, 17 * 17);
    const std::string log = LogOf([&] { m_battle->RemoveCondition(Actor(9), kCondStealth, 0); });
    ExpectMasksMatchSlots();
    EXPECT_NE(log.find("shown where it stands"), std::string::npos);
    EXPECT_EQ(Actor(9)->Conditions(), 0u);
    EXPECT_EQ(m_bodies[9].m_bDispFlags & 0x20, 0);
    EXPECT_EQ(m_bodies[9].m_wFlags & 0x40, 0);
}

TEST_F(Conditions, InstantDeathNeverStaysAndKnockOutKillsEffectsKeepingSlots)
{
    // Reported as applied although no bit and no slot remain.
    EXPECT_EQ(Add(9, 10, kCondInstantDeath, 0), 1);
    EXPECT_EQ(Actor(10)->Conditions(), 0u);

    ASSERT_EQ(Add(1, 11, kCondPoison | kCondBlind, 0), 1);
    CBattleEffect* works = m_g->m_EffectMngr.m_aWork;
    // Lends two effect works to the slots, so that the knock-out has something to let go of. The
    // slots must survive with their masks, and only the effect pointers become null.
    m_battle->FindCondition(Actor(11), kCondPoison, 0)->m_pEffect = &works[0];
    m_battle->FindCondition(Actor(11), kCondBlind, 0)->m_pEffect = &works[1];
    m_battle->SetCondition(Actor(11), nullptr, kCondKO, 0, 0);
    ExpectMasksMatchSlots();
    EXPECT_EQ(Actor(11)->Conditions(), kCondPoison | kCondBlind | kCondKO);
    for (const BtCondition& slot : Actor(11)->m_aCondition) {
        EXPECT_EQ(slot.m_pEffect, nullptr);
    }

    m_battle->ResetConditions(Actor(11));
    ExpectMasksMatchSlots();
    EXPECT_EQ(Actor(11)->Conditions(), kCondKO) << "a reset keeps only KO";
}

TEST_F(Conditions, BlindnessOfADarkBattleNeedsItsAccessory)
{
    m_g->m_SaveData.SetMode2(0x1);
    ASSERT_EQ(Add(9, 1, kCondBlind, 0), 1);
    ASSERT_EQ(Add(9, 2, kCondBlind, 0), 1);
    // The same cure runs on both actors; this one equipment slot is the sole difference between
    // keeping and losing the blindness.
    Actor(2)->m_awEquip[3] = 336;
    m_battle->CureAbnormal(Actor(1));
    m_battle->CureAbnormal(Actor(2));
    ExpectMasksMatchSlots();
    EXPECT_EQ(Actor(1)->Conditions(), kCondBlind);
    EXPECT_EQ(Actor(2)->Conditions(), 0u);
}

TEST_F(Conditions, SleepShowsItsEmotionAndFaintReplacesIt)
{
    m_bodies[9].m_fHeadHeight = 1.5f;
    ASSERT_EQ(Add(1, 9, kCondSleep, 0), 1);
    const stEmotionIcon& icon = m_battle->m_Emotion.m_aIcon[0];
    EXPECT_EQ(icon.m_wOwner, 9);
    EXPECT_EQ(icon.m_btFirst, 28);
    EXPECT_EQ(icon.m_btLast, 33);
    EXPECT_FLOAT_EQ(icon.m_fOffsetZ, 1.5f);
    ASSERT_EQ(Add(1, 9, kCondFaint, 0), 1);
    EXPECT_EQ(Actor(9)->Conditions(), kCondFaint) << "faint removes sleep";
    EXPECT_EQ(Actor(9)->m_dwEmotion, kCondFaint);
    // The faint icon is found in the second entry, so replacing sleep does not reuse the first
    // one.
    EXPECT_EQ(m_battle->m_Emotion.m_aIcon[1].m_btFirst, 48);
}

TEST_F(Conditions, EveryConditionTickRunsOutAndPartyMembersEarnTheBonus)
{
    ASSERT_EQ(Add(9, 1, kCondPoison, 1), 1);
    ASSERT_EQ(Add(1, 9, kCondPoison, 1), 1);
    ASSERT_EQ(Add(1, 10, kCondVanish, 2), 1);
    Tick(1, 1);
    EXPECT_EQ(m_battle->m_ResultBonus.GetState(8), 1) << "one expiry towards Natural Remedy";
    Tick(9, 1);
    EXPECT_EQ(Actor(1)->Conditions(), 0u);
    EXPECT_EQ(m_battle->m_ResultBonus.GetState(8), 1) << "an enemy's expiry does not count";
    Tick(10, 3);
    // Vanish goes down by one on each tick of kind 3, so 2 turns need two actions.
    EXPECT_EQ(Turns(10, kCondVanish), 1u) << "counted by actions";
    Tick(10, 3);
    EXPECT_EQ(Actor(10)->Conditions(), 0u);

    Actor(12)->m_wFlags = 0x8000;
    Actor(12)->Conditions() = kCondPoison; // an empty slot is left alone
    // Calls the battle directly because the mask here has a bit with no slot behind it, which the
    // check inside the helper would report. The count-down must pass over such a bit without
    // clearing it.
    m_battle->CountDownConditions(Actor(12), 0, 1, 0);
    EXPECT_EQ(Actor(12)->Conditions(), kCondPoison);
    Actor(12)->Conditions() = 0;
}

TEST_F(Conditions, AllSlotsInUseStoreNothingAndStillCountAsApplied)
{
    for (BtCondition& slot : Actor(9)->m_aCondition) {
        // Fills the whole table with one condition. The actor's mask is set to match, since the
        // helper compares the two after the call.
        slot.m_dwMask = kCondCpRecovery;
    }
    Actor(9)->Conditions() = kCondCpRecovery;
    EXPECT_EQ(Add(1, 9, kCondPoison, 0), 1);
    EXPECT_EQ(Actor(9)->Conditions(), kCondCpRecovery);
}

TEST_F(Conditions, DefAndAdfDownOnlyTogether)
{
    struct Case {
        int16_t def; // 0: none
        int16_t adf;
        bool down;
    };
    // One lowered stat is not enough, whichever it is: both values must be negative.
    const Case cases[] = {{-10, 0, false}, {-10, 10, false}, {-10, -10, true}, {10, -10, false}};
    for (const Case& c : cases) {
        m_battle->ClearConditions(Actor(9));
        if (c.def != 0) {
            Add(1, 9, kCondDefUp, 0, c.def);
        }
        if (c.adf != 0) {
            Add(1, 9, kCondAdfUp, 0, c.adf);
        }
        EXPECT_EQ(CBattle::IsDefAdfDown(Actor(9)), c.down) << c.def << " " << c.adf;
    }
}
