/*
 * Drives the slot reels one step at a time and checks where they come to rest, then checks how the
 * game picks each reel's stop rows, near-miss lines and strips. The plain tests bring a lone reel
 * to full speed, request a stop with a wanted symbol, a row code and a look-ahead, and count the
 * cells travelled. The fixture tests skip the motion: they write reel state and symbols directly,
 * copy them to the game's window and then ask for targets or reaches. Positions wrap on a strip of
 * 14 cells, with row 0 at the reel's position and rows 1 and 2 on the cells after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "game/main/minigame/cslotgame.h"
#include "host/system/crt_rand.h"

namespace {

// A reel at full speed with its cell boundary just passed, so every cell
// of travel takes a whole number of steps.
CSlotReel SpinningReel(const uint8_t* strip, int16_t pos)
{
    CSlotReel reel{};
    reel.Setup(100, 50, strip);
    reel.m_nPos = pos;
    reel.Start();
    for (int i = 0; i < 15; ++i) {
        reel.Step();
    }
    // The run-up steps move the reel, so position and offset are put back while state and speed
    // stay. Otherwise the travel would be counted from another cell, or from part way through one.
    reel.m_nPos = pos;
    reel.m_fOffset = 0.0f;
    return reel;
}

// Presses stop and runs the reel until it stands; answers the cells travelled.
int StopAndRun(CSlotReel& reel, int16_t wanted, int16_t code, int16_t look)
{
    const int start = reel.m_nPos;
    reel.RequestStop(wanted, code, look);
    // The limit of 100 steps turns a reel that never settles into a failed expectation instead of
    // an endless loop.
    for (int i = 0; i < 100 && !reel.IsState(CSlotReel::kIdle); ++i) {
        reel.Step();
    }
    EXPECT_TRUE(reel.IsState(CSlotReel::kIdle));
    EXPECT_EQ(reel.m_fOffset, 0.0f);
    // Adding the strip length keeps the difference positive across the strip end: from 13 to 1
    // gives (1 - 13 + 14) % 14 = 2. A full turn would read as 0.
    return (reel.m_nPos - start + CSlotReel::kStripLength) % CSlotReel::kStripLength;
}

TEST(SlotReel, AcceleratesToFullSpeedInFifteenStepsAndStopsAfterFive)
{
    CSlotReel reel{};
    reel.Setup(10, 20, NormalStrip(0));
    reel.Start();
    for (int i = 0; i < 14; ++i) {
        reel.Step();
        EXPECT_TRUE(reel.IsState(CSlotReel::kAccelerating)) << i;
    }
    reel.Step();
    EXPECT_TRUE(reel.IsState(CSlotReel::kSpinning));
    EXPECT_EQ(reel.m_fSpeed, 30.0f);

    reel = SpinningReel(NormalStrip(0), 3);
    // Row code -2 allows no row, so the reel takes the plain two cells, from 3 to 5.
    reel.RequestStop(0, -2, 3);
    for (int i = 0; i < 4; ++i) {
        reel.Step();
        EXPECT_TRUE(reel.IsState(CSlotReel::kStopping)) << i;
    }
    // The last cell overshoots by 3 pixels until the next step.
    EXPECT_EQ(reel.m_fOffset, 3.0f);
    reel.Step();
    EXPECT_TRUE(reel.IsState(CSlotReel::kIdle));
    EXPECT_EQ(reel.m_nPos, 5);
}

TEST(SlotReel, NoWantedSymbolTravelsTwoCellsAcrossTheStripEnd)
{
    // From 12 and 13 the two cells wrap to 0 and 1; position 0 is the case without a wrap.
    for (int16_t pos : {0, 12, 13}) {
        CSlotReel reel = SpinningReel(NormalStrip(1), pos);
        EXPECT_EQ(StopAndRun(reel, 0, -1, 3), 2) << pos;
    }
}

TEST(SlotReel, WantedSymbolStopsInItsRowWithinTheLookAhead)
{
    // Left strip 3 2 1 6 2 4 3 1 2 5 6 1 2 4: fours at 5 and 13.
    struct Case {
        int16_t pos;
        int travel;
        bool shown;
    };
    // Row 1 is the cell after the position, so the four at 5 shows there from position 4, which is
    // 3 cells from 1 and 1 cell from 3. From 6 the next four needs 6 cells and from 13 it needs 5,
    // both beyond the look-ahead of 3, so the reel falls back to two cells.
    const Case cases[] = {{1, 3, true},  {3, 1, true},  {9, 3, true},
                          {11, 1, true}, {6, 2, false}, {13, 2, false}};
    for (const Case& c : cases) {
        CSlotReel reel = SpinningReel(NormalStrip(0), c.pos);
        EXPECT_EQ(StopAndRun(reel, 4, 1, 3), c.travel) << c.pos;
        EXPECT_EQ(reel.Shown(1) == 4, c.shown) << c.pos;
    }
}

TEST(SlotReel, LookAheadOfFiveOnlyForSmallOutcomesAtTheFullBet)
{
    auto game = std::make_unique<CSlotGame>();
    struct Case {
        int bet;
        int16_t outcome;
        int16_t look;
    };
    for (const Case& c : {Case{3, 2, 5}, Case{3, 1, 5}, Case{1, 2, 2}, Case{2, 1, 2}, Case{3, 4, 3},
                          Case{3, 0, 3}}) {
        game->m_nBet = c.bet;
        game->m_nOutcome = c.outcome;
        EXPECT_EQ(game->StopLook(), c.look) << c.bet << " " << c.outcome;
    }

    // Middle strip 2 4 1 5 3 ...: from position 0 the next 2 reaches row 1
    // after 4 cells.
    CSlotReel reel = SpinningReel(NormalStrip(1), 0);
    EXPECT_EQ(StopAndRun(reel, 2, 1, 5), 4);
    EXPECT_EQ(reel.Shown(1), 2);
    reel = SpinningReel(NormalStrip(1), 0);
    // With a look-ahead of 2 the same symbol is out of reach. The reel rests at position 2, where
    // row 1 holds cell 3, a 5.
    EXPECT_EQ(StopAndRun(reel, 2, 1, 2), 2);
    EXPECT_EQ(reel.Shown(1), 5);
}

TEST(SlotReel, AvoidSearchSkipsCompletingSymbolsAndTravelsAtMostFive)
{
    const uint8_t allOnes[14] = {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    CSlotReel reel = SpinningReel(allOnes, 0);
    // The arguments are two symbols, then their two rows, with -1 for an unused pair. The only
    // cell that is not a 1 lies 6 cells away, so the search gives up at 5 with a 1 still in row 0.
    reel.SetAvoid(1, -1, 0, -1);
    EXPECT_EQ(StopAndRun(reel, 0, -2, 3), 5);

    const uint8_t strip[14] = {3, 3, 3, 4, 3, 5, 6, 6, 6, 6, 6, 6, 6, 6};
    reel = SpinningReel(strip, 0);
    reel.SetAvoid(3, -1, 0, -1);
    EXPECT_EQ(StopAndRun(reel, 0, -2, 3), 3);
    // Both rows must be clear: row 0 of 3 and row 2 of 5.
    reel = SpinningReel(strip, 0);
    // Position 3 clears row 0 with a 4 but has the 5 in row 2, and position 4 has a 3 in row 0.
    // Position 5 is the first with both rows clear.
    reel.SetAvoid(3, 5, 0, 2);
    EXPECT_EQ(StopAndRun(reel, 0, -2, 3), 5);
    // A wanted symbol in reach comes before the avoid search.
    reel = SpinningReel(strip, 0);
    // The stop at 3 leaves the avoided 3 in row 1, although position 2 would have been clear, so
    // the wanted symbol does win.
    reel.SetAvoid(3, -1, 1, -1);
    EXPECT_EQ(StopAndRun(reel, 4, 0, 3), 3);
    EXPECT_EQ(reel.Shown(0), 4);
}

TEST(SlotReel, RandomRowOrderTriesEachRowOnce)
{
    // A fixed seed makes the counts below the same on every run.
    CrtSrand(7);
    std::array<int, 3> firsts{};
    std::array<std::array<int, 3>, 3> seconds{};
    for (int i = 0; i < 3000; ++i) {
        int rows[3];
        // The assertions on count and contents come before the rows are used as array indexes.
        ASSERT_EQ(SlotStopRows(-1, rows), 3);
        std::array<int, 3> sorted = {rows[0], rows[1], rows[2]};
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::array<int, 3>{0, 1, 2}));
        ++firsts[rows[0]];
        ++seconds[rows[0]][rows[1]];
    }
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(firsts[r], 1000, 120) << r;
        for (int s = 0; s < 3; ++s) {
            if (s != r) {
                // Half of the measured first count is the base, so a deviation in the first draw
                // does not add to this one.
                EXPECT_NEAR(seconds[r][s], firsts[r] / 2, 90) << r << " " << s;
            }
        }
    }

    struct Case {
        int16_t code;
        std::array<int, 3> rows;
        int count;
    };
    for (const Case& c : {Case{-2, {}, 0}, Case{2, {2}, 1}, Case{3, {1, 0}, 2}, Case{4, {2, 1}, 2},
                          Case{5, {2, 0}, 2}}) {
        // Whole arrays are compared, so entries past the returned count must still hold the zero
        // set here.
        std::array<int, 3> rows{};
        EXPECT_EQ(SlotStopRows(c.code, rows.data()), c.count) << c.code;
        EXPECT_EQ(rows, c.rows) << c.code;
    }
}

class SlotTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = std::make_unique<CSlotGame>();
        for (int r = 0; r < 3; ++r) {
            m_game->m_aReel[r].Setup(0, 0, NormalStrip(r));
            // The state is set by hand, so these reels count as spinning without a single step.
            m_game->m_aReel[r].m_nState = CSlotReel::kSpinning;
        }
    }
    // Reel r stopped showing rows 0-2.
    void Stopped(int r, uint8_t row0, uint8_t row1, uint8_t row2)
    {
        CSlotReel& reel = m_game->m_aReel[r];
        reel.m_nState = CSlotReel::kIdle;
        // Position 12 puts the three rows on cells 12, 13 and 0, so reading the window also
        // crosses the strip end.
        reel.m_nPos = 12;
        reel.m_abStrip[12] = row0;
        reel.m_abStrip[13] = row1;
        reel.m_abStrip[0] = row2;
        m_game->CopyReelWindow(r);
    }
    std::unique_ptr<CSlotGame> m_game;
};

TEST_F(SlotTargets, SpinStartAimsTheLeftReelByTheBet)
{
    // A leftover symbol in the window shows that the reset clears it.
    m_game->m_anWindow[4] = 3;
    m_game->m_nBet = 1;
    m_game->ResetStopTargets();
    EXPECT_EQ(m_game->m_anRowCode[0], 1);
    EXPECT_EQ(m_game->m_anWindow[4], 0);
    EXPECT_EQ(m_game->m_anReachSym[1], -1);
    m_game->m_nBet = 3;
    m_game->ResetStopTargets();
    EXPECT_EQ(m_game->m_anRowCode[0], -1);
    EXPECT_EQ(m_game->m_anRowCode[2], -1);
}

TEST_F(SlotTargets, StoppedReelsNarrowTheRowsOfTheOthers)
{
    struct Case {
        int bet;
        int16_t outcome;
        std::array<uint8_t, 3> left;
        std::array<int16_t, 3> codes;
    };
    // Codes name the rows still open per reel: -2 none, -1 any, 1 row 1, 4 rows 2 and 1, 5 rows 2
    // and 0. With left 2-5-2 at bet 3, straight and diagonal lines start in rows 0 and 2, so the
    // middle may use any row but the right only 0 or 2.
    const Case cases[] = {
        {3, 0, {1, 2, 3}, {-2, -2, -2}},                                  // a miss allows no line
        {1, 3, {4, 3, 4}, {-2, 1, 1}},   {1, 3, {3, 4, 3}, {-2, -2, -2}}, // line 0 is closed
        {3, 2, {2, 5, 2}, {-2, -1, 5}},  {2, 2, {5, 2, 2}, {-2, 4, 4}},
    };
    for (const Case& c : cases) {
        // A new game per case puts all three reels back to spinning.
        SetUp();
        m_game->m_nBet = c.bet;
        m_game->m_nOutcome = c.outcome;
        Stopped(0, c.left[0], c.left[1], c.left[2]);
        m_game->SetStopTargets();
        EXPECT_EQ((std::array<int16_t, 3>{m_game->m_anRowCode[0], m_game->m_anRowCode[1],
                                          m_game->m_anRowCode[2]}),
                  c.codes)
            << c.bet << " " << c.outcome;
    }

    // Bet 3, outcome 2, left 2-5-2 and middle 1-2-2: lines 1 (2, 2) and 3
    // (2, 2) remain, through right rows 2 and 0.
    SetUp();
    m_game->m_nBet = 3;
    m_game->m_nOutcome = 2;
    Stopped(0, 2, 5, 2);
    Stopped(1, 1, 2, 2);
    m_game->SetStopTargets();
    EXPECT_EQ(m_game->m_anRowCode[1], -2);
    EXPECT_EQ(m_game->m_anRowCode[2], 5);
}

TEST_F(SlotTargets, ReachesAreOtherSymbolsOnTwoActiveLinesAtMost)
{
    m_game->m_nBet = 3;
    m_game->m_nOutcome = 0;
    Stopped(0, 1, 3, 3);
    Stopped(1, 1, 3, 4);
    // The diagonal from left row 2 through middle row 1 also pairs two 3s, but both places are
    // already taken by the straight lines.
    m_game->FindReaches();
    EXPECT_EQ(m_game->m_anReachSym[0], 3);
    EXPECT_EQ(m_game->m_anReachRow[0], 1);
    EXPECT_EQ(m_game->m_anReachSym[1], 1);
    EXPECT_EQ(m_game->m_anReachRow[1], 0);

    // The outcome's own symbol is no reach.
    m_game->m_nOutcome = 3;
    // With the 3s excluded, the 1 moves up to the first place and the second is emptied to -1.
    m_game->FindReaches();
    EXPECT_EQ(m_game->m_anReachSym[0], 1);
    EXPECT_EQ(m_game->m_anReachRow[0], 0);
    EXPECT_EQ(m_game->m_anReachSym[1], -1);
    EXPECT_EQ(m_game->m_anReachRow[1], -1);

    // Bet 1 sees line 0 only.
    m_game->m_nBet = 1;
    m_game->m_nOutcome = 0;
    m_game->FindReaches();
    EXPECT_EQ(m_game->m_anReachSym[0], 3);
    EXPECT_EQ(m_game->m_anReachSym[1], -1);

    // During bonus spins the window stays clear.
    SetUp();
    m_game->m_nBonusSpins = 2;
    Stopped(0, 1, 3, 3);
    EXPECT_EQ(m_game->m_anWindow[1], 0);
}

TEST_F(SlotTargets, StripExchangeKeepsTheVisibleCellsUntilFullSpeed)
{
    for (int r = 0; r < 3; ++r) {
        m_game->m_aReel[r].m_nPos = 13;
    }
    m_game->m_nBonusLevel = 3;
    // Mode 0 writes the bonus strip for the level to hidden cells only and marks the exchange as
    // pending. At position 13 the visible cells are 13, 0 and 1.
    m_game->SetReelStrips(0);
    EXPECT_EQ(m_game->m_bStripsDirty, 1);
    for (int r = 0; r < 3; ++r) {
        const CSlotReel& reel = m_game->m_aReel[r];
        for (int i = 0; i < 14; ++i) {
            const bool visible = i == 13 || i == 0 || i == 1;
            const uint8_t want = visible ? NormalStrip(r)[i] : BonusStripSymbol(r, i, 3);
            EXPECT_EQ(reel.m_abStrip[i], want) << r << " " << i;
        }
    }
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[10], 3);
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[2], 6);

    m_game->m_nBonusSpins = 10;
    // Mode 2 fills in the cells held back and clears the mark; the bonus spins left make it choose
    // the bonus strip.
    m_game->SetReelStrips(2);
    EXPECT_EQ(m_game->m_bStripsDirty, 0);
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[13], 3);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[0], 6);
    // Nothing pending: nothing changes.
    m_game->m_nBonusSpins = 0;
    m_game->SetReelStrips(2);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[0], 6);

    // Mode 1 starts the way back: hidden cell 5 is normal at once, while visible cell 0 keeps its
    // 6 until mode 2.
    m_game->SetReelStrips(1);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[5], NormalStrip(0)[5]);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[0], 6);
    m_game->SetReelStrips(2);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[0], NormalStrip(0)[0]);
}

TEST(SlotStrips, BonusRightStripHardensWithTheLevel)
{
    for (int level = 1; level <= 3; ++level) {
        int threes = 0;
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(BonusStripSymbol(0, i, level), 6);
            threes += BonusStripSymbol(2, i, level) == 3;
        }
        // Only the number of 3s on the right strip varies by level, 1, 2 and then 4; the left
        // strip is all 6s at each level.
        EXPECT_EQ(threes, level == 1 ? 1 : level == 2 ? 2 : 4) << level;
    }
    EXPECT_EQ(BonusStripSymbol(2, 6, 1), 3);
    EXPECT_EQ(SlotActiveLines(0), 0);
    EXPECT_EQ(SlotActiveLines(2), 3);
}

} // namespace
