/*
 * Checks the camera's basic state: its setters, the pending yaw turn, the two eye modes, the
 * projection and the view that Update hands on. Setters change the parameter block, and Update
 * turns it into eye, look-at, heading and matrices, then passes these to the window and the screen
 * view. In orbit mode the eye is worked out from yaw, pitch and distance; with the fixed-eye flag
 * it is the other way round, and the angles are recomputed from the eye. Tests therefore choose
 * the mode before they set an eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/camera_fixture.h"
#include "game/main/game_screen_view.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kEps = 1e-3f;

TEST_F(CameraTest, DefaultsPutTheEyeBehindAndAboveTheLookAt)
{
    m_cam->SetTarget(1.0f, 2.0f, 3.0f);
    m_cam->Update(0, 1);
    // The eye is 20 away at pitch 30 and yaw 45: 20 * cos 30 = 17.32 along the ground, split into
    // 12.2474 on x and on y, and 20 * sin 30 = 10 upwards.
    EXPECT_NEAR(m_param->m_afEye[0], 1.0f - 12.2474f, kEps);
    EXPECT_NEAR(m_param->m_afEye[1], 2.0f - 12.2474f, kEps);
    EXPECT_NEAR(m_param->m_afEye[2], 3.0f + 10.0f, kEps);
    EXPECT_NEAR(m_cam->m_fViewLength, 20.0f, kEps);
    // The eye offset points from the look-at back to the eye, 0.35 long.
    EXPECT_NEAR(m_cam->m_vEyeOffset.Length(), 0.35f, kEps);
    EXPECT_LT(m_cam->m_vEyeOffset.x, 0.0f);
    EXPECT_GT(m_cam->m_vEyeOffset.z, 0.0f);
}

TEST_F(CameraTest, SettersWrapOrCorrectTheirValues)
{
    // Yaw is brought into 0-360, so -30 becomes 330 and 725 becomes 5. Pitch keeps its sign.
    m_cam->SetYaw(-30.0f);
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 330.0f);
    m_cam->SetYaw(725.0f);
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 5.0f);
    m_cam->SetPitch(-30.0f);
    EXPECT_FLOAT_EQ(m_param->m_fPitch, -30.0f);
    // A plane distance of 0 or less is replaced by a default, 10 for near and 400 for far, instead
    // of being stored.
    m_cam->SetNearClip(0.0f);
    m_cam->SetFarClip(-3.0f);
    EXPECT_FLOAT_EQ(m_param->m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(m_param->m_fFar, 400.0f);
    m_cam->SetDistance(0.5f);
    // 0.5 - 1.0 would put the eye on the far side of the look-at; the distance stops at 0.01,
    // which also keeps the view vector from having no length.
    m_cam->SubDistance(1.0f);
    EXPECT_FLOAT_EQ(m_param->m_fDistance, 0.01f);
}

TEST_F(CameraTest, FortyFiveDegreeSnappingTurnsToTheNextMultiple)
{
    // With this option only the sign of the input counts, and the turn always goes on to another
    // multiple of 45.
    m_g->m_Config.m_camera45Deg = 1;
    const struct {
        float yaw;
        float input;
        // A yaw already on a multiple moves a whole 45, while 50 goes up to 90 or back to 45. An
        // input of 0 counts as downwards, 45 to 0, and the goal may be negative.
        float goal;
    } cases[] = {{45, 1, 90}, {45, -1, 0}, {50, 1, 90}, {50, -1, 45}, {45, 0, 0}, {0, -1, -45}};
    for (const auto& c : cases) {
        m_param->m_fYaw = c.yaw;
        // A turn left over from the case before would make AddYaw ignore the new input.
        m_cam->m_fPendingYaw = 0.0f;
        m_cam->AddYaw(c.input);
        EXPECT_FLOAT_EQ(c.yaw + m_cam->m_fPendingYaw, c.goal) << c.yaw << " by " << c.input;
        // A second input while the turn is pending is ignored.
        m_cam->AddYaw(c.input);
        EXPECT_FLOAT_EQ(c.yaw + m_cam->m_fPendingYaw, c.goal);
    }
    // Without snapping, inputs add up while a turn is pending: 10 + 5 = 15.
    m_g->m_Config.m_camera45Deg = 0;
    m_cam->m_fPendingYaw = 0.0f;
    m_cam->AddYaw(10.0f);
    m_cam->AddYaw(5.0f);
    EXPECT_FLOAT_EQ(m_cam->m_fPendingYaw, 15.0f);
}

TEST_F(CameraTest, AYawBeyondTheIntegersSnapsWithoutOverflowAndWrapsToZeroWhenNotFinite)
{
    m_g->m_Config.m_camera45Deg = 1;
    // These calls have no expectation and need only run through. Converting a float outside an
    // integer's range, or a NaN, is undefined in C++, so the snapping must not do it.
    for (const float yaw : {1e30f, -1e30f, NAN}) {
        m_param->m_fYaw = yaw;
        m_cam->m_fPendingYaw = 0.0f;
        m_cam->AddYaw(1.0f);
        m_cam->m_fPendingYaw = 0.0f;
        m_cam->AddYaw(-1.0f);
    }
    m_g->m_Config.m_camera45Deg = 0;
    // Infinity and NaN have no remainder to wrap to; 0 keeps them from spreading into the view
    // matrices.
    for (const float yaw : {INFINITY, NAN}) {
        m_cam->SetYaw(yaw);
        EXPECT_EQ(m_param->m_fYaw, 0.0f) << yaw;
    }
}

TEST_F(CameraTest, PendingYawTurnsTwoHundredDegreesASecond)
{
    m_param->m_fYaw = 0.0f;
    m_cam->SetPendingYaw(90.0f);
    // These steps add up to 100 ms, which is 20 degrees at 200 degrees a second.
    const uint16_t steps[] = {33, 33, 34};
    std::vector<float> turns;
    float last = 0.0f;
    // The turn is over when the pending yaw is exactly 0. The limit of 20 ends the loop if that
    // never comes.
    for (int i = 0; i < 20 && m_cam->m_fPendingYaw != 0.0f; ++i) {
        m_g->m_Clock.m_fStep = steps[i % 3];
        m_cam->Update(0, 0);
        turns.push_back(m_param->m_fYaw - last);
        last = m_param->m_fYaw;
    }
    // Four rounds of three steps turn 80 degrees, the thirteenth step makes it 86.6, and the
    // fourteenth is cut to the remaining 3.4 so that the turn does not pass 90.
    ASSERT_EQ(turns.size(), 14u);
    EXPECT_NEAR(turns[0], 6.6f, kEps);
    EXPECT_NEAR(turns[1], 6.6f, kEps);
    EXPECT_NEAR(turns[2], 6.8f, kEps);
    EXPECT_NEAR(turns[13], 3.4f, kEps);
    EXPECT_NEAR(m_param->m_fYaw, 90.0f, kEps);
}

TEST_F(CameraTest, EyeModeSwitchesBetweenFixedEyeAndOrbit)
{
    m_cam->SetTarget(0.0f, 0.0f, 0.0f);
    m_cam->SetEye(CVector(0.0f, -10.0f, 10.0f, 0.0f));
    m_cam->SetParamFlag(CCamera::kFlagFixedEye);
    m_cam->SetEyeOffset(3.0f, 3.0f, 3.0f);
    // A running move would go on changing the yaw after the switch, so SetEyeMode has to stop it.
    m_cam->MoveYaw(90.0f, 1000, 0);
    m_cam->SetEyeMode(1);
    EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0);
    EXPECT_EQ(m_param->m_wFlags & CCamera::kFlagFixedEye, 0);
    // Worked out from the eye at (0, -10, 10) and a look-at at the origin: the square root of 200
    // is 14.142, and equal height and ground distance give a pitch of 45.
    EXPECT_NEAR(m_param->m_fDistance, 14.142f, kEps);
    EXPECT_FLOAT_EQ(m_param->m_fPitch, 45.0f);
    EXPECT_FLOAT_EQ(m_param->m_fYaw, 0.0f);
    EXPECT_FLOAT_EQ(m_param->m_afBase[1], -1.0f);
    // The orbit now puts the eye where the fixed eye stood.
    EXPECT_NEAR(m_param->m_afEye[1], -10.0f, kEps);
    EXPECT_NEAR(m_param->m_afEye[2], 10.0f, kEps);

    // Back to a fixed eye: the orbit eye stays put however the angles move.
    m_cam->SetEyeMode(0);
    EXPECT_NE(m_param->m_wFlags & CCamera::kFlagFixedEye, 0);
    // Under a fixed eye this value is overwritten by the next update, so setting the yaw cannot
    // move the camera.
    m_param->m_fYaw = 120.0f;
    m_cam->Update(0, 1);
    EXPECT_NEAR(m_param->m_afEye[1], -10.0f, kEps);
    EXPECT_NEAR(m_param->m_afEye[2], 10.0f, kEps);
    EXPECT_NEAR(m_param->m_fYaw, 0.0f, kEps); // recomputed from eye and look-at
}

TEST_F(CameraTest, EventBitHoldsNodesAndDropsPendingYaw)
{
    UsePresets(2);
    m_cam->m_nRequestedNode = 1;
    m_cam->SetPendingYaw(30.0f);
    const float yaw = m_param->m_fYaw;
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    m_cam->Update(0, 0);
    // The request is held, not lost: once the event bit is cleared, the next update starts the
    // change without a new request. The pending yaw, in contrast, is thrown away.
    EXPECT_EQ(m_cam->m_nNode, 0);
    EXPECT_EQ(m_cam->m_dwBlendTime, 0u);
    EXPECT_FLOAT_EQ(m_cam->m_fPendingYaw, 0.0f);
    EXPECT_FLOAT_EQ(m_param->m_fYaw, yaw);
    // Outside the event the node change starts.
    m_g->m_SaveData.ClearMode(CCamera::kModeEvent);
    m_cam->Update(0, 0);
    EXPECT_EQ(m_cam->m_nNode, 1);
    EXPECT_EQ(m_cam->m_dwBlendTime, 500u);
}

TEST_F(CameraTest, ViewHeadingFollowsTheViewVector)
{
    const struct {
        CVector eye;
        // The heading is measured from +y towards +x, using the vector from the eye to the look-at
        // at the origin. Looking straight down has no direction on the ground and gives 0.
        float heading;
    } cases[] = {
        {CVector(0.0f, 5.0f, 3.0f), 3.14159265f}, // x 0, y < 0
        {CVector(0.0f, -5.0f, 3.0f), 0.0f},       // x 0, y > 0
        {CVector(0.0f, 0.0f, 5.0f), 0.0f},        // straight down: x 0, y 0
        {CVector(-5.0f, 0.0f, 3.0f), 1.5707963f}, // looking along +x
    };
    // Without the flag, Update would work out the eye from the angles again and the eyes of the
    // cases would be lost.
    m_cam->SetParamFlag(CCamera::kFlagFixedEye);
    for (const auto& c : cases) {
        m_cam->SetEye(c.eye);
        m_cam->Update(0, 1);
        EXPECT_NEAR(m_cam->m_fViewAngle, c.heading, 1e-5f) << c.eye.x << " " << c.eye.y;
    }
}

TEST_F(CameraTest, ProjectionCorrectsBadPlanesFovAndAnEmptyDrawingArea)
{
    const struct {
        float fov;
        float zNear;
        float zFar;
        int32_t areaHeight;
        float wantFov;
        float wantNear;
        float wantFar;
        // The aspect is the window's width by the height of its band, 480 / 240 = 2. A height of 0
        // would divide by zero, so 480 / 272 is used instead.
        float wantAspect;
    } cases[] = {
        {0.5f, 5.0f, 100.0f, 272, 0.5f, 5.0f, 100.0f, 480.0f / 272.0f},
        {0.00005f, 0.0f, -1.0f, 272, 0.2617994f, 10.0f, 400.0f, 480.0f / 272.0f},
        {-1.0f, -2.0f, 0.0f, 240, 0.2617994f, 10.0f, 400.0f, 2.0f},
        {0.5f, 5.0f, 100.0f, 0, 0.5f, 5.0f, 100.0f, 480.0f / 272.0f}, // minimised window
    };
    for (const auto& c : cases) {
        m_param->m_fFov = c.fov;
        m_param->m_fNear = c.zNear;
        m_param->m_fFar = c.zFar;
        m_g->m_Window.m_width = 480;
        m_g->m_Window.m_bandTop = 0;
        m_g->m_Window.m_bandBottom = c.areaHeight;
        m_cam->Update(0, 1);
        CMatrix want;
        // The wanted matrix comes from the same helper, so this checks which values the camera
        // feeds in, not the formula of the projection.
        CYr6Calc::MakeProjection(want, c.wantFov, c.wantAspect, c.wantNear, c.wantFar);
        CMatrix fixed;
        // The second projection keeps its 15 degrees whatever the camera's own field of view is,
        // but shares the aspect and the planes.
        CYr6Calc::MakeProjection(fixed, 0.2617994f, c.wantAspect, c.wantNear, c.wantFar);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(m_cam->m_mProjection.m[i][j], want.m[i][j], 1e-4f)
                    << "fov " << c.fov << " area " << c.areaHeight;
                EXPECT_NEAR(m_cam->m_mFixedProjection.m[i][j], fixed.m[i][j], 1e-4f);
            }
        }
    }
}

TEST_F(CameraTest, UpdateHandsTheViewToTheWindowAndTheScreenView)
{
    m_cam->SetTarget(4.0f, 5.0f, 0.0f);
    m_cam->Update(0, 1);
    EXPECT_NEAR(m_g->m_Window.m_lookAt.x, 4.0f, kEps);
    EXPECT_NEAR(m_g->m_Window.m_eye.z, 10.0f, kEps);
    const stScreenView view = GameScreenView();
    // Row 3 holds the translation of the view, so this would show a view passed on from an older
    // position.
    EXPECT_FLOAT_EQ(view.view.m[3][0], m_cam->m_mView.m[3][0]);
    EXPECT_FLOAT_EQ(view.projection.m[0][0], m_cam->m_mProjection.m[0][0]);
    // The look-at projects to the centre of the screen.
    const CVector p = TransformPoint(CVector(4.0f, 5.0f, 0.0f, 1.0f), m_cam->m_mViewProj);
    EXPECT_NEAR(p.x / p.w, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y / p.w, 0.0f, 1e-4f);
}

TEST_F(CameraTest, FollowedCharacterDrawsTheLookAtAlong)
{
    ChrWork* leader = AddCharacters(1);
    leader->m_afPos[0] = 10.0f;
    m_param->m_fTargetHeight = 0.5f;
    m_cam->SetFollowChr(0);
    // Both shares below belong to this step length, so it is set here explicitly.
    m_g->m_Clock.m_fStep = 33.0f;
    m_cam->Update(0, 1);
    // 29% of the gap in a 33 ms step; the height closes by an eighth.
    EXPECT_NEAR(m_param->m_afTarget[0], 10.0f * 0.28875f, kEps);
    // The height aims at 0.5 above the leader's z of 0 and closes more slowly than x, here to
    // 0.0625.
    EXPECT_NEAR(m_param->m_afTarget[2], 0.5f * 0.125f, kEps);
    m_cam->ClearFollowChr();
    EXPECT_EQ(m_g->m_SaveData.TestMode(CSSaveData::kModeFollowChr), 0u);
}

} // namespace
