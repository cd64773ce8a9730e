/*
 * Tests how the turn bar shows the outcome of an action before it is confirmed. Each test starts a
 * bar from actor and AT pairs, advances it so that the first actor leads, plants a magic record
 * and calls PreviewAction. The results are read from the icons: an actor whose place changes gets
 * a preview icon and its own icon is marked superseded. The last tests cover the two ways out of a
 * preview, restoring the snapshot or confirming.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "support/at_bar_fixture.h"

namespace {

// Effect numbers for PlantMagic: the first adds its value to the targets' AT, the second brings
// the targets to the front.
constexpr uint8_t kATDelay = 17;
constexpr uint8_t kToFront = 54;

class ATPreview : public AtBarTest {
protected:
    // The actor's only shown icon that is not superseded.
    const CActTurnIcon* Visible(int n) const
    {
        // A second match fails the test but does not end the search, so the last match is
        // returned. An ASSERT could not be used here, because it returns without a value.
        const CActTurnIcon* found = nullptr;
        for (const CActTurnIcon& icon : m_battle->m_ActTurn.m_aIcon) {
            if (icon.IsShown() && icon.m_pChr == &m_battle->m_aChrWork[n] &&
                !icon.Test(CActTurnIcon::kSuperseded)) {
                EXPECT_EQ(found, nullptr) << "actor " << n << " shows twice";
                found = &icon;
            }
        }
        return found;
    }
};

} // namespace

TEST_F(ATPreview, TheActorsPreviewSlidesInOnceAndStaysPutWhenItsPlaceHolds)
{
    Start({{0, 0}, {1, 100}, {2, 200}});
    Advance();
    // A delay of 150 puts actor 0 between actor 1 at 100 and actor 2 at 200.
    PlantMagic(1, 150, 0, 0, 0);
    Bar().PreviewAction(Actor(0), 0, 1, false);
    EXPECT_EQ(Ranked(), (std::vector<int>{1, 0, 2}));
    const CActTurnIcon* preview = Visible(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->Test(CActTurnIcon::kPreview));
    EXPECT_EQ(preview->m_dwAT, 150u);
    EXPECT_EQ(preview->m_nX, 42) << "a new place slides in";
    EXPECT_TRUE(IconsOf(0, false)[0]->Test(CActTurnIcon::kSuperseded));
    EXPECT_EQ(Actor(0)->m_nAT, 0) << "the counter itself is not changed";
    EXPECT_EQ(Actor(0)->m_byCommitted, 1);
    Settle();

    // The same preview again gives actor 0 the same place, so its icon starts at the resting x of
    // 7 instead of sliding in from 42.
    Bar().PreviewAction(Actor(0), 0, 1, false);
    preview = Visible(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_nX, 7);
    EXPECT_EQ(preview->m_nY, 63);
    EXPECT_FALSE(preview->Test(CActTurnIcon::kUnchanged));
    Bar().Update(16.0f);
    EXPECT_EQ(preview->m_nX, 7) << "placed at once, no slide";
}

TEST_F(ATPreview, ATDelayArtsMoveTheirTargetsAndCapAt9999)
{
    Start({{0, 0}, {1, 100}, {2, 9800}});
    Advance();
    SetTargets(0, {1, 2});
    // The effect adds 300 to both targets. Actor 1 goes from 100 to 400 and still precedes actor 0
    // at 500, so its own icon just takes the new AT. Actor 2 would reach 10100 and is held at
    // 9999.
    PlantMagic(2, 500, 0, kATDelay, 300);
    Bar().PreviewAction(Actor(0), 2, 2, false);
    EXPECT_EQ(Ranked(), (std::vector<int>{1, 0, 2}));

    const CActTurnIcon* kept = Visible(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->Test(CActTurnIcon::kPreview)) << "its place holds: own icon, no arrow";
    EXPECT_EQ(kept->m_dwAT, 400u);
    EXPECT_TRUE(IconsOf(1, true).empty());

    const CActTurnIcon* late = Visible(2);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->Test(CActTurnIcon::kPreview));
    EXPECT_EQ(late->m_dwAT, 9999u);
    EXPECT_EQ(Actor(2)->m_nAT, 9800);
}

TEST_F(ATPreview, ToTheFrontKeepsTheTargetsFormerOrderAfterTheActor)
{
    Start({{0, 0}, {4, 50}, {1, 100}, {2, 200}, {3, 300}});
    Advance();
    // The target list runs 3, 1, 2 while their AT runs 1, 2, 3, so the expected order shows that
    // the former AT decides. Actor 4 is no target and drops from 50, the first waiting place, to
    // the end.
    SetTargets(0, {3, 1, 2});
    PlantMagic(3, 0, 0, 0, 0, kToFront, 0);
    Bar().PreviewAction(Actor(0), 2, 3, false);
    EXPECT_EQ(Ranked(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int n : {0, 1, 2, 3}) {
        ASSERT_NE(Visible(n), nullptr);
        EXPECT_EQ(Visible(n)->m_dwAT, 0u) << "actor " << n;
    }
}

TEST_F(ATPreview, CastsAndItemsPreviewOnlyTheUsersOwnTime)
{
    // All three cases pass id 4. The cast takes that record's 80 and kind 9 its delay of 500,
    // while kind 5 takes the 120 of record 3 whatever id is passed.
    const struct {
        uint16_t kind;
        bool cast;
        uint32_t at;
    } cases[] = {{2, true, 80}, {5, false, 120}, {9, false, 500}};
    Start({{0, 0}, {1, 100}});
    Advance();
    SetTargets(0, {1});
    PlantMagic(3, 120, 0, 0, 0);
    PlantMagic(4, 500, 80, kATDelay, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " cast " << c.cast);
        Bar().PreviewAction(Actor(0), c.kind, 4, c.cast);
        EXPECT_TRUE(IconsOf(1, true).empty());
        ASSERT_NE(Visible(1), nullptr);
        EXPECT_EQ(Visible(1)->m_dwAT, 100u);
        ASSERT_NE(Visible(0), nullptr);
        EXPECT_EQ(Visible(0)->m_dwAT, c.at);
        // Restores the bar, so that the next case does not start from this case's preview.
        Bar().PopSnapshot(CActTurnWindow::kAllSnapshots);
    }
}

TEST_F(ATPreview, TheChainBonusOfAnEnemyBringsTheOtherEnemiesToZero)
{
    Start({{8, 0}, {0, 200}, {9, 300}, {10, 400}});
    Advance();
    ASSERT_EQ(Bar().GetHeadChr(), 8);
    stAtBonusSlot& head = Bonus().m_aSlot[0];
    head.m_bActive = 1;
    head.m_byKind = CAtBonusTable::kChain;
    head.m_byPosition = 0;
    // Actor 8 moves to 500, while enemies 9 and 10 drop to 0 and party member 0 stays at 200.
    // Unlike the AT delay of an art, the chain changes the other enemies' real counters during the
    // preview.
    PlantMagic(1, 500, 0, 0, 0);
    Bar().PreviewAction(Actor(8), 0, 1, false);
    EXPECT_EQ(Actor(9)->m_nAT, 0);
    EXPECT_EQ(Actor(10)->m_nAT, 0);
    EXPECT_EQ(Actor(9)->m_byCommitted, 1);
    EXPECT_EQ(Actor(0)->m_nAT, 200);
    EXPECT_EQ(Actor(0)->m_byCommitted, 0);
    EXPECT_EQ(Ranked(), (std::vector<int>{9, 10, 0, 8}));
}

TEST_F(ATPreview, SnapshotsKeepTheTurnsStartAndCancelRestoresIt)
{
    Start({{0, 0}, {1, 100}, {2, 200}});
    Advance();
    // One snapshot already exists after Start, and the count stays at 1 through both the push and
    // the pop.
    Bar().PushSnapshot(CActTurnWindow::kAllSnapshots);
    EXPECT_EQ(Bar().m_nSnapshots, 1);
    Bar().PopSnapshot(CActTurnWindow::kAllSnapshots);
    EXPECT_EQ(Bar().m_nSnapshots, 1);
    // Every icon entry is recorded by index, free ones included, so a preview icon left behind
    // after the cancel would show up as a difference.
    std::vector<std::tuple<const BtChrWork*, uint32_t, uint16_t, uint8_t>> before;
    for (const CActTurnIcon& icon : Bar().m_aIcon) {
        before.emplace_back(icon.m_pChr, icon.m_dwAT, icon.m_wFlags, icon.m_bySlot);
    }

    SetTargets(0, {1});
    PlantMagic(2, 500, 0, kATDelay, 300);
    Bar().PreviewAction(Actor(0), 2, 2, false);
    ASSERT_FALSE(IconsOf(0, true).empty());
    Bar().PopSnapshot(CActTurnWindow::kAllSnapshots);
    for (int i = 0; i < CActTurnWindow::kIcons; ++i) {
        const CActTurnIcon& icon = Bar().m_aIcon[i];
        EXPECT_EQ(std::make_tuple(static_cast<const BtChrWork*>(icon.m_pChr), icon.m_dwAT,
                                  icon.m_wFlags, icon.m_bySlot),
                  before[static_cast<size_t>(i)])
            << "icon " << i;
    }
}

TEST_F(ATPreview, ConfirmKeepsTheCommittedPreviewAndDropsTheRest)
{
    Start({{0, 0}, {1, 100}, {2, 200}});
    Advance();
    SetTargets(0, {1});
    // Actor 1 would go from 100 to 400, behind actor 2 at 200, so its place changes and it gets a
    // preview icon. Only the acting actor is committed, which is why confirming keeps actor 0's
    // preview and gives actor 1 its own icon back.
    PlantMagic(2, 150, 0, kATDelay, 300);
    Bar().PreviewAction(Actor(0), 2, 2, false);
    ASSERT_EQ(IconsOf(1, true).size(), 1u);
    Bar().ConfirmPreview();
    ASSERT_EQ(IconsOf(0, false).size(), 1u);
    EXPECT_EQ(IconsOf(0, false)[0]->m_dwAT, 150u) << "the preview became the actor's icon";
    EXPECT_TRUE(IconsOf(0, true).empty());
    EXPECT_TRUE(IconsOf(1, true).empty()) << "an uncommitted target's preview fades out";
    ASSERT_EQ(IconsOf(1, false).size(), 1u);
    EXPECT_FALSE(IconsOf(1, false)[0]->Test(CActTurnIcon::kSuperseded));
}
