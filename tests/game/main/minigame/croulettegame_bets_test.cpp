/*
 * Checks the betting side of CRouletteGame, from the numbers under each cell to the medals paid
 * out. Bets lie in m_aBet by row and then column, although the methods take the column first. Once
 * the ball is in a pocket, SettleBets matches the bets against it, fills m_aWin and m_nWinTotal
 * and opens pay phase 0. PayoutStep carries the payout on from there, and only phase 3 moves
 * medals. The payout tests set the phase and its time themselves instead of playing a spin.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "roulette_fixture.h"

namespace {

struct Chip {
    int col;
    int row;
    int8_t medals;
};

using RouletteBets = RouletteTest;

// Goes over the whole grid. A cell's mask has one bit per number, bits 0 to 37, with 37 standing
// for the double zero. The test counts these bits against the cell's type and then compares chosen
// cells number by number, since a right count could still hide wrong numbers.
TEST_F(RouletteBets, EveryCellCoversAsManyNumbersAsItsTypeSays)
{
    // Numbers covered by each type, 0 for the empty cells.
    constexpr int kCovered[16] = {0, 1, 2, 3, 6, 4, 12, 12, 18, 18, 18, 18, 18, 18, 3, 5};
    int straights[CRouletteGame::kNumbers] = {};
    int cells = 0;
    for (int row = 0; row < CRouletteGame::kRows; ++row) {
        for (int col = 0; col < CRouletteGame::kCols; ++col) {
            const uint64_t mask = m_game->m_aCellMask[row][col];
            const int type = m_game->CellType(col, row);
            EXPECT_EQ(std::popcount(mask & ((uint64_t{1} << 38) - 1)), kCovered[type])
                << col << ", " << row;
            // Bits 38 to 59 have to be empty. The four bits above them are not looked at here,
            // which is why the other checks cut the mask down to its low 38 bits.
            EXPECT_EQ((mask >> 38) & 0x3FFFFF, 0u) << col << ", " << row;
            EXPECT_EQ(m_game->GetCellCode(col, row) >> 28, static_cast<uint32_t>(type));
            cells += type != 0 ? 1 : 0;
            if (type == 1) {
                // A straight cell has a single number bit, so the position of the lowest set bit
                // is the number itself.
                ++straights[std::countr_zero(mask)];
            }
        }
    }
    // 159 cells take a bet, 138 of them in the first 23 columns of rows 0 to 5.
    EXPECT_EQ(cells, 23 * 6 + 6 + 3 + 3 + 3 + 6);
    for (int n = 0; n < CRouletteGame::kNumbers; ++n) {
        EXPECT_EQ(straights[n], 1) << "one straight cell for " << n;
    }

    struct Cover {
        int col, row;
        std::vector<int> numbers;
    };
    // Numbers sit on even columns and odd rows, and the cells between them join their neighbours.
    // Column 0, row 3 is 2 and column 2, row 3 is 5, so column 1, row 3 covers both. Row 0 takes
    // the whole street: column 4 is the third one, 7 to 9.
    const Cover covers[] = {
        {0, 1, {3}},
        {0, 5, {1}},
        {22, 1, {36}},
        {1, 3, {2, 5}},
        {0, 2, {2, 3}},
        {0, 4, {1, 2}},
        {1, 2, {2, 3, 5, 6}},
        {21, 4, {31, 32, 34, 35}},
        {4, 0, {7, 8, 9}},
        {3, 0, {4, 5, 6, 7, 8, 9}},
        {23, 0, {0, 1, 2, 3, 37}},
        {23, 3, {0, 2, 37}},
        {25, 1, {0, 37}},
    };
    for (const Cover& c : covers) {
        uint64_t expected = 0;
        for (const int n : c.numbers) {
            expected |= uint64_t{1} << n;
        }
        EXPECT_EQ(m_game->m_aCellMask[c.row][c.col] & ((uint64_t{1} << 38) - 1), expected)
            << c.col << ", " << c.row;
    }
    for (int n = 1; n <= 36; ++n) {
        // In column 24, row 0 takes the multiples of 3, row 1 the remainder 2 and row 2 the
        // remainder 1, so 5 belongs to row 1. The dozens lie in row 6: 12 gives column 0 and 13
        // gives column 1.
        EXPECT_TRUE(m_game->CellCovers(24, n % 3 == 0 ? 0 : n % 3 == 2 ? 1 : 2, n)) << n;
        EXPECT_TRUE(m_game->CellCovers((n - 1) / 12, 6, n)) << n;
    }
    for (const int red : {1, 7, 12, 19, 36}) {
        EXPECT_TRUE(m_game->CellCovers(2, 7, red)) << red;
    }
    for (const int black : {2, 10, 11, 20, 35}) {
        EXPECT_TRUE(m_game->CellCovers(3, 7, black)) << black;
    }
}

TEST_F(RouletteBets, CellAnchorsFollowTheLayout)
{
    struct Anchor {
        int col, row, x, y;
    };
    // Over the number grid the anchors work out as 19 per column and 25 per row: column 22 is at
    // 69 + 22 * 19 = 487 and row 5 at 5 * 25 = 125.
    for (const Anchor a : {Anchor{0, 0, 69, 0}, Anchor{22, 5, 487, 125}, Anchor{23, 4, 50, 100},
                           Anchor{24, 2, 526, 126}, Anchor{25, 1, 31, 76}, Anchor{2, 6, 431, 176},
                           Anchor{5, 7, 469, 226}, Anchor{24, 4, 0, 0}, Anchor{10, 6, 0, 0}}) {
        EXPECT_EQ(m_game->m_aCellPos[a.row][a.col][0], a.x) << a.col << ", " << a.row;
        EXPECT_EQ(m_game->m_aCellPos[a.row][a.col][1], a.y) << a.col << ", " << a.row;
    }
}

TEST_F(RouletteBets, SettlementListsTheWinningCellsInScanOrder)
{
    struct Case {
        const char* name;
        std::vector<Chip> chips;
        int pocket;
        std::vector<stRouletteWin> wins;
        int total;
    };
    // The chips of the last case are given out of order, yet the wins come row by row: street in
    // row 0, straight in row 5, dozen in row 6, red in row 7. They pay 24 + 36 + 15 + 2 = 77. The
    // multiplier includes the stake, so a straight returns 36 for each medal.
    const Case cases[] = {
        {"straight double zero", {{25, 0, 3}}, 37, {{1, 36, 3}}, 108},
        {"red loses on zero", {{2, 7, 4}, {25, 1, 2}}, 0, {{2, 18, 2}}, 36},
        {"five numbers on 0", {{23, 0, 1}}, 0, {{15, 7, 1}}, 7},
        {"five numbers on 00", {{23, 0, 1}}, 37, {{15, 7, 1}}, 7},
        {"five numbers on 3", {{23, 0, 2}}, 3, {{15, 7, 2}}, 14},
        {"five numbers lose on 4", {{23, 0, 2}}, 4, {}, 0},
        {"street, dozen and red on 7",
         {{2, 7, 1}, {4, 0, 2}, {0, 6, 5}, {4, 5, 1}},
         7,
         {{3, 12, 2}, {1, 36, 1}, {7, 3, 5}, {12, 2, 1}},
         24 + 36 + 15 + 2},
    };
    for (const Case& c : cases) {
        m_game->ClearBets(false);
        for (const Chip& chip : c.chips) {
            m_game->m_aBet[chip.row][chip.col] = chip.medals;
        }
        BallIn(c.pocket);
        m_game->SettleBets(false);
        EXPECT_EQ(m_game->m_nPayPhase, 0) << c.name;
        ASSERT_EQ(m_game->GetWinCount(), static_cast<int>(c.wins.size())) << c.name;
        for (size_t i = 0; i < c.wins.size(); ++i) {
            EXPECT_EQ(m_game->m_aWin[i].type, c.wins[i].type) << c.name << " " << i;
            EXPECT_EQ(m_game->m_aWin[i].multiplier, c.wins[i].multiplier) << c.name << " " << i;
            EXPECT_EQ(m_game->m_aWin[i].bet, c.wins[i].bet) << c.name << " " << i;
        }
        // The entry after the last win has type 0 and closes the list, so the array needs one slot
        // more than there are wins.
        EXPECT_EQ(m_game->m_aWin[c.wins.size()].type, 0) << c.name;
        EXPECT_EQ(m_game->m_nWinTotal, c.total) << c.name;
        EXPECT_EQ(m_game->GetTotalBet() > 0, true) << "chips stay on the table";
    }
    // Settling with true starts no payout: the phase goes to -1 and PayoutStep keeps answering -1.
    m_game->SettleBets(true);
    EXPECT_EQ(m_game->m_nPayPhase, -1);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), -1);
}

// The answers of CanBet are 0 for allowed, 1 for a full cell of ten chips, 2 for an eleventh cell
// and 3 for no medals. The last comes before the others: with 0 medals even the full cell answers
// 3.
TEST_F(RouletteBets, BettingLimitsAnswerInTheirOrder)
{
    m_g->m_SaveData.m_Medals = 100;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(m_game->CanBet(0, 1), 0);
        ASSERT_TRUE(m_game->AddChip(0, 1));
    }
    EXPECT_EQ(m_game->CanBet(0, 1), 1) << "a full cell";
    EXPECT_FALSE(m_game->AddChip(0, 1));
    EXPECT_EQ(m_game->m_aBet[1][0], 10);

    // Nine single chips join the full cell. That makes ten cells in use and 19 chips in all.
    for (int col = 1; col < 10; ++col) {
        ASSERT_TRUE(m_game->AddChip(col, 3));
    }
    EXPECT_EQ(m_game->CanBet(15, 3), 2) << "an eleventh cell";
    EXPECT_EQ(m_game->CanBet(5, 3), 0) << "the ten cells still take chips";
    EXPECT_EQ(m_game->CanBet(0, 1), 1);
    EXPECT_TRUE(m_game->HasAnyBet());
    EXPECT_EQ(m_game->GetTotalBet(), 19);

    m_g->m_SaveData.m_Medals = 0;
    for (const Chip c : {Chip{15, 3, 0}, Chip{5, 3, 0}, Chip{0, 1, 0}, Chip{25, 0, 0}}) {
        EXPECT_EQ(m_game->CanBet(c.col, c.row), 3) << c.col << ", " << c.row;
    }

    EXPECT_TRUE(m_game->RemoveChip(5, 3));
    EXPECT_FALSE(m_game->RemoveChip(5, 3));
    m_game->ClearBets(true);
    // Of 19 chips one was removed, and the refund covers the 18 left. The count started at 0 and
    // reads exactly 18, so RemoveChip itself gave nothing back.
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 18) << "the refund";
    EXPECT_FALSE(m_game->HasAnyBet());
    // Laying a chip does not charge the count either: after this one is cleared without a refund
    // there are still 18 medals.
    m_game->AddChip(4, 4);
    m_game->ClearBets(false);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 18);
    EXPECT_EQ(m_game->GetTotalBet(), 0);
}

TEST_F(RouletteBets, MedalChangesStayWithinTheCounter)
{
    struct Case {
        int32_t start;
        int n;
        int32_t after;
    };
    // The count is held between 0 and 999999. With INT32_MAX added to 999999 the sum no longer
    // fits in 32 bits, and the result must still be the upper limit instead of a wrapped negative.
    for (const Case c : {Case{5, -10, 0}, Case{999990, 20, 999999}, Case{999999, INT32_MAX, 999999},
                         Case{10, INT32_MIN, 0}, Case{10, 5, 15}}) {
        m_g->m_SaveData.m_Medals = c.start;
        m_game->ChangeMedals(c.n);
        EXPECT_EQ(m_game->GetMedals(), c.after) << c.start << " + " << c.n;
    }
}

class RoulettePayout : public RouletteTest {
protected:
    // A settled win of `total` medals, listed and waiting for the go.
    void Listed(int total)
    {
        m_game->m_nWinTotal = total;
        m_game->m_nWinCount = 1;
        m_game->m_nPayPhase = 2;
        SetNow(1000);
    }
    // Steps the count a millisecond at a time; answers the play times at
    // which the medal count rose. Decide is pressed in the step at
    // `decideAt`.
    std::vector<uint32_t> Count(uint32_t decideAt = 0)
    {
        // This step gives the go at time 1000 and takes phase 2 to 3. No medal is counted yet.
        EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
        std::vector<uint32_t> times;
        // The loop ends as soon as the phase leaves 3, and the time limit stops a count that never
        // finishes. Starting at 1001 also means that a `decideAt` of 0 never matches, so no press
        // is made.
        for (uint32_t t = 1001; m_game->m_nPayPhase == 3 && t < 100000; ++t) {
            SetNow(t);
            m_g->m_Pad.m_dwMenuWord = t == decideAt ? uint32_t{kMenuDecide} : 0u;
            const int32_t before = m_g->m_SaveData.m_Medals;
            EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
            if (m_g->m_SaveData.m_Medals != before) {
                times.push_back(t);
            }
        }
        m_g->m_Pad.m_dwMenuWord = 0;
        return times;
    }
};

TEST_F(RoulettePayout, TheCountRunsAtItsIntervalAndDecideHurriesIt)
{
    struct Case {
        int total;
        uint32_t decideAt;
        uint32_t interval;
        uint32_t hurried;
    };
    // Larger wins count faster: 50 ms a medal for 10, 20 ms for 100 and 16 ms for 1000. Decide at
    // 1100 cuts the 16 down to 4, and although it is pressed for one step only, the last two
    // medals are still 4 ms apart.
    for (const Case c : {Case{10, 0, 50, 50}, Case{1000, 0, 16, 16}, Case{100, 0, 20, 20},
                         Case{1000, 1100, 16, 4}}) {
        m_g->m_SaveData.m_Medals = 0;
        Listed(c.total);
        const std::vector<uint32_t> times = Count(c.decideAt);
        // The size has to be right before going on, as the checks below index the second and the
        // last but one entry.
        ASSERT_EQ(static_cast<int>(times.size()), c.total) << c.total;
        EXPECT_EQ(m_game->m_nPaid, c.total);
        EXPECT_EQ(m_g->m_SaveData.m_Medals, c.total);
        EXPECT_EQ(times[1] - times[0], c.interval) << c.total;
        EXPECT_EQ(times.back() - times[times.size() - 2], c.hurried) << c.total;
        EXPECT_EQ(m_game->m_nPayPhase, 4);
    }
}

TEST_F(RoulettePayout, APayoutPastTheCounterStopsItThereAndCountsOn)
{
    // Only 49 of the 108 medals fit below the limit. The other 59 are still counted in m_nPaid, so
    // the phase ends as usual.
    m_g->m_SaveData.m_Medals = 999950;
    Listed(108);
    Count();
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 999999);
    EXPECT_EQ(m_game->m_nPaid, 108) << "the count-up runs to the whole win";
    EXPECT_EQ(m_game->m_nPayPhase, 4);
    EXPECT_GT(Sounds(512), 0);
}

TEST_F(RoulettePayout, ACountWithoutWinningsEndsWithoutPaying)
{
    m_g->m_SaveData.m_Medals = 7;
    Listed(0);
    // The go still leads through the counting phase. The next step finds nothing to pay and passes
    // to phase 4 without a medal or sound 512.
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
    SetNow(1500);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
    EXPECT_EQ(m_game->m_nPayPhase, 4);
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 7);
    EXPECT_EQ(Sounds(512), 0);
}

// PayoutStep answers 0 while the wins are being listed, 1 while the board stands and 2 while it
// fades. Entering phase 1 notes the time and takes the alpha it was given. Phase 1 is not left
// here, because drawing the board moves it on.
TEST_F(RoulettePayout, PhasesHoldThenFadeOut)
{
    m_game->m_nPayPhase = 0;
    SetNow(500);
    EXPECT_EQ(m_game->PayoutStep(false, 0.5f), 0);
    EXPECT_EQ(m_game->m_nPayPhase, 1);
    EXPECT_EQ(m_game->m_nPayTime, 500u);
    EXPECT_FLOAT_EQ(m_game->m_fPayAlpha, 0.5f);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 0) << "the board advances the listing";

    m_game->m_nPayPhase = 2;
    EXPECT_EQ(m_game->PayoutStep(false, 1.0f), 1);
    EXPECT_EQ(m_game->m_nPayPhase, 2) << "waits for the go";

    // The finished count stands for 1000 ms: at 2999 it is still there and at 3000 the fade
    // begins.
    m_game->m_nPayPhase = 4;
    m_game->m_nPayTime = 2000;
    SetNow(2999);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
    EXPECT_EQ(m_game->m_nPayPhase, 4);
    SetNow(3000);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 1);
    EXPECT_EQ(m_game->m_nPayPhase, 5);
    // 125 ms into the fade the alpha is one half, which makes 250 ms for the whole. Long after
    // that it stays at 0 and does not go negative.
    SetNow(3125);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 2);
    EXPECT_FLOAT_EQ(m_game->m_fPayAlpha, 0.5f);
    SetNow(4000);
    EXPECT_EQ(m_game->PayoutStep(true, 1.0f), 2);
    EXPECT_FLOAT_EQ(m_game->m_fPayAlpha, 0.0f);
}

} // namespace
