/*
 * Exercises the turn bar's integrity check through the log it writes: nothing for a sound bar, one
 * report for an actor without an icon or with two own icons. The tests damage the bar by hand and
 * then compare the captured text.
 */
#include <gtest/gtest.h>

#include "support/at_bar_fixture.h"

namespace {

using ATCheck = AtBarTest;

} // namespace

TEST_F(ATCheck, AnActorWhoseIconWasFreedIsReportedOncePerCheck)
{
    Start({{0, 10}, {1, 20}, {2, 30}});
    EXPECT_EQ(LogOf([&] { Bar().CheckIntegrity(); }), "");
    for (CActTurnIcon& icon : Bar().m_aIcon) {
        if (icon.m_pChr == Actor(1)) {
            icon.Clear(m_battle);
        }
    }
    // The second pass expects the same report, so a check neither repairs the bar nor remembers
    // what it has reported.
    for (int check = 0; check < 2; ++check) {
        const std::string log = LogOf([&] { Bar().CheckIntegrity(); });
        EXPECT_EQ(Count(log, "消滅"), 1) << log;
        EXPECT_EQ(Count(log, "actor 1が"), 1) << log;
        EXPECT_EQ(Count(log, " ch["), 2) << "every icon with an actor is listed";
    }
    Actor(1)->m_byDefeatStarted = 1;
    EXPECT_EQ(LogOf([&] { Bar().CheckIntegrity(); }), "") << "a defeated actor takes no turns";
}

TEST_F(ATCheck, APreviewBesideTheOwnIconIsNoDuplicateButASecondOwnIconIs)
{
    Start({{0, 0}, {1, 100}});
    Advance();
    PlantMagic(1, 150, 0, 0, 0);
    Bar().PreviewAction(Actor(0), 0, 1, false);
    ASSERT_EQ(IconsOf(0, true).size(), 1u);
    EXPECT_EQ(LogOf([&] { Bar().CheckIntegrity(); }), "");

    // AddIcon leaves actor 1's first icon in place, so the actor now has two own icons.
    Bar().AddIcon(Actor(1), 0);
    const std::string log = LogOf([&] { Bar().CheckIntegrity(); });
    EXPECT_EQ(Count(log, "重複"), 1) << log;
    EXPECT_EQ(Count(log, "actor 1が"), 1) << log;
}

TEST_F(ATCheck, NoCheckInTheAutomaticBattleOrWhileThePartyEscapes)
{
    Start({{0, 10}, {1, 20}});
    // The freed icon would be reported, were it not for the m_wAlgo of 21 or the cleared
    // m_bEnabled.
    Bar().m_aIcon[0].Clear(m_battle);
    Actor(1)->m_wAlgo = 21;
    EXPECT_EQ(LogOf([&] { Bar().CheckIntegrity(); }), "");
    Actor(1)->m_wAlgo = 0;
    Bar().m_bEnabled = 0;
    EXPECT_EQ(LogOf([&] { Bar().CheckIntegrity(); }), "");
}
