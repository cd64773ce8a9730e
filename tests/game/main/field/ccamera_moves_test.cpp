/*
 * Drives the camera's timed moves and its shake through eight channels and checks the values they
 * leave in the parameter block. A Move call fills a channel with a kind and a goal, Step carries
 * the game clock on and runs the channels, and a channel whose kind is 0 is free again. Target and
 * yaw moves wait for an event bit in one of the two mode words, so many tests set it before
 * stepping. Progress comes from the clock's time, so the pause and clock tests change the clock
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/camera_fixture.h"

namespace {

// Tolerance for values read part way through a move; goals are compared with EXPECT_FLOAT_EQ
// because a finished move stores the goal itself.
constexpr float kEps = 1e-3f;

using CameraMoves = CameraTest;

TEST_F(CameraMoves, YawMovesTakeTheShorterWay)
{
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    const struct {
        float from;
        float to;
        // The goal is not wrapped to 0-360: 350 to 10 becomes 370, a turn of +20 instead of -340,
        // and 10 to 350 becomes -10. An exact half turn, 0 to 180, goes upwards.
        float goal;
    } cases[] = {{350, 10, 370}, {10, 350, -10}, {0, 180, 180}, {90, 90, 90}};
    for (const auto& c : cases) {
        m_param->m_fYaw = c.from;
        m_cam->MoveYaw(c.to, 1000, 0);
        if (c.from == c.to) {
            EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0) << "an equal goal is set at once";
            continue;
        }
        // Element 2 of the channel's goal array holds the yaw, so the chosen direction can be
        // checked before any time has passed.
        EXPECT_FLOAT_EQ(m_cam->m_aChannel[0].m_afTo[2], c.goal) << c.from << " to " << c.to;
        Step(500); // half way on the cosine ease is half the turn
        // For 350 to 10 this expects 360, the middle of 350 and 370; going the long way would give
        // 180.
        EXPECT_NEAR(m_param->m_fYaw, (c.from + c.goal) / 2.0f, kEps);
        Step(500);
        EXPECT_FLOAT_EQ(m_param->m_fYaw, c.goal);
        EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0);
    }
}

TEST_F(CameraMoves, TinyOrInstantMovesSetTheValueAtOnce)
{
    m_param->m_fDistance = 20.0f;
    // A gap of 0.001 is too small to be worth a channel, so the value is written directly and
    // channel 1 stays free. The gap of about 10 below does occupy it.
    m_cam->MoveDistance(20.001f, 1000, 1, 0, 0);
    EXPECT_FLOAT_EQ(m_param->m_fDistance, 20.001f);
    EXPECT_EQ(m_cam->m_aChannel[1].m_wKind, 0);
    m_cam->MoveDistance(30.0f, 1000, 1, 0, 0);
    EXPECT_EQ(m_cam->m_aChannel[1].m_wKind, CCamera::kMoveDistance);
    // A duration of 0 sets the pitch within the call, with no Step needed.
    m_cam->MovePitch(60.0f, 0, 2);
    EXPECT_FLOAT_EQ(m_param->m_fPitch, 60.0f);
    // Roll and pitch moves run even towards the current value.
    m_cam->MoveRoll(0.0f, 100, 3);
    // Roll is given its goal of 0 with a real duration, and the channel is taken even so; a caller
    // waiting on it waits the full 100 ms.
    EXPECT_EQ(m_cam->m_aChannel[3].m_wKind, CCamera::kMoveRoll);
}

TEST_F(CameraMoves, EachKindMovesItsParameterAndEndsOnTheGoal)
{
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    // Five channels run at the same time for the same 1000 ms, so one pair of steps covers both
    // the middle and the end of them all.
    m_cam->MoveTarget(CVector(10.0f, 0.0f, 0.0f, 1.0f), 1000, 0, 1);
    m_cam->MoveFov(0.5f, 1000, 1);
    m_cam->MoveEyeOffset(CVector(1.0f, -2.0f, 3.0f, 4.0f), 1000, 2);
    // This rotation also carries a pitch of 40, which clashes with the pitch move on channel 4.
    // The clash is deliberate: it shows which channel has the last word.
    m_cam->MoveRotate(100.0f, 40.0f, 10.0f, 1000, 3, 0);
    m_cam->MovePitch(10.0f, 1000, 4);
    Step(250);
    // A quarter of the time gives a quarter of the way, 10 * 0.25 = 2.5. A cosine ease would stand
    // at about 1.46 here, so the value tells the two options apart.
    EXPECT_NEAR(m_param->m_afTarget[0], 2.5f, kEps); // linear option
    Step(750);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[3], 1.0f);
    EXPECT_FLOAT_EQ(m_param->m_fFov, 0.5f);
    const float base[4] = {1.0f, -2.0f, 3.0f, 4.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m_param->m_afBase[i], base[i]);
    }
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 100.0f);
    EXPECT_FLOAT_EQ(m_param->m_fRoll, 10.0f);
    EXPECT_FLOAT_EQ(m_param->m_fPitch, 10.0f); // channel 4 ran after channel 3
    // 255 asks about all channels at once, so this holds only when none of the five is still
    // running.
    EXPECT_EQ(m_cam->IsMoveDone(255), 1);
}

TEST_F(CameraMoves, PausedClockAdvancesNothingAndResumingContinues)
{
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    m_param->m_fYaw = 0.0f;
    m_cam->MoveYaw(100.0f, 1000, 0);
    m_cam->StartShake(1.0f, 1.0f, 0.0f, 1000, 7);
    // Copied before the pause, so that a new offset drawn while the clock stands paused would show
    // up as a difference.
    const CVector shake = m_cam->m_vShake;
    m_g->m_Clock.m_bPaused = 1;
    Step(500);
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 0.0f);
    EXPECT_FLOAT_EQ(m_cam->m_fShakeCountdown, 0.0f);
    EXPECT_TRUE(m_cam->m_vShake == shake);
    m_g->m_Clock.m_bPaused = 0;
    // A step of no length is enough to reach 50: the 500 ms that passed during the pause count as
    // soon as the move runs again, since progress is not summed up from steps.
    Step(0);
    EXPECT_NEAR(m_param->m_fYaw, 50.0f, kEps) << "from the clock's time";
}

TEST_F(CameraMoves, OutsideEventsOnlyTheShakeRuns)
{
    m_cam->MoveTarget(CVector(10.0f, 0.0f, 0.0f), 100, 0, 0);
    m_cam->StartShake(0.0f, 2.0f, 0.0f, 1000, 7);
    Step(33);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[0], 0.0f);
    // The target move keeps its channel and is held back, not dropped, which is why it can still
    // finish later in this test.
    EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, CCamera::kMoveTarget);
    // The countdown was 0 after the start in the pause test; 10 here shows that the shake has been
    // stepped without an event.
    EXPECT_FLOAT_EQ(m_cam->m_fShakeCountdown, 10.0f);
    // The second mode word's event bit steps them too.
    m_g->m_SaveData.SetMode2(CCamera::kModeEvent);
    // The clock is now 133 ms past the start of a 100 ms move, so the first step that is allowed
    // to run it lands on the goal.
    Step(100);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[0], 10.0f);
}

TEST_F(CameraMoves, WaitersIgnoreShakesAndLookTargetFits)
{
    // A kind with done 1 does not hold up a waiting script although its channel is busy. The kinds
    // are written straight into the channel, so nothing has to run.
    const struct {
        uint16_t kind;
        int done;
    } cases[] = {{CCamera::kMoveShake, 1},     {CCamera::kLookTargetsFit, 1},
                 {CCamera::kLookBoxCentre, 1}, {CCamera::kMoveLookChr, 0},
                 {CCamera::kMoveYaw, 0}};
    for (const auto& c : cases) {
        m_cam->m_aChannel[5].m_wKind = c.kind;
        EXPECT_EQ(m_cam->IsMoveDone(255), c.done) << "kind " << c.kind;
        EXPECT_EQ(m_cam->IsMoveDone(5), c.done);
    }
}

TEST_F(CameraMoves, AreMovesDoneMaskSelectsFourChannels)
{
    // The bits do not follow the channel numbers: channel 1 answers to 0x40 and channel 2 to 0x10.
    // Code that builds a mask with 1 << channel would wait on the wrong moves.
    const struct {
        int channel;
        uint32_t bit;
    } cases[] = {{0, 0x01}, {1, 0x40}, {2, 0x10}, {4, 0x20}};
    for (const auto& c : cases) {
        // Clears the channel of the case before, so exactly one channel is busy and the two masks
        // below can tell whose bit it is.
        m_cam->StopMove(CCamera::kAllChannels);
        m_cam->m_aChannel[c.channel].m_wKind = CCamera::kMoveYaw;
        EXPECT_EQ(m_cam->AreMovesDone(c.bit), 0) << "channel " << c.channel;
        EXPECT_EQ(m_cam->AreMovesDone(0xFF & ~c.bit), 1) << "channel " << c.channel;
    }
    m_cam->StopMove(CCamera::kAllChannels);
    m_cam->m_aChannel[3].m_wKind = CCamera::kMoveYaw;
    EXPECT_EQ(m_cam->AreMovesDone(0xFFFFFFFFu), 1) << "channel 3 has no bit";
}

TEST_F(CameraMoves, AStartAfterTheClockEndsOnTheNextStep)
{
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    m_cam->MoveFov(0.7f, 5000, 0);
    m_g->m_Clock.m_dwTime -= 200; // the clock was set back
    // The clock now stands 167 ms before the move's start. The move ends on its goal instead of
    // waiting for the clock to catch up.
    Step(33);
    EXPECT_FLOAT_EQ(m_param->m_fFov, 0.7f);
    EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0);
}

TEST_F(CameraMoves, StopMoveFreezesTheShakeUntilStopAllMoves)
{
    CrtSrand(7);
    m_cam->StartShake(1.0f, 1.0f, 0.0f, 1000, 7);
    Step(33);
    const CVector frozen = m_cam->m_vShake;
    // Stopping the channel ends the drawing of new offsets but leaves the last one in place, and
    // Update goes on adding it to the look-at.
    m_cam->StopMove(7);
    Step(33);
    Step(33);
    EXPECT_TRUE(m_cam->m_vShake == frozen);
    m_cam->Update(0, 1);
    EXPECT_NEAR(m_cam->m_vLookAt.x - m_param->m_afTarget[0], frozen.x, 1e-5f);
    // Unlike StopMove, this also clears the shake flag, after which the look-at equals the target
    // again.
    m_cam->StopAllMoves();
    m_cam->Update(0, 1);
    EXPECT_FLOAT_EQ(m_cam->m_vLookAt.x, m_param->m_afTarget[0]);
    EXPECT_EQ(m_param->m_wFlags & CCamera::kFlagShake, 0);
}

TEST_F(CameraMoves, ShakeOffsetsStayInRangeAndRepeatPerSeed)
{
    auto run = [this](uint32_t seed) {
        // Seeding comes before StartShake so that any number drawn by the start itself also
        // belongs to the repeatable run.
        CrtSrand(seed);
        m_cam->StartShake(0.4f, 0.2f, 0.0f, 100000, 7);
        std::vector<float> drawn;
        // 200 steps of 33 ms make 6600 ms, far less than the 100000 ms asked for, so the shake
        // cannot end inside the loop.
        for (int i = 0; i < 200; ++i) {
            Step(33);
            const CVector& s = m_cam->m_vShake;
            // The offsets reach half of each amount to either side: 0.4 gives 0.2 for x and y, and
            // 0.2 gives 0.1 for z.
            EXPECT_LE(std::fabs(s.x), 0.2f + 1e-6f);
            EXPECT_LE(std::fabs(s.y), 0.2f + 1e-6f);
            EXPECT_LE(std::fabs(s.z), 0.1f + 1e-6f);
            drawn.insert(drawn.end(), {s.x, s.y, s.z});
        }
        return drawn;
    };
    const std::vector<float> first = run(3);
    EXPECT_EQ(run(3), first);
    EXPECT_NE(run(4), first);
    // The shake ends by itself and clears the offset.
    m_cam->StartShake(0.4f, 0.2f, 0.0f, 100, 7);
    Step(101);
    EXPECT_EQ(m_cam->m_aChannel[7].m_wKind, 0);
    EXPECT_TRUE(m_cam->m_vShake == CVector());
}

TEST_F(CameraMoves, ChannelsOutsideTheEightAreRefusedWithALog)
{
    m_param->m_fYaw = 0.0f;
    testing::internal::CaptureStderr();
    // A duration of 0 would write 90 at once if the call were accepted, so a yaw still at 0 proves
    // the refusal.
    m_cam->MoveYaw(90.0f, 0, 8);
    m_cam->StartShake(1.0f, 1.0f, 0.0f, 100, 200);
    m_cam->StopMove(12);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 0.0f);
    EXPECT_EQ(m_param->m_wFlags & CCamera::kFlagShake, 0);
    EXPECT_NE(log.find("MoveYaw: channel 8 is not one of 0-7"), std::string::npos) << log;
    EXPECT_NE(log.find("StartShake: channel 200"), std::string::npos);
    EXPECT_NE(log.find("StopMove: channel 12"), std::string::npos);
}

TEST_F(CameraMoves, LookChrChasesACharacterAndChecksItsIndex)
{
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    // Three characters have the indices 0 to 2, which makes 3 the first index to be refused.
    ChrWork* chr = AddCharacters(3);
    chr[2].m_afPos[0] = 10.0f;
    testing::internal::CaptureStderr();
    m_cam->MoveLookChr(3, 1000, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("MoveLookChr: 3 names no character"),
              std::string::npos);
    EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0);

    m_cam->MoveLookChr(2, 330, 0);
    EXPECT_EQ(m_cam->m_wFollowChr, 2);
    Step(33);
    EXPECT_NEAR(m_param->m_afTarget[0], 1.0f, kEps); // a tenth of the gap in a tenth of the time
    // The gap is now only 0.5 and the step is longer than the whole 330 ms, so the share of the
    // gap has to be limited or the look-at would overshoot.
    chr[2].m_afPos[0] = 1.5f;
    Step(400);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[0], 1.5f) << "a step past the character lands on it";
    EXPECT_EQ(m_cam->IsMoveDone(0), 0) << "the chase never ends by itself";
    // With no duration the look-at jumps to the character within the call, here to character 1 at
    // x 0.
    m_cam->MoveLookChr(1, 0, 0);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[0], 0.0f);
}

} // namespace
