/*
 * Tests the turn bar itself: filling it, sorting it, counting time down, inserting and appending
 * actors, and fading icons out. Start places the given actors in slots from 1 on and Advance moves
 * the first of them to slot 0, the head. Positions are compared after Settle where an icon slides.
 * Several tests also write actor counters or icon keys directly to reach a state that the bar's
 * calls then have to handle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/at_bar_fixture.h"

namespace {

using ATBar = AtBarTest;

// Null stands for no icon as well as for several, so a check against null also catches duplicates.
const CActTurnIcon* OwnIcon(const std::vector<const CActTurnIcon*>& icons)
{
    return icons.size() == 1 ? icons[0] : nullptr;
}

} // namespace

TEST_F(ATBar, InitializeFillsSlotsOneToFourAndLeavesTheHeadEmpty)
{
    Start({{3, 40}, {1, 10}, {0, 30}, {2, 20}});
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0, 3}));
    // Slots 1 to 4 are 23 apart, while the head's slot 0 lies at 12, which is 28 above slot 1.
    const int wantY[] = {40, 63, 86, 109};
    int slot = 1;
    for (int n : Order()) {
        const CActTurnIcon* icon = OwnIcon(IconsOf(n, false));
        ASSERT_NE(icon, nullptr) << "actor " << n;
        EXPECT_EQ(icon->m_bySlot, slot);
        EXPECT_EQ(icon->m_nX, 7);
        EXPECT_EQ(icon->m_nY, wantY[slot - 1]);
        EXPECT_EQ(icon->m_byAlpha, 255);
        ++slot;
    }
    // Until the first Advance the head entry points at the sentinel, not at null, so code may read
    // through m_apList without a null check.
    EXPECT_EQ(Bar().m_apList[0], &Bar().m_Sentinel);
    EXPECT_EQ(Bar().GetHeadChr(), kNoActor);
    EXPECT_EQ(Bar().m_nSnapshots, 1);
    EXPECT_TRUE(Bar().m_bIdle);

    Advance();
    EXPECT_EQ(Bar().GetHeadChr(), 1);
    EXPECT_EQ(OwnIcon(IconsOf(1, false))->m_nY, 12) << "the head sits at slot 0";
}

TEST_F(ATBar, ActorsOutOfTheTurnOrderGetNoIcon)
{
    // Three separate reasons keep an actor off the bar: AI mode 4, the 0x1000 bit of m_wFlags2 and
    // the condition bit 0x80000000. With AT 10 each of them would otherwise come before actor 2 at
    // 50.
    Use(4, 10)->m_wAiMode = 4;
    Use(5, 10)->m_wFlags2 = 0x1000;
    m_battle->SetCondition(Use(9, 10), nullptr, 0x80000000u, 9999, 0);
    Start({{2, 50}});
    EXPECT_EQ(Order(), (std::vector<int>{2}));
}

TEST_F(ATBar, EqualATGoesByKeyBeforeActorNumber)
{
    Start({{2, 30}, {5, 10}, {1, 10}});
    // Actors 1 and 5 tie at AT 10. By number actor 1 would lead, but key 1 against key 2 puts
    // actor 5 first.
    const int keys[][2] = {{2, 3}, {5, 1}, {1, 2}};
    for (auto [n, key] : keys) {
        const_cast<CActTurnIcon*>(OwnIcon(IconsOf(n, false)))->m_byKey = static_cast<uint8_t>(key);
    }
    Bar().SortIcons(1);
    EXPECT_EQ(Order(), (std::vector<int>{5, 1, 2}));
}

TEST_F(ATBar, AdvanceTimeTakesTheSmallestWaitingATFromEveryWaitingActorOnce)
{
    Start({{0, 0}, {1, 25}, {2, 40}});
    // The last argument is the base SPD. Actor 3 has an icon but never gets nearer to its turn.
    Use(3, 60, 0);
    Bar().AddChr(Actor(3));
    Advance();
    ASSERT_EQ(Bar().GetHeadChr(), 0);
    Actor(0)->m_nAT = 7; // the acting actor's delay, added while it is the head

    // A second shown icon of actor 2 takes its time only once.
    CActTurnIcon* twin = Bar().AddIcon(Actor(2), 0);
    ASSERT_NE(twin, nullptr);
    twin->SetSlot(9);

    // The smallest waiting AT is actor 1's 25. The head's 7 is smaller but is not waiting. Actor 2
    // goes from 40 to 15; taking the time once for each of its two icons would give -10.
    EXPECT_EQ(Bar().AdvanceTime(), 25u);
    EXPECT_EQ(Actor(0)->m_nAT, 7) << "the head keeps its counter";
    EXPECT_EQ(Actor(1)->m_nAT, 0);
    EXPECT_EQ(Actor(2)->m_nAT, 15);
    EXPECT_EQ(Actor(3)->m_nAT, 60) << "base SPD 0 never counts down";

    // With nobody waiting there is no smallest AT, so the answer is all bits set and not 0, which
    // is a valid step.
    auto empty = std::make_unique<CActTurnWindow>();
    empty->Reset(1);
    EXPECT_EQ(empty->AdvanceTime(), 0xFFFFFFFFu);
}

TEST_F(ATBar, InsertChrQueuesSBreaksAfterTheHeadOrBeforeIt)
{
    Start({{0, 0}, {1, 100}, {2, 200}, {3, 300}, {4, 400}});
    Advance();
    ASSERT_EQ(Bar().GetHeadChr(), 0);
    // The caller sets the AT to 0 before inserting. Actor 4 also has 0 but is inserted later, so
    // it queues behind actor 3 and ahead of the actors still waiting.
    Actor(3)->m_nAT = 0;
    Bar().InsertChr(Actor(3), 0);
    Actor(4)->m_nAT = 0;
    Bar().InsertChr(Actor(4), 0);
    EXPECT_EQ(Order(), (std::vector<int>{0, 3, 4, 1, 2}));
    EXPECT_EQ(IconsOf(3, false).size(), 1u) << "the old icon faded out";
    EXPECT_EQ(Bar().m_nSnapshots, 1);
    Settle();
    EXPECT_EQ(OwnIcon(IconsOf(3, false))->m_nY, 40);

    // Their turns began; with no S-Break queued, one made before the head
    // leads at once.
    Bar().ClearInserted(Actor(3));
    Bar().ClearInserted(Actor(4));
    // Both earlier inserts have been cleared, so nothing queued holds actor 2 back and the second
    // argument of 1 puts it ahead of head 0.
    Actor(2)->m_nAT = 0;
    Bar().InsertChr(Actor(2), 1);
    EXPECT_EQ(Bar().GetHeadChr(), 2) << "before the head, the S-Break leads at once";
    EXPECT_EQ(Order(), (std::vector<int>{2, 0, 3, 4, 1}));
}

TEST_F(ATBar, AFadingIconLeavesTheOrderAtOnceAndIsDrawnUntilItsFadeEnds)
{
    Start({{0, 10}, {1, 20}, {2, 30}});
    Bar().HideChrIcons(Actor(0));
    CActTurnIcon* icon = &Bar().m_aIcon[0];
    // Start gives the first icon entry to actor 0; the assertion guards the index used here.
    ASSERT_EQ(icon->m_pChr, Actor(0));
    EXPECT_EQ(icon->m_dwAT, 9999u);
    EXPECT_FALSE(icon->IsShown());
    Bar().Rearrange(1);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));

    // 199 ms is just short of the 200 ms fade, and the next 2 ms pass its end. Until then the icon
    // keeps its actor and the bar counts as busy, although the order has already closed up.
    Bar().Update(199.0f);
    EXPECT_TRUE(icon->Test(CActTurnIcon::kDrawn));
    EXPECT_EQ(icon->m_pChr, Actor(0));
    EXPECT_TRUE(Bar().IsBusy());
    Bar().Update(2.0f);
    EXPECT_EQ(icon->m_wFlags, 0) << "freed when the 200 ms fade ends";
    EXPECT_EQ(icon->m_pChr, nullptr);
}

TEST_F(ATBar, DisabledBarIgnoresEveryGuardedCall)
{
    // The bar is disabled before Start, and Start does not enable it again. The calls below must
    // then leave the head on the sentinel and create no preview.
    Bar().Reset(0);
    Start({{0, 0}, {1, 50}});
    Bar().Rearrange(0);
    Bar().BeginStep();
    PlantMagic(1, 100, 0, 0, 0);
    Bar().PreviewAction(Actor(0), 0, 1, false);
    Bar().PopSnapshot(CActTurnWindow::kAllSnapshots);
    EXPECT_EQ(Bar().m_apList[0], &Bar().m_Sentinel);
    EXPECT_EQ(Bar().GetHeadChr(), kNoActor);
    EXPECT_TRUE(IconsOf(0, true).empty());
    EXPECT_EQ(Actor(0)->m_byCommitted, 0);
}

TEST_F(ATBar, AppendChrPutsAGuestAfterTheLastShownIcon)
{
    Start({{0, 10}, {1, 20}});
    Use(16, 0);
    Bar().AppendChr(Actor(16));
    // The last shown icon has AT 20, so the guest gets 21, one more, whatever AT it had before.
    // Actors 0 and 1 hold slots 1 and 2, which leaves slot 3 at y 86.
    EXPECT_EQ(Actor(16)->m_nAT, 21);
    const CActTurnIcon* guest = OwnIcon(IconsOf(16, false));
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->m_bySlot, 3);
    EXPECT_EQ(guest->m_nX, 42) << "slides in from the right";
    Settle();
    EXPECT_EQ(guest->m_nX, 7);
    EXPECT_EQ(guest->m_nY, 86);
}

TEST_F(ATBar, ShiftKeysLowersKeysUnlessOneIsZero)
{
    Start({{0, 10}, {1, 20}});
    Advance();
    // Raising the shown keys by 3 gives the first shift room to lower them.
    for (CActTurnIcon* icon : Bar().m_apList) {
        if (icon->IsShown()) {
            icon->m_byKey = static_cast<uint8_t>(icon->m_byKey + 3);
        }
    }
    Bar().m_apList[0]->m_byInserted = 1;
    Bar().ShiftKeys();
    EXPECT_EQ(Bar().m_apList[0]->m_byKey, 2);
    EXPECT_EQ(Bar().m_apList[0]->m_byInserted, 0);
    // Keys are unsigned bytes, so lowering a 0 would wrap to 255 and sort the icon last. One such
    // key therefore holds back the whole shift, and the next icon keeps its 3.
    Bar().m_apList[0]->m_byKey = 0;
    Bar().ShiftKeys();
    EXPECT_EQ(Bar().m_apList[1]->m_byKey, 3) << "a shown key 0 stops the shift";
}

TEST_F(ATBar, TwoBattlesKeepTheirOwnSentinels)
{
    Start({{0, 10}});
    auto other = std::make_unique<CActTurnWindow>();
    other->Reset(1);
    other->Initialize();
    // Each window's empty entries point at its own m_Sentinel member, so an address from another
    // battle never counts as empty here.
    EXPECT_EQ(other->m_apList[0], &other->m_Sentinel);
    EXPECT_NE(other->m_apList[0], Bar().m_apList[0]);
}

TEST_F(ATBar, SupportIsCallableWhileItsActorHasNoIconOnTheBar)
{
    constexpr uint16_t kSupportFlag = 722;
    constexpr int kSupportActor = 6;
    m_g->m_SaveData.ClearFlag(kSupportFlag);
    Start({{0, 10}});
    EXPECT_EQ(m_battle->CanCallSupport(), 0) << "without the scenario flag";

    m_g->m_SaveData.SetFlag(kSupportFlag);
    EXPECT_EQ(m_battle->CanCallSupport(), 1);

    // The scenario flag is still set, so the icon alone turns the answer back to 0.
    Bar().AddChr(Use(kSupportActor, 20));
    EXPECT_EQ(m_battle->CanCallSupport(), 0) << "the support actor is on the bar";
}
