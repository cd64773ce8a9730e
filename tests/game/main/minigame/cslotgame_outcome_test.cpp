/*
 * Checks how the slot game draws an outcome before a spin and how it scores the reels afterwards,
 * without input or drawing. PickOutcome makes five rolls whose chances grow with two counters kept
 * in the event object; the tests seed the C random generator so that chosen rolls hit.
 * EvaluateLines matches the shown symbols against a pattern table, adds up the pay of the lines
 * the bet covers, and starts, counts down or ends a bonus series. Show writes the wanted symbols
 * straight into the reel strips.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/main/minigame/cslotgame.h"
#include "host/system/crt_rand.h"
#include "support/recording_script_sound.h"

namespace {

// The first seed whose first five draws hit exactly the rolls in `hits`
// (bit i: roll i + 1) with both counters at `countA` and `countB`.
uint32_t SeedHitting(unsigned hits, int countA, int countB)
{
    // A roll hits when draw % mod, less its counter if it has one, is at most 2. At counter 0 that
    // is 3 of 480 for the first roll and 3 of 20 for the last.
    const int mods[5] = {480, 100, 80, 32, 20};
    for (uint32_t seed = 1; seed < 2000000; ++seed) {
        CrtSrand(seed);
        int a = countA;
        int b = countB;
        unsigned got = 0;
        int draws[5];
        for (int& d : draws) {
            d = CrtRand();
        }
        // Roll 1 takes one more draw when it hits; such seeds are not
        // searched here.
        got |= (draws[0] % mods[0] - b <= 2) ? 1u : 0u;
        // A hit of roll 2 resets counter A before roll 3 uses it, so the order of these tests
        // matters.
        if (draws[1] % mods[1] - a <= 2) {
            got |= 2u;
            a = 0;
        }
        got |= (draws[2] % mods[2] - a <= 2) ? 4u : 0u;
        got |= (draws[3] % mods[3] <= 2) ? 8u : 0u;
        got |= (draws[4] % mods[4] <= 2) ? 16u : 0u;
        // A seed that hits roll 1 has bit 0 set and is passed over here, so callers must leave
        // that bit out of `hits`.
        if (got == hits) {
            return seed;
        }
    }
    ADD_FAILURE() << "no seed";
    return 0;
}

class SlotOutcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests call SetUp again in a loop to get a fresh game with zero counters. The
        // recorded sounds are not cleared by that.
        m_game = std::make_unique<CSlotGame>();
        m_game->FillPayTable();
        m_game->m_nBonusLevel = 1;
        for (int r = 0; r < 3; ++r) {
            m_game->m_aReel[r].Setup(0, 0, NormalStrip(r));
        }
    }
    // Reel r shows rows 0-2 from position 0.
    void Show(int r, uint8_t row0, uint8_t row1, uint8_t row2)
    {
        // Rows map to strip[0] to strip[2] because the reels stand at position 0; the other 11
        // symbols stay as they are.
        uint8_t* strip = m_game->m_aReel[r].m_abStrip;
        strip[0] = row0;
        strip[1] = row1;
        strip[2] = row2;
    }
    std::unique_ptr<CSlotGame> m_game;
    RecordingScriptSound m_sound;
};

TEST_F(SlotOutcome, LastHitRollWinsAndEveryHitKeepsItsCounters)
{
    struct Case {
        unsigned hits;
        int16_t outcome;
        int16_t countA;
        int16_t countB;
    };
    // The expected counters are sums over the hits: roll 2 resets A and adds 1 to B, roll 3 adds 3
    // to B, roll 4 adds 3 to A and roll 5 adds 1 to A. Rolls 3, 4 and 5 thus give A = 3 + 1 = 4
    // and B = 3.
    const Case cases[] = {
        {0, 0, 0, 0},      // nothing hits: a miss without a scene
        {2 | 4, 4, 0, 4},  // rolls 2 and 3
        {2 | 16, 1, 1, 1}, // rolls 2 and 5
        {8, 2, 3, 0},      // roll 4
        {4 | 8 | 16, 1, 4, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        // The search itself uses up random numbers, so the generator is seeded again with the seed
        // found.
        CrtSrand(SeedHitting(c.hits, 0, 0));
        EXPECT_EQ(m_game->PickOutcome(0), c.outcome) << c.hits;
        EXPECT_EQ(m_game->m_nOutcome, c.outcome);
        EXPECT_EQ(m_game->m_event.m_nOutcome, c.outcome);
        EXPECT_EQ(m_game->m_event.m_nCountA, c.countA) << c.hits;
        EXPECT_EQ(m_game->m_event.m_nCountB, c.countB) << c.hits;
        EXPECT_EQ(m_game->m_event.m_nPending, 0);
        if (c.outcome == 0) {
            EXPECT_EQ(m_game->m_event.m_nKind, 0);
        } else {
            // Kind 3 belongs to bonus spins, and PickOutcome(0) asks for a normal one.
            EXPECT_NE(m_game->m_event.m_nKind, 3);
        }
    }
}

TEST_F(SlotOutcome, FullCountersForceTheirRolls)
{
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SetUp();
        CrtSrand(seed);
        // The largest remainder of 100 is 99, and 99 - 97 = 2 still hits, so roll 2 hits for any
        // seed. A later roll may replace its outcome, which is why 1 to 4 are accepted.
        m_game->m_event.m_nCountA = 97;
        const int16_t outcome = m_game->PickOutcome(0);
        EXPECT_TRUE(outcome >= 1 && outcome <= 4) << seed;
        EXPECT_GE(m_game->m_event.m_nCountB, 1) << seed;
    }

    // Counter B at 477: with rolls 2-5 missing, the outcome is a bonus one.
    int checked = 0;
    for (uint32_t seed = 1; checked < 50 && seed < 100000; ++seed) {
        CrtSrand(seed);
        std::array<int, 6> d;
        for (int& v : d) {
            v = CrtRand();
        }
        // Roll 1 hits for certain, as 479 - 477 = 2, and takes d[1] as its extra draw. Rolls 2 to
        // 5 therefore use d[2] to d[5], and seeds where one of them hits are skipped.
        if (d[2] % 100 <= 2 || d[3] % 80 <= 2 || d[4] % 32 <= 2 || d[5] % 20 <= 2) {
            continue;
        }
        SetUp();
        CrtSrand(seed);
        m_game->m_event.m_nCountB = 477;
        // Of the 180 remainders, 101 to 179 give outcome 5 and 0 to 100 give outcome 6.
        EXPECT_EQ(m_game->PickOutcome(0), d[1] % 180 > 100 ? 5 : 6) << seed;
        EXPECT_EQ(m_game->m_event.m_nPending, m_game->m_nOutcome);
        EXPECT_EQ(m_game->m_event.m_nCountB, 0);
        EXPECT_EQ(m_game->m_event.m_nKind, 2);
        ++checked;
    }
    // Makes sure that the loop above did not pass by skipping its seeds.
    EXPECT_EQ(checked, 50);
}

TEST_F(SlotOutcome, PendingBonusReturnsUntilABonusSpinClearsIt)
{
    m_game->m_event.m_nPending = 5;
    m_game->m_event.m_nKind = 2;
    m_game->m_event.m_nStage = 3;
    CrtSrand(99);
    // If the three picks below made a single draw, the next number would no longer be the first
    // one of this seed.
    const int first = CrtRand();
    CrtSrand(99);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_game->PickOutcome(0), 5);
    }
    EXPECT_EQ(CrtRand(), first);
    EXPECT_EQ(m_game->m_event.m_nKind, 2);
    EXPECT_EQ(m_game->m_event.m_nStage, 0);

    // A bonus spin takes the pending outcome away and answers 0.
    EXPECT_EQ(m_game->PickOutcome(1), 0);
    EXPECT_EQ(m_game->m_event.m_nPending, 0);
    EXPECT_EQ(m_game->m_event.m_nKind, 3);
}

TEST_F(SlotOutcome, PatternsFitInTableOrder)
{
    struct Case {
        std::array<int, 3> shown;
        int bonus;
        int pattern;
    };
    // Order within a row counts: 1-5-5 fits, 5-1-1 does not. In a bonus spin 6-6-6 stays pattern
    // 8, and the other rows tried here fall to pattern 0, even one that fits nothing in a normal
    // spin.
    const Case cases[] = {
        {{6, 6, 3}, 0, 0},  {{1, 1, 1}, 0, 1}, {{1, 1, 4}, 0, 2}, {{1, 5, 5}, 0, 3},
        {{2, 2, 2}, 0, 4},  {{5, 5, 5}, 0, 7}, {{6, 6, 6}, 0, 8}, {{2, 3, 4}, 0, -1},
        {{5, 1, 1}, 0, -1}, {{6, 6, 6}, 1, 8}, {{1, 1, 1}, 1, 0}, {{2, 3, 4}, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_game->MatchPattern(c.shown[0], c.shown[1], c.shown[2], c.bonus), c.pattern)
            << c.shown[0] << c.shown[1] << c.shown[2] << " " << c.bonus;
    }
    EXPECT_EQ(m_game->m_anPayTable[0], -15);
    EXPECT_EQ(m_game->m_anPayTable[6], 10);
    EXPECT_EQ(m_game->EvaluateLine(5, 0), -1);
    EXPECT_EQ(m_game->EvaluateLine(-1, 0), -1);
}

TEST_F(SlotOutcome, LinesPayByTheBetAndSoundTheResult)
{
    // Rows 1 and 2 show 6-6-3; row 0 shows 1-1-1, active only at bet 2.
    for (int r = 0; r < 3; ++r) {
        Show(r, 1, 6, r == 2 ? 3 : 6);
    }
    m_game->m_aReel[2].m_abStrip[1] = 3;
    m_game->m_nBet = 1;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, -15);
    EXPECT_EQ(m_game->m_anLineResult[0], 0);
    EXPECT_EQ(m_game->m_anLineResult[1], -1);

    m_game->m_nBet = 2;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, -30 + 3);
    EXPECT_EQ(m_game->m_anLineResult[2], 1);

    Show(0, 6, 6, 6); // line 1 now 6-6-3, line 0 6-6-3, line 2 6-1-1
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, -30);
    EXPECT_EQ(m_game->m_anLineResult[2], -1);

    Show(0, 2, 3, 4);
    m_game->m_nBet = 0;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, 0);

    // Four evaluations give three sounds: at bet 0 no line is looked at, so nothing is played.
    const std::vector<std::string> want = {"SoundEffectPlay 16 1 0 100 0 35 0",
                                           "SoundEffectPlay 16 1 0 100 0 35 0",
                                           "SoundEffectPlay 16 1 0 100 0 35 0"};
    EXPECT_EQ(m_sound.m_calls, want);
}

TEST_F(SlotOutcome, AimedPatternSetsTheWin)
{
    Show(0, 1, 3, 1);
    Show(1, 2, 3, 2);
    Show(2, 4, 3, 4);
    m_game->m_nBet = 1;
    // 3-3-3 in the middle row is what outcome 3 aims at, so its pay of 8 also counts as a win for
    // the scene.
    m_game->m_nOutcome = 3;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, 8);
    EXPECT_EQ(m_game->m_event.m_bWin, 1);

    // Outcome 0 never wins, whatever pays.
    m_game->m_event.m_bWin = 0;
    m_game->m_nOutcome = 0;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, 8);
    EXPECT_EQ(m_game->m_event.m_bWin, 0);
    ASSERT_EQ(m_sound.m_calls.size(), 2u);
    EXPECT_EQ(m_sound.m_calls[1], "SoundEffectPlay 87 1 0 100 0 35 0");
}

TEST_F(SlotOutcome, TwoBonusLinesStartTheLaterSeries)
{
    Show(0, 2, 5, 6);
    Show(1, 2, 5, 6);
    // The 4 keeps the top row from being 2-2-2, which would add a pay to the payout of 0 expected
    // below.
    Show(2, 4, 5, 6);
    m_game->m_nBet = 3;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusSpins, 15);
    EXPECT_EQ(m_game->m_nPayout, 0);
    EXPECT_EQ(m_game->m_anLineResult[0], 7);
    EXPECT_EQ(m_game->m_anLineResult[1], 8);
    EXPECT_EQ(m_game->m_bStripsDirty, 1);
    // The series exchanges strip symbols: index 7 is now a 6, while index 0 still holds what Show
    // wrote.
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[7], 6);
    EXPECT_EQ(m_game->m_aReel[0].m_abStrip[0], 2);
    const std::vector<std::string> want = {"SoundEffectPlay 86 1 0 100 0 35 0",
                                           "SoundEffectPlay 86 1 0 100 0 35 0"};
    EXPECT_EQ(m_sound.m_calls, want);
}

TEST_F(SlotOutcome, BonusSpinsPayThirtyOrLoseFifteenAndRaiseTheLevel)
{
    Show(0, 6, 6, 1);
    Show(1, 6, 6, 1);
    Show(2, 3, 6, 1);
    m_game->m_nBet = 2;
    m_game->m_nBonusSpins = 5;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusSpins, 4);
    // 6-6-6 in the middle row pays 30; the top and bottom rows each cost 15, since 1-1-1 has no
    // pay of its own in a bonus spin. The win stands although the sum is 0.
    EXPECT_EQ(m_game->m_nPayout, 30 - 15 - 15);
    EXPECT_EQ(m_game->m_event.m_bWin, 1);
    EXPECT_TRUE(m_sound.m_calls.empty());

    m_game->m_nBet = 1;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nPayout, 30);
    EXPECT_EQ(m_game->m_nBonusLevel, 1);

    // A series total reaching 250 raises the level once; 350 once more.
    m_game->m_nBonusSpins = 10;
    // The 30 of this spin counts towards the limit: 220 + 30 = 250 is just enough. Below, 330 + 30
    // = 360 passes 350.
    m_game->m_event.m_nTotal = 220;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusLevel, 2);
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[13], 3);
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusLevel, 2);
    m_game->m_event.m_nTotal = 330;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusLevel, 3);
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[10], 3);

    // The last bonus spin was evaluated: level 1 and the normal strips.
    m_game->m_event.m_nTotal = 0;
    m_game->m_nBonusSpins = 1;
    m_game->EvaluateLines();
    EXPECT_EQ(m_game->m_nBonusSpins, 0);
    EXPECT_EQ(m_game->m_nBonusLevel, 1);
    EXPECT_EQ(m_game->m_aReel[2].m_abStrip[10], NormalStrip(2)[10]);
    // The end of the series does not change the pay of its last spin.
    EXPECT_EQ(m_game->m_nPayout, 30);
}

TEST(SlotEvent, TotalCountsOnlyDuringASeriesAndStageStopsAtThree)
{
    CSlotEvent ev{};
    ev.AddTotal(-1);
    EXPECT_EQ(ev.m_nTotal, 0);
    ev.SetSpins(3);
    // The -1 before SetSpins was ignored; from here on -1 + 30 = 29 is counted.
    ev.AddTotal(-1);
    ev.AddTotal(30);
    EXPECT_EQ(ev.m_nTotal, 29);
    for (int i = 0; i < 5; ++i) {
        ev.AdvanceStage();
    }
    EXPECT_EQ(ev.m_nStage, 3);
}

} // namespace
