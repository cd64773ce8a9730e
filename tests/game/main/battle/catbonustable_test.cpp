/*
 * Tests the column of turn bonuses beside the turn bar: which kind is drawn for a position, and
 * how the column is filled and moves up. PickBonusKind draws by weight unless the chain counter, a
 * surprise attack or a developer setting decides. Fill and Advance place the drawn kinds in slots,
 * whose positions run from 0 at the head to 7. Update plays the slides and flips, and the bar
 * stays busy until they end.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"
#include "support/at_bar_fixture.h"

namespace {

class ATBonus : public AtBarTest {
protected:
    // One party member and a counter of 0 keep a forced chain out of the draws unless a test sets
    // one up.
    void SetUp() override
    {
        AtBarTest::SetUp();
        Use(0, 10);
        m_g->m_wAtChainCounter = 0;
    }

    std::array<int, CAtBonusTable::kKinds> Draws(int count)
    {
        std::array<int, CAtBonusTable::kKinds> kinds{};
        for (int i = 0; i < count; ++i) {
            const uint8_t kind = Bonus().PickBonusKind(6);
            EXPECT_LT(kind, CAtBonusTable::kKinds);
            // EXPECT_LT records a failure but goes on, so this check keeps a bad kind from
            // indexing past the array.
            if (kind < CAtBonusTable::kKinds) {
                ++kinds[kind];
            }
        }
        return kinds;
    }
};

} // namespace

TEST_F(ATBonus, WeightsDrawEachKindByItsShare)
{
    // In the first case kind 8 has 10 of 100, so about 1000 draws are expected. In the second,
    // kind 2 has 200 of 300, about 6667. Without weights each draw gives kind 0.
    const struct {
        std::vector<uint8_t> weights;
        int kind;
        int low, high; // of 10,000 draws
    } cases[] = {
        {{90, 0, 0, 0, 0, 0, 0, 0, 10}, 8, 900, 1100},
        // 300 in all: a total kept in 8 bits would draw the wrong kinds.
        {{90, 0, 200, 0, 0, 0, 0, 0, 10}, 2, 6400, 6950},
        {{}, 0, 10000, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        SetWeights(c.weights);
        // A fixed seed makes the counts repeatable, so the bounds cannot fail by chance.
        CrtSrand(99);
        const auto kinds = Draws(10000);
        EXPECT_GE(kinds[static_cast<size_t>(c.kind)], c.low);
        EXPECT_LE(kinds[static_cast<size_t>(c.kind)], c.high);
    }
}

TEST_F(ATBonus, TheChainCounterForcesAChainWithTwoPartyMembers)
{
    // With one party member the full counter neither forces a chain nor is spent. Once actor 1
    // joins, the next pick uses it up, so the pick after that is an ordinary draw again.
    m_g->m_wAtChainCounter = 100;
    EXPECT_EQ(Bonus().PickBonusKind(3), 0) << "one party member: no chain";
    EXPECT_EQ(m_g->m_wAtChainCounter, 100);
    Use(1, 20);
    EXPECT_EQ(Bonus().PickBonusKind(3), CAtBonusTable::kChain);
    EXPECT_EQ(m_g->m_wAtChainCounter, 0);
    EXPECT_EQ(Bonus().PickBonusKind(3), 0);

    m_battle->m_nTutorialKind = 3;
    m_g->m_wAtChainCounter = 150;
    EXPECT_EQ(Bonus().PickBonusKind(3), 0) << "a tutorial battle resets the counter first";
    EXPECT_EQ(m_g->m_wAtChainCounter, 0);
}

TEST_F(ATBonus, ASurpriseAttackMakesTheFirstFivePositionsCritical)
{
    m_battle->m_nAdvantageKind = 4;
    // These weights can only draw kind 0, so a critical at positions 0 to 4 must come from the
    // surprise attack. Positions 5 to 7 show the plain draw.
    SetWeights({1});
    Bonus().Fill();
    for (int p = 0; p < CAtBonusTable::kSlots; ++p) {
        const stAtBonusSlot* slot = Bonus().FindByPosition(p);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->m_byKind, p < 5 ? CAtBonusTable::kCritical : 0) << "position " << p;
    }
    m_battle->m_byChainIndex = 1;
    EXPECT_EQ(Bonus().PickBonusKind(0), 0) << "only in the chain's first battle";
}

TEST_F(ATBonus, DeveloperSettingsPickChainsAndOnlyValidPresets)
{
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgInstantChain;
    // The bounds lie around 300 chains in 1000 draws here and around 250 for the preset below.
    CrtSrand(5);
    const int chains = Draws(1000)[CAtBonusTable::kChain];
    EXPECT_GT(chains, 240);
    EXPECT_LT(chains, 360);
    m_g->m_Debug.m_dwDbgBtlFlag = 0;

    m_g->m_Debug.m_byBonusPreset = 200;
    Draws(200); // a kind outside the tables is never handed out
    m_g->m_Debug.m_byBonusPreset = 11;
    const int guards = Draws(1000)[11];
    EXPECT_GT(guards, 190);
    EXPECT_LT(guards, 310);
}

TEST_F(ATBonus, AdvanceMovesTheColumnUpAndReportsTheNewHeadAtOnce)
{
    Bar().Initialize();
    std::vector<uint8_t> weights(16, 0);
    // Only kind 1 can be drawn, so the 3 and 5 written below mark the old head and its follower.
    weights[1] = 1;
    SetWeights(weights);
    Bonus().Fill();
    Settle();
    Bonus().FindByPosition(0)->m_byKind = 3;
    Bonus().FindByPosition(1)->m_byKind = 5;
    EXPECT_EQ(Bonus().GetActiveBonus(), 3);

    Bonus().Advance();
    EXPECT_EQ(Bonus().GetActiveBonus(), 5) << "the leaving head no longer counts";
    EXPECT_TRUE(Bar().IsBusy()) << "the bar waits for the bonus column";
    // The 300 ms slide is over, but the leaving head needs 500 ms in all, so it is still in use
    // and m_bLeaving tells it from the new head.
    Bonus().Update(300.0f);
    const stAtBonusSlot* moved = nullptr;
    for (const stAtBonusSlot& slot : Bonus().m_aSlot) {
        if (slot.m_bActive != 0 && slot.m_byPosition == 0 && slot.m_bLeaving == 0) {
            moved = &slot;
        }
    }
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_Sprite.m_y, 22) << "slid up to bar slot 0 in 300 ms";
    EXPECT_TRUE(Bonus().IsBusy()) << "the head still flips shut";
    Bonus().Update(200.0f);
    EXPECT_FALSE(Bonus().IsBusy());
    EXPECT_EQ(Bonus().FindByPosition(7), nullptr);
    EXPECT_NE(Bonus().FindByPosition(6), nullptr) << "position 7 moved up; no free slot yet";

    // The first Advance left position 7 empty because the leaving head still held its slot. This
    // one moves the gap up to position 6 and finds that slot free, so the new bonus enters there
    // with scale 0.
    Bonus().Advance();
    const stAtBonusSlot* entered = nullptr;
    for (const stAtBonusSlot& slot : Bonus().m_aSlot) {
        if (slot.m_bActive != 0 && slot.m_byPosition == 6 && slot.m_Sprite.m_fScaleX == 0.0f) {
            entered = &slot;
        }
    }
    ASSERT_NE(entered, nullptr) << "a new bonus flips in at position 6";
    EXPECT_EQ(entered->m_byKind, 1);
    EXPECT_EQ(entered->m_Sprite.m_x, 38);
    EXPECT_EQ(entered->m_Sprite.m_y, 165);
}

TEST_F(ATBonus, ADisabledTableDoesNothing)
{
    Bonus().Reset(0, 0);
    // If the table were enabled, these weights would give kind 1 at every position, so an active
    // bonus of 0 shows that nothing was filled.
    SetWeights({0, 5});
    Bonus().Fill();
    Bonus().Advance();
    EXPECT_EQ(Bonus().m_bFilled, 0);
    EXPECT_EQ(Bonus().FindByPosition(0), nullptr);
    EXPECT_EQ(Bonus().GetActiveBonus(), 0);
}
