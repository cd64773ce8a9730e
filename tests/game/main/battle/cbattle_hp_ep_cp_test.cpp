/*
 * Checks the bookkeeping around a battle actor's numbers: HP, EP and CP changes, experience shares
 * and the HP of linked parts. The cases write the starting values straight into the actors, call
 * one CBattle method and compare the stored result. Where a change is also shown to the player,
 * they look at the popup, the gauges or the captured log as well. Amounts beyond a limit are cut,
 * and popups carry the amount really gained or lost.
 */
#include <gtest/gtest.h>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "support/battle_rules_fixture.h"

namespace {

using HpEpCp = BattleRulesTest;

// The running number popup of `kind` over `actor`; null when none.
const CBtPopup* PopupOf(const CBattle& battle, const BtChrWork& actor, uint8_t kind)
{
    for (const CBtPopup& popup : battle.m_aPopup) {
        // Popups that have ended are passed over, so an old number left in the array cannot match.
        if (popup.IsRunning() && popup.m_pBody == actor.m_pBody && popup.m_byKind == kind) {
            return &popup;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(HpEpCp, HealingStopsAtTheMaximumAndShowsWhatWasGained)
{
    BtChrWork& actor = *Actor(2);
    actor.m_Status.m_dwMaxHP = 100;
    actor.m_Status.m_dwHP = 90;
    // The panels are laid out while HP is still 90, which gives the gauge the starting value that
    // the slide is checked against.
    m_battle->LayoutStatusPanels();
    m_battle->AddHP(&actor, 30, true);
    EXPECT_EQ(actor.m_Status.m_dwHP, 100u);
    const CBtPopup* healed = PopupOf(*m_battle, actor, 1);
    ASSERT_NE(healed, nullptr);
    EXPECT_EQ(healed->m_nValue, 10);
    const CBattleDrawBar& gauge = m_battle->m_aPanel[2].m_HP;
    EXPECT_EQ(gauge.m_byState, CBattleDrawBar::kSliding);
    // No time has passed since the heal, so the gauge still shows 90 and only its target has moved
    // to 100.
    EXPECT_EQ(gauge.GetValue(), 90.0f);
    EXPECT_EQ(gauge.m_fTarget, 100.0f);
    EXPECT_EQ(m_battle->m_aaDrawBar[0][2].m_fTarget, 100.0f) << "the body gauge";
    EXPECT_EQ(m_battle->m_bHPChanged, 1);

    actor.m_Status.m_wEP = 20;
    uint32_t taken = 0;
    // Asking 50 of 20 EP takes 20: the return value and the popup both give the amount taken, not
    // the amount asked.
    taken = m_battle->SubEP(&actor, 50, true, true);
    EXPECT_EQ(taken, 20u);
    EXPECT_EQ(actor.m_Status.m_wEP, 0);
    const CBtPopup* spent = PopupOf(*m_battle, actor, 8);
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->m_nValue, 20);
    EXPECT_EQ(m_battle->m_aPanel[2].m_EP.m_fTarget, 0.0f);

    actor.m_Status.m_wEP = 20;
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgNoEpCost;
    EXPECT_EQ(m_battle->SubEP(&actor, 5, true, false), 0u);
    EXPECT_EQ(actor.m_Status.m_wEP, 20);
}

TEST_F(HpEpCp, CpGainsHoldTheTutorialShortAndMarkEachHundred)
{
    struct Case {
        int32_t tutorial;
        int actor;
        uint16_t from;
        int32_t amount;
        uint16_t to;
        bool ready; // the S-Break ready effect plays
    };
    // Tutorial kind 3 holds CP at 98, and 200 is the ceiling, so 195 + 20 ends there. The effect
    // needs a hundred to be reached or passed: 95 to 105 and 199 to 200 play it, 105 to 150 does
    // not. Actor 5 passes 100 without it.
    const Case cases[] = {
        {3, 2, 95, 10, 98, false},   {3, 2, 98, 10, 98, false}, {0, 2, 95, 10, 105, true},
        {0, 2, 105, 45, 150, false}, {0, 2, 199, 1, 200, true}, {0, 2, 195, 20, 200, true},
        {0, 5, 95, 10, 105, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tutorial " << c.tutorial << " " << c.from << " + "
                                        << c.amount << " on " << c.actor);
        m_battle->m_nTutorialKind = c.tutorial;
        BtChrWork& actor = *Actor(c.actor);
        actor.m_Status.m_wCP = c.from;
        const std::string log = LogOf([&] { m_battle->AddCP(&actor, c.amount); });
        EXPECT_EQ(actor.m_Status.m_wCP, c.to);
        // The effect is not loaded in this test, so the message about it in the log is the sign
        // that it was requested.
        EXPECT_EQ(log.find("system effect 22 is not loaded") != std::string::npos, c.ready);
    }
    Actor(6)->m_Status.m_wCP = 195;
    Actor(6)->m_wFlags2 = 0x8;
    const std::string shown = LogOf([&] { m_battle->AddCP(Actor(6), 10); });
    EXPECT_NE(shown.find("system effect 22 is not loaded"), std::string::npos) << "second flag 0x8";
}

TEST_F(HpEpCp, NoCpForTheFallen)
{
    Actor(2)->m_Status.m_wCP = 10;
    // Two ways of having fallen are tried: 0 HP written directly here, and the KO condition on
    // actor 3 below.
    Actor(2)->m_Status.m_dwHP = 0;
    m_battle->AddCP(Actor(2), 10);
    Actor(3)->m_Status.m_wCP = 10;
    m_battle->SetCondition(Actor(3), nullptr, kCondKO, 0, 0);
    m_battle->AddCP(Actor(3), 10);
    EXPECT_EQ(Actor(2)->m_Status.m_wCP, 10);
    EXPECT_EQ(Actor(3)->m_Status.m_wCP, 10);

    Actor(4)->m_Status.m_wCP = 50;
    // 80 is more than the 50 CP held, so CP stops at 0 and the popup shows 50.
    m_battle->SubCP(Actor(4), 80, true);
    EXPECT_EQ(Actor(4)->m_Status.m_wCP, 0);
    const CBtPopup* lost = PopupOf(*m_battle, *Actor(4), 7);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->m_nValue, 50);
}

TEST_F(HpEpCp, ExperienceShareFollowsTheLevelGap)
{
    struct Case {
        int32_t exp;
        uint16_t enemyLevel;
        uint16_t memberLevel;
        uint16_t share;
    };
    // Shares are held to 1-9999, so even 0 experience gives 1. The cap must come before the value
    // is narrowed to 16 bits: 70000 would otherwise wrap to 4464 and pass as a valid share.
    const Case cases[] = {
        {100, 13, 10, 195},    {100, 10, 12, 25}, {8000, 14, 10, 9999}, {3, 2, 10, 1},
        {70000, 10, 10, 9999}, {0, 10, 10, 1},    {100, 1, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.exp << " at " << c.enemyLevel << " for " << c.memberLevel);
        Actor(9)->m_FileStatus.m_nExp = c.exp;
        Actor(9)->m_FileStatus.m_wLevel = c.enemyLevel;
        Actor(1)->m_FileStatus.m_wLevel = c.memberLevel;
        EXPECT_EQ(m_battle->GetExpShare(Actor(1), Actor(9)), c.share);
    }
    Actor(1)->m_wFlags |= 0x2000;
    EXPECT_EQ(m_battle->GetExpShare(Actor(1), Actor(9)), 0) << "earns no experience";
}

TEST_F(HpEpCp, LinkedPartsFollowTheirMainBody)
{
    Actor(9)->m_Status.m_dwHP = 321;
    Actor(10)->m_wLink = 9;
    Actor(11)->m_wLink = 9;
    // Second flag 0x2 exempts a linked part from copying the main body's HP; 0x2000 on actor 12
    // does the same until the main body's turn history is marked.
    Actor(11)->m_wFlags2 = 0x2;
    Actor(12)->m_wLink = 9;
    Actor(12)->m_wFlags2 = 0x2000;
    m_battle->SyncLinkedHP();
    EXPECT_EQ(Actor(10)->m_Status.m_dwHP, 321u);
    EXPECT_EQ(Actor(11)->m_Status.m_dwHP, 1000u) << "keeps its own HP";
    EXPECT_EQ(Actor(12)->m_Status.m_dwHP, 1000u);
    // The main body still has 321 HP, so it is this history bit, and not its HP, that brings actor
    // 12 down to 0 in the second call.
    Actor(9)->m_abTurnHistory[0] = 1;
    m_battle->SyncLinkedHP();
    EXPECT_EQ(Actor(12)->m_Status.m_dwHP, 0u) << "dies with its main body";
    EXPECT_EQ(Actor(13)->m_Status.m_dwHP, 1000u) << "not linked";
}
