/*
 * Tests the script instructions that move the camera, fade the screen and switch motion blur. A
 * script runs on thread 0 of actor 4 and acts on the camera, capture and blur objects of the
 * global object, whose state the tests then read. Moves with a duration occupy a camera channel
 * until the clock has passed their end, so tests of timing advance the clock, the camera and the
 * scripts together in sub-steps. Moves with no duration, or under effect skip, take effect within
 * the start of the script.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/battle_script_fixture.h"

namespace {

class ScriptCameraOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        // The camera works on the CameraParam inside the save data, so Param() shows what a move
        // has written.
        m_g->m_Camera.Init(&m_g->m_SaveData.m_Camera);
        m_g->m_SaveData.SetMode(CCamera::kModeEvent | CSSaveData::kModeInBattle);
        m_g->m_Clock.m_dwTime = 1000;
        m_g->m_pBattle = m_battle;
        // The old state is kept before it is overwritten, since TearDown puts it back.
        m_savedState = m_g->m_BattleState;
        m_g->m_BattleState = BattleState::Running;
    }
    void TearDown() override
    {
        // The global object lets go of the battle before the base fixture is taken down.
        m_g->m_pBattle = nullptr;
        m_g->m_BattleState = m_savedState;
        BattleScriptTest::TearDown();
    }

    BattleState m_savedState = BattleState::None;
    CCamera& Camera() { return m_g->m_Camera; }
    CameraParam& Param() { return m_g->m_SaveData.m_Camera; }

    // Loads `text` as function 0 of actor 4 and starts it on thread 0.
    BattleScriptCode Run(const std::string& text)
    {
        // The start already runs the thread up to its first wait or its end, so flags such as
        // m_bEffectSkip must be set before calling this. The code is returned for tests that
        // compare its length.
        BattleScriptCode code = Load(4, {text});
        StartAt(4, 0, code.labels.at("f0"), Actor(4));
        return code;
    }

    // One 16.7 ms sub-step: the clock, the camera moves, actor 4's threads.
    void SubStep(uint32_t* elapsed)
    {
        // The step is picked from the elapsed time, so no counter is needed: 0, 17 and 34 ms give
        // steps of 17, 17 and 16, together 50 ms.
        static constexpr uint32_t kStepMs[] = {17, 17, 16}; // 16.7 ms on average
        const uint32_t ms = kStepMs[(*elapsed / 17) % 3];
        m_g->m_Clock.m_dwTime += ms;
        *elapsed += ms;
        // The camera moves before the scripts run, so a wait sees a channel that became idle in
        // this same sub-step.
        Camera().UpdateMoves();
        m_battle->RunChrScripts(Actor(4), 4);
    }
};

} // namespace

TEST_F(ScriptCameraOps, StopStopsTheChannelsOfItsLowEightBits)
{
    struct Case {
        const char* flags;
        uint8_t stopped; // bit n: channel n is idle afterwards
    };
    // The cases with high bits show that these are ignored: 0xFF00 stops nothing, and 0x0180 stops
    // channel 7 alone.
    for (const Case c :
         {Case{"0xFFFF", 0xFF}, Case{"0x0005", 0x05}, Case{"0xFF00", 0x00}, Case{"0x0180", 0x80}}) {
        // Every channel is made busy again for each case, because a channel stopped by the case
        // before would otherwise look stopped by this one.
        for (CameraMoveChannel& ch : Camera().m_aChannel) {
            ch.m_wKind = CCamera::kMoveYaw;
            ch.m_dwTime = 100000;
        }
        Run(std::string("cas_cam_stop ") + c.flags + "\ncas_end");
        for (int n = 0; n < CCamera::kChannels; ++n) {
            EXPECT_EQ(Camera().m_aChannel[n].m_wKind == 0, ((c.stopped >> n) & 1) != 0)
                << c.flags << " channel " << n;
        }
    }
}

TEST_F(ScriptCameraOps, WaitHoldsTheThreadUntilEveryChannelIsIdle)
{
    Run("cas_cam_yaw 90 500\ncas_cam_wait 255\ncas_signal 1\ncas_end");
    uint32_t elapsed = 0;
    // The limit of 2000 ms keeps a wait that never ends from hanging the test; the bounds below
    // then fail.
    while (Thread(4, 0)->IsRunning() && elapsed < 2000) {
        SubStep(&elapsed);
    }
    EXPECT_GE(elapsed, 500u);
    // The move lasts 500 ms, and the upper bound leaves room for about two more sub-steps.
    EXPECT_LT(elapsed, 540u);
    EXPECT_FLOAT_EQ(Param().m_fYaw, 90.0f);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 1));
}

TEST_F(ScriptCameraOps, EffectSkipAppliesMovesAtOnceSoTheWaitGoesOn)
{
    // With the flag set, both durations are ignored and the channels are idle when the wait is
    // reached. The thread therefore ends without a single sub-step.
    m_battle->m_bEffectSkip = 1;
    Run("cas_cam_yaw 90 500\ncas_cam_distance 35500 800\ncas_cam_wait 255\ncas_signal 1\n"
        "cas_end");
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_FLOAT_EQ(Param().m_fYaw, 90.0f);
    // Distances are given in thousandths, so 35500 becomes 35.5.
    EXPECT_FLOAT_EQ(Camera().GetDistance(), 35.5f);
    EXPECT_TRUE(m_battle->TestScriptThread(Actor(4), 4, 0, 1));
}

TEST_F(ScriptCameraOps, MovesGoToTheirChannels)
{
    struct Case {
        const char* text;
        int channel;
        uint16_t kind;
    };
    // The duration of 500 keeps each move alive long enough for its kind to be read from the
    // channel. The last operand of cas_cam_look_chr chooses the kind: 1 gives kMoveLookChr, 0 an
    // ordinary target move.
    const Case cases[] = {
        {"cas_cam_yaw 90 500", 1, CCamera::kMoveYaw},
        {"cas_cam_yaw_add -45 500", 1, CCamera::kMoveYaw},
        {"cas_cam_rotate 10 20 30 500", 1, CCamera::kMoveRotate},
        {"cas_cam_distance 30000 500", 2, CCamera::kMoveDistance},
        {"cas_cam_fov 500 500", 4, CCamera::kMoveFov},
        {"cas_cam_roll 15 500", 5, CCamera::kMoveRoll},
        {"cas_cam_shake 100 200 300 500", 7, CCamera::kMoveShake},
        {"cas_cam_target 255 1000 2000 3000 500", 0, CCamera::kMoveTarget},
        {"cas_cam_look_chr 3 500 1", 0, CCamera::kMoveLookChr},
        {"cas_cam_look_chr 3 500 0", 0, CCamera::kMoveTarget},
    };
    m_bodies[3].m_vPos = CVector(2.0f, 0.0f, 9.0f);
    for (const Case& c : cases) {
        // Without this a kind left by the previous case could pass for the new one, as both yaw
        // instructions use channel 1.
        Camera().StopMove(CCamera::kAllChannels);
        Run(std::string(c.text) + "\ncas_end");
        EXPECT_EQ(Camera().m_aChannel[c.channel].m_wKind, c.kind) << c.text;
    }
}

TEST_F(ScriptCameraOps, TargetAndLookChrAimAtBodyPointsWithHeightAndDepthSwapped)
{
    m_bodies[4].m_vPos = CVector(5.0f, 0.5f, 7.0f);
    m_bodies[3].m_vPos = CVector(2.0f, 0.0f, 9.0f);
    m_bodies[3].m_vCentre = CVector(0.0f, 1.0f, 0.0f);
    // The offset in thousandths is added to the position of actor 4: (5, 0.5, 7) plus (1, 2, 3) is
    // (6, 2.5, 10). The target stores height last, hence 6, 10, 2.5.
    Run("cas_cam_target 255 1000 2000 3000 0\ncas_end");
    EXPECT_FLOAT_EQ(Param().m_afTarget[0], 6.0f);
    EXPECT_FLOAT_EQ(Param().m_afTarget[1], 10.0f);
    EXPECT_FLOAT_EQ(Param().m_afTarget[2], 2.5f);
    // The aim is the position plus the centre of body 3, (2, 1, 9), stored as 2, 9, 1.
    Run("cas_cam_look_chr 3 0 0\ncas_end");
    EXPECT_FLOAT_EQ(Param().m_afTarget[0], 2.0f);
    EXPECT_FLOAT_EQ(Param().m_afTarget[1], 9.0f);
    EXPECT_FLOAT_EQ(Param().m_afTarget[2], 1.0f);
}

TEST_F(ScriptCameraOps, FollowEndsFollowsSelfOrTheFirstTarget)
{
    SetTargets(4, {9, 11});
    // Index 1 points at target 11, so following 9 shows that 254 takes the first target and not
    // the current one.
    Actor(4)->m_nTargetIndex = 1;
    Run("cas_cam_follow 254\ncas_end");
    EXPECT_EQ(Camera().m_wFollowChr, 9);
    EXPECT_NE(m_g->m_SaveData.m_Mode & CSSaveData::kModeFollowChr, 0u);
    Run("cas_cam_follow 255\ncas_end");
    EXPECT_EQ(Camera().m_wFollowChr, 4);
    Run("cas_cam_follow 12\ncas_end");
    EXPECT_EQ(Camera().m_wFollowChr, 12);
    // 253 ends the follow: the actor goes back to 0 and the mode bit is cleared with it.
    Run("cas_cam_follow 253\ncas_end");
    EXPECT_EQ(Camera().m_wFollowChr, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & CSSaveData::kModeFollowChr, 0u);
}

TEST_F(ScriptCameraOps, FadesByMode)
{
    CScreenCapture& capture = m_g->m_Capture;
    // Mode 1 of the fade out starts nothing, while mode 0 does.
    Run("cas_fade_out 1 500 0xFF0000\ncas_end");
    EXPECT_FALSE(capture.IsFading());
    Run("cas_fade_out 0 500 0x12FF8040\ncas_end");
    EXPECT_TRUE(capture.IsFadingOut());
    EXPECT_EQ(capture.m_nGoal, 255);
    // The top byte 0x12 of the operand is dropped and the lower 24 bits are kept as the colour.
    EXPECT_EQ(capture.m_dwColour, 0xFF8040u);

    // The capture is set by hand to a finished fade out, so that the fade in has a covered screen
    // to start from. Mode 2 must leave it covered at 255.
    capture.m_nMode = CScreenCapture::kReached;
    capture.SetLevel(255.0f);
    Run("cas_fade_in 2 500 0\ncas_end");
    EXPECT_FALSE(capture.IsFading());
    EXPECT_FLOAT_EQ(capture.m_fAlpha, 255.0f);
    Run("cas_fade_in 0 500 0x000080\ncas_end");
    EXPECT_TRUE(capture.IsFadingIn());
    EXPECT_EQ(capture.m_nType, CScreenCapture::kTypePlain);
    Run("cas_fade_in 1 500 0\ncas_end");
    EXPECT_TRUE(capture.IsFadingIn());
    EXPECT_EQ(capture.m_nType, CScreenCapture::kTypeCrossFade);
}

TEST_F(ScriptCameraOps, BlurSwitchesOnAndOff)
{
    m_g->m_MotionBlur.Clear();
    Run("cas_blur_on 0 0x80FFFFFF 0 0 0\ncas_end");
    EXPECT_NE(m_g->m_MotionBlur.m_bActive, 0);
    EXPECT_EQ(m_g->m_MotionBlur.m_dwColor, 0x80FFFFFFu);
    Run("cas_blur_off 300\ncas_end");
    // Switching off with a time does not end the blur at once but puts it into its fading mode.
    EXPECT_EQ(m_g->m_MotionBlur.m_nMode, CMotionBlur::kModeFading);
}

TEST_F(ScriptCameraOps, DecodeOnlyStepsOverEveryInstruction)
{
    // This must be set before Run, which would otherwise carry the instructions out.
    m_battle->m_bDecodeOnly = 1;
    const BattleScriptCode code = Run(
        "cas_cam_yaw 90 500\ncas_cam_preset 3 100\ncas_cam_stop_all\n"
        "cas_cam_target 255 1 2 3 100\ncas_cam_stop 0xFFFF\ncas_cam_rotate 1 2 3 100\n"
        "cas_cam_yaw_add 5 100\ncas_cam_distance 1000 100\ncas_cam_roll 5 100\n"
        "cas_cam_shake 1 2 3 100\ncas_cam_fov 100 100\ncas_cam_wait 255\ncas_cam_eye_mode 1\n"
        "cas_cam_follow 3\ncas_cam_look_chr 3 100 1\ncas_fade_out 0 100 0\ncas_fade_in 1 100 0\n"
        "cas_blur_on 100 0x80FFFFFF 0 0 0\ncas_blur_off 100\ncas_end");
    // The walk reached the closing cas_end, the last byte.
    EXPECT_EQ(Thread(4, 0)->m_Ip.m_dwOffset, code.bytes.size());
    for (const CameraMoveChannel& ch : Camera().m_aChannel) {
        EXPECT_EQ(ch.m_wKind, 0);
    }
    EXPECT_EQ(Camera().m_wFollowChr, 0);
    EXPECT_FALSE(m_g->m_Capture.IsFading());
    EXPECT_EQ(m_g->m_MotionBlur.m_bActive, 0);
}
