/*
 * Plays the slot game through its input, one Update per step, and checks the state number, cursor,
 * bet and medals. A round goes from the start menu (state 0) to the stake (3 and 4), the reels'
 * run-up (5), the three stops (6) and the payout (8), then back to 3; state 9 is the quit prompt
 * and 10 the message about missing medals. Medals live in the save data, so stakes, refunds and
 * payouts show there. The last tests cover a developer search that turns the reels to a wanted
 * combination.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/main/cpadstate.h"
#include "slot_game_fixture.h"

namespace {

// Bits of the pad word, the first argument of Update; the kMenu bits go into the second.
constexpr uint32_t kPadDecide = 0x8;
constexpr uint32_t kPadCancel = 0x2;
constexpr uint32_t kPadChangeScreen = 0x1;

class SlotFlow : public SlotGameTest {
protected:
    void SetUp() override
    {
        SlotGameTest::SetUp();
        WriteSheets();
        WriteEffects();
        WriteTextTable();
        InitGame();
        SetMedals(10);
    }
    void SetMedals(int32_t n) { m_g->m_SaveData.m_Medals = n; }
    int32_t Medals() const { return m_g->m_SaveData.m_Medals; }
    // A press in one step, released in the next.
    void Press(uint32_t pad, uint32_t menu = 0)
    {
        Update(pad, menu);
        // Without the released step a second Press would look like a button still held, not like a
        // new press. A Press therefore costs two steps.
        Update();
    }
    // From the start menu to the first stake.
    void Begin()
    {
        Press(0, kMenuDecide);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_game->m_nState, 3);
    }
    // Payout count from the first step of state 8 with `payout`; the steps
    // (1-based) in which a medal moved.
    std::vector<int> PayOut(int32_t payout, int decideAt = 0)
    {
        m_game->m_nState = 8;
        m_game->m_nPayout = payout;
        // Starts the count afresh, so that step 1 of the loop is the first tick of state 8.
        m_game->m_nTick = m_game->m_nTens = 0;
        std::vector<int> paid;
        // Steps start at 1, so the default decideAt of 0 means that Decide is not pressed. The
        // loop ends when the payout leaves state 8, or after 60 steps.
        for (int step = 1; step <= 60 && m_game->m_nState == 8; ++step) {
            const int32_t before = Medals();
            Update(step == decideAt ? kPadDecide : 0);
            // A step is listed once however many medals it moves, as when Decide pays the rest at
            // once.
            if (Medals() != before) {
                paid.push_back(step);
            }
        }
        return paid;
    }
};

TEST_F(SlotFlow, APayoutOfSevenPaysEverySecondStepFromStepThirty)
{
    TakeSounds();
    const std::vector<int> paid = PayOut(7);
    // The first medal moves in step 30 and the seventh in step 30 + 2 * 6 = 42, with one sound
    // each.
    EXPECT_EQ(paid, (std::vector<int>{30, 32, 34, 36, 38, 40, 42}));
    EXPECT_EQ(TakeSounds(), std::vector<int>(7, 512));
    EXPECT_EQ(Medals(), 17);
    EXPECT_EQ(m_game->m_nState, 3);
    EXPECT_EQ(m_game->m_nBet, 0);
}

TEST_F(SlotFlow, DecidePaysTheRestOnlyFromStepThirty)
{
    // Decide in step 29 changes nothing; in step 30 it moves all seven medals in that one step.
    EXPECT_EQ(PayOut(7, 29), (std::vector<int>{30, 32, 34, 36, 38, 40, 42}));
    EXPECT_EQ(PayOut(7, 30), std::vector<int>{30});
    EXPECT_EQ(Medals(), 10 + 7 + 7);
    EXPECT_EQ(m_game->m_nState, 3);
}

TEST_F(SlotFlow, ALossLargerThanTheMedalsStopsAtZero)
{
    SetMedals(3);
    const std::vector<int> paid = PayOut(-15);
    // Three medals are taken one by one, then the payout ends although 12 of the loss remain.
    EXPECT_EQ(paid, (std::vector<int>{30, 32, 34}));
    EXPECT_EQ(Medals(), 0);
    EXPECT_EQ(m_game->m_nState, 3);

    SetMedals(4);
    PayOut(-15, 30);
    EXPECT_EQ(Medals(), 0);
    // Four of the 15 can be taken, which leaves 11 for the log.
    EXPECT_NE(m_log.find("a loss of 15 medals with 4 left; 11 are not taken"), std::string::npos)
        << m_log;
}

TEST_F(SlotFlow, AStakeASpinAndThreeStopsPayWhatTheLinesShow)
{
    Begin();
    Press(kPadDecide);
    EXPECT_EQ(m_game->m_nState, 4);
    EXPECT_EQ(m_game->m_nBet, 1);
    EXPECT_EQ(m_game->m_nCursor, 2) << "on Bet";
    EXPECT_EQ(Medals(), 9);
    Press(kPadCancel);
    EXPECT_EQ(m_game->m_nState, 3) << "the medal back, at bet 0";
    EXPECT_EQ(Medals(), 10);
    Press(kPadDecide);
    Press(kPadDecide); // Bet: a second medal
    EXPECT_EQ(m_game->m_nBet, 2);
    Press(kPadCancel);
    EXPECT_EQ(m_game->m_nBet, 1) << "each cancel gives one medal back";
    EXPECT_EQ(m_game->m_nState, 4);
    Press(kPadDecide);
    Update(0, kMenuWheelBack); // to Spin
    EXPECT_EQ(m_game->m_nCursor, 1);
    Press(kPadDecide);
    EXPECT_EQ(m_game->m_nState, 5);
    // Of the 10 medals two are staked at this point; starting the spin takes no further one.
    EXPECT_EQ(Medals(), 8);
    UpdateUntil(6);
    EXPECT_EQ(m_game->m_nCursor, 3);

    Update(kPadDecide); // left
    Update();
    // The left reel is still coming to rest. The cursor passes 4 while it does and reaches 5 when
    // the middle reel may be stopped; 6 and 7 do the same for the middle and right reels.
    Update(kPadDecide); // refused while the left reel moves
    EXPECT_EQ(m_game->m_nCursor, 4);
    EXPECT_FALSE(m_game->m_aReel[1].IsState(CSlotReel::kStopping));
    for (int i = 0; i < 40 && m_game->m_nCursor != 5; ++i) {
        Update();
    }
    ASSERT_EQ(m_game->m_nCursor, 5);
    Press(kPadDecide); // middle, at once
    EXPECT_EQ(m_game->m_nCursor, 6);
    for (int i = 0; i < 40 && m_game->m_nCursor != 7; ++i) {
        Update();
    }
    Press(kPadDecide); // right
    UpdateUntil(8);
    // Where the reels stop is not fixed here, so the evaluated payout is read on entering state 8,
    // before a medal moves, and the final count is compared with it.
    const int32_t payout = m_game->m_nPayout;
    UpdateUntil(3);
    EXPECT_EQ(Medals(), 10 - 2 + payout);
    EXPECT_EQ(m_game->m_nResult, 0);
}

TEST_F(SlotFlow, BeginWithoutMedalsShowsTheMessageAndGoesBackToTheMenu)
{
    SetMedals(0);
    Press(0, kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 10);
    ASSERT_NE(m_game->m_msgWin.GetWork(), nullptr);
    EXPECT_NE(std::string(m_game->m_msgWin.GetWork()->m_szText).find("don't have any medals"),
              std::string::npos);
    Press(0, kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 0);
    ASSERT_NE(m_game->m_menu.m_, nullptr);
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 0);
}

TEST_F(SlotFlow, YesInTheQuitPromptLeadsToTheMenuAndOnlyQuitEnds)
{
    Begin();
    Update(0, kMenuWheelForward);
    // The wheel bit is cleared from the pad's menu word although it has no effect in this state.
    EXPECT_EQ(m_game->m_pGlobal->m_Pad.m_dwMenuWord & kMenuWheelForward, 0u) << "taken";
    EXPECT_EQ(m_game->m_nState, 3) << "and nothing else";
    Press(kPadCancel);
    EXPECT_EQ(m_game->m_nState, 9);
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 1) << "on \" No\"";
    // The prompt opens on the second entry, so one step up is needed to reach the first, Yes.
    Press(0, kMenuUp);
    Press(0, kMenuDecide);
    EXPECT_EQ(m_game->m_nState, 0) << "in the next step";
    // The reopened menu has to finish fading in before the next presses are sent.
    for (int i = 0; i < 10; ++i) {
        Update(); // the start menu fades in
    }
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 0);
    Press(0, kMenuDown);
    Press(0, kMenuDown);
    EXPECT_EQ(m_game->m_menu.m_->m_nCursor, 2);
    EXPECT_EQ(Update(0, kMenuDecide), 0) << "\" Quit\" ends the game";
}

TEST_F(SlotFlow, ChangeScreenFadesTheInformationPanelInOverFourSteps)
{
    Update(kPadChangeScreen);
    // The Update above was already the first step of the fade. The button stays held throughout.
    int steps = 1;
    while (m_game->m_nInfoState != 2 && steps < 10) {
        Update(kPadChangeScreen);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(m_game->m_fInfoAlpha, 1.0f);
}

TEST_F(SlotFlow, DuringBonusSpinsTheCursorStartsOnSpinAndStays)
{
    Begin();
    // Set before the first stake, since that stake decides where the cursor starts: on 1 here, on
    // 2 in a normal round.
    m_game->m_nBonusSpins = 4;
    Press(kPadDecide);
    EXPECT_EQ(m_game->m_nCursor, 1);
    Press(kPadRight);
    Press(kPadLeft);
    Update(0, kMenuWheelBack);
    EXPECT_EQ(m_game->m_nCursor, 1);
    Press(kPadDecide);
    EXPECT_EQ(m_game->m_nState, 5) << "the stake stays 1";
    EXPECT_EQ(m_game->m_nBet, 1);
    EXPECT_EQ(m_game->m_event.m_nKind, CSlotEvent::kKindBonus);
}

// The first reel positions, in the search's order, with two or more
// three-of-a-kind lines.
std::array<int, 3> FirstTwoLineCombination(CSlotGame& game)
{
    for (int a = 0; a < 14; ++a) {
        for (int b = 0; b < 14; ++b) {
            for (int c = 0; c < 14; ++c) {
                // The positions are written straight into the game and not restored, so the reels
                // stay where the search ended.
                game.m_aReel[0].m_nPos = static_cast<int16_t>(a);
                game.m_aReel[1].m_nPos = static_cast<int16_t>(b);
                game.m_aReel[2].m_nPos = static_cast<int16_t>(c);
                int threes = 0;
                for (int l = 0; l < 5; ++l) {
                    const int p = game.EvaluateLine(l, 0);
                    // Patterns 1 and 4 to 8 are the three-of-a-kind ones; 0, 2 and 3 are mixed
                    // rows and -1 is no pattern.
                    threes += (p == 1 || p >= 4) ? 1 : 0;
                }
                if (threes >= 2) {
                    return {a, b, c};
                }
            }
        }
    }
    return {-1, -1, -1};
}

TEST_F(SlotFlow, TheDeveloperSearchStopsOnTheFirstTwoLineCombination)
{
    // Reel strips that line up only when the right reel has moved on.
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 14; ++i) {
            // All three reels get the strip of reel 1, the right one shifted by three symbols.
            m_game->m_aReel[r].m_abStrip[i] = NormalStripSymbol(1, r == 2 ? i + 3 : i);
        }
    }
    const std::array<int, 3> expected = FirstTwoLineCombination(*m_game);
    ASSERT_GE(expected[0], 0);
    // The right reel must have had to turn; with 0 expected, a search that left it alone could
    // pass as well.
    ASSERT_GT(expected[2], 0);
    Begin();
    Update(kPadChangeScreen); // held from here on
    m_g->m_Debug.SetDeveloperKeys(true);
    Update(kPadChangeScreen | kPadDecide);
    EXPECT_EQ(m_game->m_nDebugMode, 2);
    int steps = 0;
    // The limit lies above the 14 * 14 * 14 = 2744 combinations there are.
    while (m_game->m_nDebugMode != 0 && steps < 3000) {
        Update(kPadChangeScreen);
        ++steps;
    }
    m_g->m_Debug.SetDeveloperKeys(false);
    EXPECT_EQ(m_game->m_aReel[0].m_nPos, expected[0]);
    EXPECT_EQ(m_game->m_aReel[1].m_nPos, expected[1]);
    EXPECT_EQ(m_game->m_aReel[2].m_nPos, expected[2]);
    EXPECT_EQ(m_game->m_nState, 3);
    // The search took no stake, although Decide was the button that started it.
    EXPECT_EQ(Medals(), 10);
}

TEST_F(SlotFlow, WithoutTheDeveloperSwitchDecideWithChangeScreenHeldStakes)
{
    Begin();
    Update(kPadChangeScreen);
    Update(kPadChangeScreen | kPadDecide);
    // The same buttons as in the search above count as a plain first stake, which costs one medal.
    EXPECT_EQ(m_game->m_nDebugMode, 0);
    EXPECT_EQ(m_game->m_nState, 4);
    EXPECT_EQ(Medals(), 9);
}

} // namespace
