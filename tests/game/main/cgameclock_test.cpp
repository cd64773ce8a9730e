/*
 * Checks CGameClock by running it one logic step at a time and comparing its fields with
 * hand-worked numbers. Step followed by Advance makes one tick; m_dwTotal, the base of the timers,
 * moves on even while paused, m_dwTime only while running. Init leaves the clock paused, so most
 * tests that need running time clear m_bPaused themselves: Resume would also run a step and put
 * back the play time kept by Pause.
 */
#include "game/main/cgameclock.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/sintable.h"

namespace {

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override { m_clock.Init(); }

    // One logic step as the frame runs it; answers the play time added.
    uint32_t Tick()
    {
        uint32_t before = m_clock.m_dwTime;
        m_clock.Step(0);
        m_clock.Advance();
        return m_clock.m_dwTime - before;
    }

    CGameClock m_clock;
};

TEST_F(GameClockTest, StartsPausedAndAppliesNoTimeUntilResumed)
{
    EXPECT_EQ(m_clock.IsPaused(), 1);
    EXPECT_EQ(m_clock.m_fSpeed, 1.0f);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(m_clock.m_wRaw, 33);
    EXPECT_EQ(m_clock.m_dwTotal, 33u) << "the timers' base runs while paused";
}

TEST_F(GameClockTest, StepsRun33_33_34AndThirtyMakeOneSecond)
{
    m_clock.Resume(); // its own step is the first 33
    std::vector<uint32_t> steps;
    for (int i = 0; i < 5; ++i) {
        steps.push_back(Tick());
    }
    // These are steps two to six of 33, 33, 34, 33, 33, 34.
    EXPECT_EQ(steps, (std::vector<uint32_t>{33, 34, 33, 33, 34}));

    m_clock.Init();
    // Clearing the flag runs no step, so all thirty ticks count: ten rounds of 33 + 33 + 34 give
    // exactly 1000.
    m_clock.m_bPaused = 0;
    for (int i = 0; i < 30; ++i) {
        Tick();
    }
    EXPECT_EQ(m_clock.m_dwTime, 1000u);
    EXPECT_EQ(m_clock.m_wFrameMs, 1000);
}

TEST_F(GameClockTest, SpeedScalesTheAppliedStepTruncated)
{
    m_clock.m_bPaused = 0;
    m_clock.m_fSpeed = 0.5f;
    std::vector<uint32_t> steps = {Tick(), Tick(), Tick()};
    // 33 x 0.5 is 16.5 and is cut to 16, 34 x 0.5 is 17. m_dwTotal is not scaled and still gains
    // the full 100.
    EXPECT_EQ(steps, (std::vector<uint32_t>{16, 16, 17}));
    EXPECT_EQ(m_clock.m_wApplied, 17);
    EXPECT_EQ(m_clock.m_fStep, 17.0f);
    EXPECT_EQ(m_clock.m_dwTotal, 100u);
}

TEST_F(GameClockTest, PauseKeepsThePlayTimeAndResumeRestoresIt)
{
    m_clock.m_bPaused = 0;
    Tick();
    Tick();
    EXPECT_EQ(m_clock.Pause(), 0);
    EXPECT_EQ(m_clock.m_wStep, 0);
    EXPECT_EQ(Tick(), 0u);
    uint32_t total = m_clock.m_dwTotal;
    m_clock.m_dwTime = 12345; // a load while paused would be overwritten
    m_clock.Resume();
    // The 33 + 33 played before the pause come back in place of 12345.
    EXPECT_EQ(m_clock.m_dwTime, 66u);
    EXPECT_EQ(m_clock.IsPaused(), 0);
    EXPECT_EQ(m_clock.m_dwTotal, total + 33) << "resume runs one step";
    EXPECT_EQ(m_clock.m_wStep, 0) << "that step applied no time";
}

TEST_F(GameClockTest, PlayTimeIsCappedPast0xFFFFFF00)
{
    m_clock.m_bPaused = 0;
    m_clock.m_dwTime = CGameClock::kTimeLimit - 10;
    // 33 more passes the limit by 23 and gives the cap; from 40 below, the same step ends 7 short
    // and is kept as it is.
    Tick();
    EXPECT_EQ(m_clock.m_dwTime, 1079999232u);
    m_clock.m_dwTime = CGameClock::kTimeLimit - 40;
    Tick();
    EXPECT_EQ(m_clock.m_dwTime, CGameClock::kTimeLimit - 7) << "below the limit nothing changes";
    for (uint32_t top : {0xFFFFFFF0u, 0xFFFFFFFFu}) {
        m_clock.m_dwTime = top;
        // The sum itself would overflow 32 bits here: this third step adds 34, and 0xFFFFFFF0 + 34
        // wraps to 18, which a plain compare with the limit would let through.
        Tick();
        EXPECT_EQ(m_clock.m_dwTime, CGameClock::kTimeCap) << "capped, not wrapped: " << top;
    }
}

TEST_F(GameClockTest, WaveIsTheTableSineOfTimeOverAHundred)
{
    InitAngleTables();
    m_clock.m_bPaused = 0;
    for (int i = 0; i < 6; ++i) {
        Tick();
        EXPECT_EQ(m_clock.m_fWave, TableSin(static_cast<float>(m_clock.m_dwTime / 100.0)));
    }
    EXPECT_GT(m_clock.m_fWave, 0.9f) << "200 ms is about 2 radians";
}

TEST_F(GameClockTest, ClearForgetsTheStepButNotTheTime)
{
    m_clock.m_bPaused = 0;
    Tick();
    m_clock.m_dwTrainTime = 500;
    m_clock.SetTimer(2, 1000);
    m_clock.Clear();
    EXPECT_EQ(m_clock.m_wApplied, 0);
    EXPECT_EQ(m_clock.m_wStep, 0);
    EXPECT_EQ(m_clock.m_fStep, 0.0f);
    EXPECT_EQ(m_clock.m_dwTrainTime, 0u);
    EXPECT_EQ(m_clock.m_dwTime, 33u);
    EXPECT_EQ(m_clock.GetTimerLeft(2), 1000u);
}

TEST_F(GameClockTest, TimerIsDoneOnlyOnceMoreThanItsLengthHasPassed)
{
    m_clock.SetTimer(3, 100);
    // The clock is still paused from Init, yet the timer runs: 100 - 66 leaves 34.
    Tick();
    Tick();
    EXPECT_EQ(m_clock.GetTimerLeft(3), 34u);
    Tick(); // 33 + 33 + 34 = 100
    EXPECT_EQ(m_clock.GetTimerLeft(3), 0u);
    EXPECT_EQ(m_clock.IsTimerDone(3), 0) << "elapsed equal to the length is not done";
    Tick();
    EXPECT_EQ(m_clock.IsTimerDone(3), 1);
    EXPECT_EQ(m_clock.GetTimerLeft(3), 0u);

    m_clock.SetTimer(5, 0);
    // Elapsed time must exceed the length, and 0 does not exceed 0.
    EXPECT_EQ(m_clock.IsTimerDone(5), 0) << "a zero timer is done after the next step";
    Tick();
    EXPECT_EQ(m_clock.IsTimerDone(5), 1);
}

TEST_F(GameClockTest, TimerNumbersOutsideTheTableAreAlwaysDone)
{
    for (int n : {-1, 16, 100}) {
        m_clock.SetTimer(n, 5000);
        EXPECT_EQ(m_clock.IsTimerDone(n), 1) << n;
        EXPECT_EQ(m_clock.GetTimerLeft(n), 0u) << n;
    }
    // A non-zero length here would mean that an outside number had been written into a real
    // timer's place.
    for (int n = 0; n < CGameClock::kTimerCount; ++n) {
        EXPECT_EQ(m_clock.m_adwTimerLength[n], 0u) << "SetTimer(" << n << ") changed";
    }
}

TEST(GameClockSplitTime, SplitsAndCapsAt299Hours)
{
    struct Case {
        uint32_t ms;
        uint16_t h, m, s;
    } cases[] = {
        {0, 0, 0, 0},
        {3599999, 0, 59, 59},
        {3600000, 1, 0, 0},
        {1079999232, 299, 59, 59},
        {1080000000, 299, 59, 59},
        {0xFFFFFFFF, 299, 59, 59},
        {123456789, 34, 17, 36},
    };
    for (const Case& c : cases) {
        // Starting from 1 shows that zero parts are really written. For 123456789 ms, the 123456
        // whole seconds are 34 h (122400), 17 min (1020) and 36 s.
        uint16_t h = 1, m = 1, s = 1;
        CGameClock::SplitTime(c.ms, &h, &m, &s);
        EXPECT_EQ(h, c.h) << c.ms;
        EXPECT_EQ(m, c.m) << c.ms;
        EXPECT_EQ(s, c.s) << c.ms;
    }
}

} // namespace
