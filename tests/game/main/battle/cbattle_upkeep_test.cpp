/*
 * Puts conditions, debug switches, knock-outs and vanishing on actors of a prepared battle, runs
 * the battle's per-turn methods and reads the result from the actors' status, bodies and popups.
 * Conditions mostly go in through Give, which also sets the slot's duration kind; HP and CP are
 * written by hand. Random shares are predicted by seeding the C runtime generator, taking the same
 * draws in the same order, and seeding it again just before the call. Conditions and popups stay
 * until they are cleared, so a test that reuses an actor for several cases clears it in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/cbattleeffect.h"
#include "host/system/crt_rand.h"
#include "support/battle_rules_fixture.h"

namespace {

constexpr uint32_t kDarkBattle = 0x1; // second mode word
constexpr uint16_t kAlgoWait = 22;

class Upkeep : public BattleRulesTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since m_battle is used right after it. The turn order
        // is then reset and marked active; the revive test looks for an actor's icon in it.
        BattleRulesTest::SetUp();
        m_battle->LayoutStatusPanels();
        m_battle->m_ActTurn.Reset(1);
        m_battle->m_ActTurn.m_bActive = 1;
    }

    // A condition slot on actor `n`, of duration kind `kind`.
    BtCondition* Give(int n, uint32_t bit, int16_t value = 0, uint8_t kind = kCondKindTurns)
    {
        m_battle->SetCondition(Actor(n), nullptr, bit, 3, value);
        // SetCondition takes no duration kind, so the slot is looked up again and the kind written
        // into it. The slot is used without a null test: Give is meant for conditions that
        // SetCondition accepts on that actor.
        BtCondition* slot = CBattle::FindCondition(Actor(n), bit, 0);
        slot->m_byKind = kind;
        return slot;
    }

    // The running popups of kind 0 (damage) over actor `n`.
    std::vector<int32_t> DamagePopups(int n) const
    {
        std::vector<int32_t> values;
        // The popup pool is shared by all actors, so a popup is tied to its actor by the body
        // pointer. The values come back in pool order.
        for (const CBtPopup& popup : m_battle->m_aPopup) {
            if (popup.IsRunning() && popup.m_pBody == m_battle->m_aChrWork[n].m_pBody &&
                popup.m_byKind == 0) {
                values.push_back(popup.m_nValue);
            }
        }
        return values;
    }
};

TEST_F(Upkeep, DamageConditionsTakeTheirShareOfMaxHpAsOneNumber)
{
    // POISON 10-15 % and BURN 15-25 %, each from its own draw, in slot order.
    for (uint32_t seed : {1u, 77u, 4242u, 99999u}) {
        CrtSrand(seed);
        // POISON is drawn before BURN because the Give calls below add them in that order; the
        // other way round, each would get the other's random number.
        const int poison = CrtRand() % 6 + 10;
        const int burn = CrtRand() % 11 + 15;
        // Each share is cut to a whole number by itself before they are added. Draws of 12 and 20
        // percent, for example, give 120 + 200 = 320 of the 1000 maximum HP.
        const uint32_t expected = static_cast<uint32_t>(1000 * poison / 100 + 1000 * burn / 100);

        // A popup still running from the previous seed would be listed as well, and the check
        // below allows exactly one value.
        m_battle->ResetPopups();
        BtChrWork& actor = *Actor(9);
        m_battle->ClearConditions(&actor);
        actor.m_Status.m_dwHP = 1000;
        Give(9, kCondPoison);
        Give(9, kCondBurn);
        // Seeded again after the set-up, so the call starts from the same point as the prediction
        // above.
        CrtSrand(seed);
        EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 1);
        EXPECT_EQ(actor.m_Status.m_dwHP, 1000 - expected) << "seed " << seed;
        // The limits are both lowest shares, 10 + 15 percent of 1000, and both highest, 15 + 25
        // percent.
        EXPECT_GE(expected, 250u);
        EXPECT_LE(expected, 400u);
        EXPECT_EQ(DamagePopups(9), std::vector<int32_t>{static_cast<int32_t>(expected)});
    }

    // A tiny maximum still loses 1, and FREEZE's 7-10 % truncates likewise.
    struct Case {
        uint32_t bit;
        uint32_t maxHP;
        uint32_t lost;
    };
    // No seed is needed, as every possible draw truncates to 0 and is raised to 1. FREEZE on a
    // maximum of 5 gives at most 5 * 10 / 100 = 0, so 4 HP remain; POISON on a maximum of 1 takes
    // the last point.
    for (const Case& c : {Case{kCondPoison, 1, 1}, Case{kCondFreeze, 5, 1}}) {
        BtChrWork& actor = *Actor(3);
        m_battle->ClearConditions(&actor);
        actor.m_Status.m_dwMaxHP = c.maxHP;
        actor.m_Status.m_dwHP = c.maxHP;
        Give(3, c.bit);
        EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 1);
        EXPECT_EQ(actor.m_Status.m_dwHP, c.maxHP - c.lost) << std::hex << c.bit;
    }
}

TEST_F(Upkeep, ConditionsThatDoNotHurtChangeNothing)
{
    BtChrWork& actor = *Actor(2);
    Give(2, kCondHpRecovery, 30);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 0) << "full HP, recovery only";
    EXPECT_EQ(actor.m_Status.m_dwHP, 1000u);
    EXPECT_TRUE(DamagePopups(2).empty());

    m_battle->ClearConditions(&actor);
    // The slot is there, but its kind keeps it from hurting. The same POISON with the default kind
    // does cost HP in the test above.
    Give(2, kCondPoison, 0, kCondKindSelf);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 0) << "a POISON set this turn";
    EXPECT_EQ(actor.m_Status.m_dwHP, 1000u);

    m_battle->ClearConditions(&actor);
    Give(2, kCondPoison);
    // This POISON has the kind that hurts, so it is VANISH alone that stops the loss.
    Give(2, kCondVanish);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 0) << "vanished";
    EXPECT_EQ(actor.m_Status.m_dwHP, 1000u);
}

TEST_F(Upkeep, RecoveriesKeepEveryBitAndStopAtTheMaximum)
{
    BtChrWork& actor = *Actor(1);
    // A maximum of 100000 makes the healed value too large for 16 bits: 1 + 70 percent is 70001,
    // which a 16-bit step would cut short. CP goes from 10 to 30, by 10 percent of 200.
    actor.m_Status.m_dwMaxHP = 100000;
    actor.m_Status.m_dwHP = 1;
    actor.m_Status.m_nMaxCP = 200;
    actor.m_Status.m_wCP = 10;
    Give(1, kCondHpRecovery, 70);
    Give(1, kCondCpRecovery, 10);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&actor), 0) << "healing is no HP loss";
    EXPECT_EQ(actor.m_Status.m_dwHP, 70001u);
    EXPECT_EQ(actor.m_Status.m_wCP, 30);

    // The next call would reach 140001 and is held at 100000; the one after starts at the maximum
    // and must stay there.
    m_battle->ApplyTurnConditions(&actor);
    m_battle->ApplyTurnConditions(&actor);
    EXPECT_EQ(actor.m_Status.m_dwHP, 100000u);
}

TEST_F(Upkeep, DeveloperSwitchesHoldEachSideAtOneFifth)
{
    // One fifth of 1000 is 200, so the first call takes 800 and shows it as damage.
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgPartyHp20;
    BtChrWork& member = *Actor(0);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&member), 1);
    EXPECT_EQ(member.m_Status.m_dwHP, 200u);
    EXPECT_EQ(DamagePopups(0), std::vector<int32_t>{800});

    // The switch sets HP to the fifth from below too. The return value reports a loss only, hence
    // 0 here.
    member.m_Status.m_dwHP = 50;
    EXPECT_EQ(m_battle->ApplyTurnConditions(&member), 0) << "raised, no loss";
    EXPECT_EQ(member.m_Status.m_dwHP, 200u);

    BtChrWork& enemy = *Actor(8);
    EXPECT_EQ(m_battle->ApplyTurnConditions(&enemy), 0) << "the party switch only";
    EXPECT_EQ(enemy.m_Status.m_dwHP, 1000u);
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgMonsterHp20;
    EXPECT_EQ(m_battle->ApplyTurnConditions(&enemy), 1);
    EXPECT_EQ(enemy.m_Status.m_dwHP, 200u);
    m_g->m_Debug.m_dwDbgBtlFlag = 0;
}

TEST_F(Upkeep, ReviveBringsAKnockedOutActorBackToTheTurnOrder)
{
    BtChrWork& alive = *Actor(2);
    // 1234 and 5 are marks that would show if Revive wrote to an actor who is still standing.
    alive.m_nAT = 1234;
    alive.m_wAlgo = 5;
    m_battle->Revive(&alive);
    EXPECT_EQ(alive.m_nAT, 1234) << "not knocked out: nothing";
    EXPECT_EQ(alive.m_wAlgo, 5);

    m_g->m_SaveData.SetMode2(kDarkBattle);
    BtChrWork& fallen = *Actor(3);
    m_battle->SetCondition(&fallen, nullptr, kCondKO, 0, 0);
    // HP, the defeat mark and the action id are set as a defeat could leave them, so that each
    // reset by Revive can be seen.
    fallen.m_Status.m_dwHP = 0;
    fallen.m_byDefeatStarted = 1;
    fallen.m_wActId = 77;
    // The expected wait is taken before the call, because Revive changes the actor.
    const uint32_t delay =
        CBattle::ScaleDelayBySpeed(&fallen, m_battle->GetActionDelay(&fallen, 1, 0, false));
    m_battle->Revive(&fallen);
    EXPECT_EQ(fallen.Conditions() & kCondKO, 0u);
    EXPECT_EQ(fallen.m_byDefeatStarted, 0);
    EXPECT_EQ(fallen.m_wActId, 0);
    EXPECT_EQ(fallen.m_wAlgo, kAlgoWait);
    EXPECT_EQ(fallen.m_nAT, static_cast<int32_t>(delay));
    EXPECT_NE(m_battle->m_ActTurn.FindChrIcon(&fallen, 0), nullptr);
    const BtCondition* blind = Slot(3, kCondBlind);
    ASSERT_NE(blind, nullptr) << "a dark battle blinds again";
    EXPECT_EQ(blind->m_dwTurns, 0xFFFFu);
    m_g->m_SaveData.ClearMode2(kDarkBattle);
}

TEST_F(Upkeep, ReturnFromVanishNeedsAFreeCell)
{
    BtChrWork& actor = *Actor(9);
    EXPECT_TRUE(m_battle->ReturnFromVanish(&actor)) << "not vanished";

    // The height of 3 makes the landing visible: y must be 0 after the return.
    m_bodies[9].m_vPos = CVector(4.0f, 3.0f, 5.0f, 0.0f);
    Give(9, kCondVanish);
    m_bodies[9].m_wFlags |= 0x40;
    m_bodies[9].m_bDispFlags |= 0x20;
    m_bodies[9].m_fFade = 255.0f;
    // With every grid byte set, no cell is free. The refusal must leave the condition and the body
    // flag as they were, so the actor stays vanished and can try again.
    std::memset(m_battle->m_abGridFile, 1, sizeof(m_battle->m_abGridFile));
    EXPECT_FALSE(m_battle->ReturnFromVanish(&actor)) << "every cell blocked";
    EXPECT_NE(actor.Conditions() & kCondVanish, 0u);
    EXPECT_NE(m_bodies[9].m_wFlags & 0x40, 0);

    // Only the grid changes here; the second attempt works on the state that the refused one left
    // behind.
    std::memset(m_battle->m_abGridFile, 0, sizeof(m_battle->m_abGridFile));
    EXPECT_TRUE(m_battle->ReturnFromVanish(&actor));
    EXPECT_EQ(actor.Conditions() & kCondVanish, 0u);
    EXPECT_EQ(m_bodies[9].m_wFlags & 0x40, 0);
    EXPECT_EQ(m_bodies[9].m_bDispFlags & 0x20, 0);
    EXPECT_EQ(m_bodies[9].m_vPos.y, 0.0f) << "back on the ground";
    EXPECT_EQ(actor.m_wAlgo, kAlgoWait);
    EXPECT_GT(actor.m_nAT, 0);
}

TEST_F(Upkeep, HidingAnActorHidesItsConditionEffectsAndShowingShowsThem)
{
    CBattleEffect& work = m_g->m_EffectMngr.m_aWork[0];
    BtCondition* slot = Give(4, kCondPoison);
    // The condition reaches its effect through this pointer, so a work from the pool is attached
    // by hand. It is detached at the end, leaving no condition that points to it.
    slot->m_pEffect = &work;
    m_battle->HideConditionEffects(Actor(4));
    EXPECT_NE(work.m_wFlags & CBattleEffect::kHidden, 0);
    m_battle->ShowConditionEffects(Actor(4));
    EXPECT_EQ(work.m_wFlags & CBattleEffect::kHidden, 0);
    slot->m_pEffect = nullptr;
}

} // namespace
