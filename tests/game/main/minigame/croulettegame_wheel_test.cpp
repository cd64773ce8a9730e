/*
 * Drives the wheel and ball with a clock set by hand. SetNow gives the time, UpdateWheel moves
 * both by the time passed since its last step, and GetPocketAtAngle names the pocket and how far
 * the round has come. Most tests write speeds and angles directly to check a single rule; one runs
 * a full spin down to rest.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/system/crt_rand.h"
#include "roulette_fixture.h"

namespace {

using RouletteWheel = RouletteTest;

// The ball angle at which the query's pocket position is p (0 to 38).
float BallAngleAt(float p)
{
    return 270.0f - p * 360.0f / 38.0f;
}

TEST_F(RouletteWheel, ThePocketQueryNamesThePocketAndHowFarTheRoundHasCome)
{
    struct Case {
        float ballAngle;
        float wheelSpeed;
        float ballSpeed;
        int pocket;
        int code;
    };
    // At rest the code is 0 in the middle of a pocket, 1 near its start (28.1) and 2 near its end
    // (28.9). Negative codes mean something still turns. The out pointer may be null and the code
    // stays the same.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 5, 0}, // a = 270, p = 28.5: entry 28
        {BallAngleAt(28.1f), 0.0f, 0.0f, 5, 1},
        {BallAngleAt(28.9f), 0.0f, 0.0f, 5, 2},
        {0.0f, 10.0f, 0.0f, 5, -1},
        {BallAngleAt(28.1f), 0.0f, 3.0f, 5, -2},
        {BallAngleAt(28.9f), 20.0f, 24.0f, 5, -3},
        {0.0f, 0.0f, 45.0f, 5, -4},
        {BallAngleAt(28.1f), 600.0f, 900.0f, 5, -5},
        {BallAngleAt(0.5f), 0.0f, 0.0f, 0, 0},
        {BallAngleAt(19.5f), 0.0f, 0.0f, 37, 0},
        {BallAngleAt(37.5f) + 360.0f, 0.0f, 0.0f, 28, 0},
    };
    for (const Case& c : cases) {
        m_game->m_fBallAngle = c.ballAngle;
        m_game->m_fWheelSpeed = c.wheelSpeed;
        m_game->m_fBallSpeed = c.ballSpeed;
        int pocket = -1;
        EXPECT_EQ(m_game->GetPocketAtAngle(&pocket), c.code) << c.ballAngle;
        EXPECT_EQ(pocket, c.pocket) << c.ballAngle;
        EXPECT_EQ(m_game->GetPocketAtAngle(nullptr), c.code);
    }
}

// A negative ball speed raises the angle and so lowers the position. At 28.1 the speed becomes 2,
// toward the pocket's middle; at 28.9 it turns from 1 to about -1 and brings the ball back.
TEST_F(RouletteWheel, ASlowBallOnAPocketEdgeIsNudgedInward)
{
    SetNow(1000);
    m_game->m_nWheelTime = 1000;
    m_game->m_fBallAngle = BallAngleAt(28.1f);
    ASSERT_EQ(m_game->GetPocketAtAngle(nullptr), 1);
    SetNow(1001);
    m_game->UpdateWheel();
    EXPECT_FLOAT_EQ(m_game->m_fBallSpeed, 2.0f) << "moves on out of the first fifth";

    m_game->m_fBallAngle = BallAngleAt(28.9f);
    m_game->m_fBallSpeed = 1.0f;
    ASSERT_EQ(m_game->GetPocketAtAngle(nullptr), -3);
    SetNow(1002);
    m_game->UpdateWheel();
    EXPECT_NEAR(m_game->m_fBallSpeed, -1.0f, 0.05f);
    const float angle = m_game->m_fBallAngle;
    SetNow(1012);
    m_game->UpdateWheel();
    EXPECT_GT(m_game->m_fBallAngle, angle) << "moves back for one step";
}

TEST_F(RouletteWheel, TwoStepsInOneMillisecondChangeNothing)
{
    SetNow(5000);
    m_game->StartSpin(700.0f, 1500.0f);
    SetNow(5033);
    m_game->UpdateWheel();
    // The step at 5033 has used up the time passed, so the next one has none to work with.
    // Comparing the object's bytes catches a change in any of its members.
    unsigned char before[sizeof(CRouletteGame)];
    std::memcpy(before, m_game.get(), sizeof(before));
    m_game->UpdateWheel();
    EXPECT_EQ(std::memcmp(before, m_game.get(), sizeof(before)), 0);
}

TEST_F(RouletteWheel, ASpinRunsDownToRestWithTheBallBetweenRimAndRing)
{
    CrtSrand(77);
    SetNow(100);
    m_game->ResetWheel();
    // The same seed replays the numbers ResetWheel drew, the ball's angle first and the wheel's
    // second.
    CrtSrand(77);
    EXPECT_FLOAT_EQ(m_game->m_fBallAngle, static_cast<float>(CrtRand() % 360));
    EXPECT_FLOAT_EQ(m_game->m_fWheelAngle, static_cast<float>(CrtRand() % 360));
    EXPECT_FLOAT_EQ(m_game->m_fBallRadius, 188.0f);

    m_game->StartSpin(800.0f, 1900.0f);
    EXPECT_FLOAT_EQ(m_game->m_fBallRadius, 0.0f);
    bool atRim = false;
    int code = -9;
    uint32_t t = 100;
    // Steps of 33, 33 and 34 ms make 100 ms every three frames, so 30 * 120 steps allow 120
    // seconds. The starting code of -9 lets the loop begin, and a code of 0 or more ends it.
    for (int step = 0; step < 30 * 120 && code < 0; ++step) {
        t += step % 3 == 2 ? 34 : 33;
        SetNow(t);
        m_game->UpdateWheel();
        ASSERT_GE(m_game->m_fBallRadius, 188.0f) << step;
        ASSERT_LE(m_game->m_fBallRadius, 238.0f) << step;
        atRim = atRim || m_game->m_fBallRadius == 238.0f;
        ASSERT_GE(m_game->m_fWheelAngle, 0.0f);
        ASSERT_LT(m_game->m_fWheelAngle, 360.0f);
        ASSERT_GE(m_game->m_fBallAngle, 0.0f);
        code = m_game->GetPocketAtAngle(nullptr);
    }
    EXPECT_TRUE(atRim) << "the fast ball rides the rim";
    EXPECT_EQ(code, 0) << "at rest in the middle of a pocket";
    EXPECT_EQ(m_game->m_fWheelSpeed, 0.0f);
    EXPECT_EQ(m_game->m_fBallSpeed, 0.0f);
}

TEST_F(RouletteWheel, TheRimSendsTheBallBackWithHalfItsRadialSpeed)
{
    SetNow(0);
    m_game->m_nWheelTime = 0;
    m_game->m_fBallRadius = 237.0f;
    m_game->m_fBallRadialSpeed = 100.0f;
    m_game->m_fBallSpeed = 0.0f;
    m_game->m_fBallAngle = 0.0f;
    m_game->m_fWheelSpeed = 0.0f;
    SetNow(100);
    m_game->UpdateWheel();
    // a = -300 with both speeds 0: the speed before the rim is 100 - 30.
    EXPECT_FLOAT_EQ(m_game->m_fBallRadius, 238.0f);
    EXPECT_NEAR(m_game->m_fBallRadialSpeed, -35.0f, 0.01f);

    // The inner ring mirrors the rim: 0.1 s at -300 turns -40 into -70, the ball is held at 188,
    // and half the speed returns outward as 35.
    m_game->m_fBallRadius = 189.0f;
    m_game->m_fBallRadialSpeed = -40.0f;
    SetNow(200);
    m_game->UpdateWheel();
    EXPECT_FLOAT_EQ(m_game->m_fBallRadius, 188.0f);
    EXPECT_NEAR(m_game->m_fBallRadialSpeed, 35.0f, 0.01f);
    m_game->StopWheel();
    EXPECT_EQ(m_game->m_fBallRadialSpeed, 0.0f);
}

} // namespace
