/*
 * Checks how the camera picks a node from the mesh under a point, changes between node presets,
 * keeps its look-at inside a region and manages its list of look targets. TestCameraMesh turns a
 * position into a requested node; Update or SetCameraNode then acts on that request, either
 * blending over the preset's time or applying it at once. The order matters: without a mesh test
 * or a request set by hand, a node change does nothing. The box region used here ends at x 5, and
 * most expected positions follow from that border.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/main/cglobal.h"
#include "support/camera_fixture.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kEps = 1e-3f;

class CameraNodes : public CameraTest {
protected:
    // The debug switch is a global that outlives the fixture, so it is put back here even when a
    // test fails half way.
    void TearDown() override
    {
        g_bDebugText = 0;
        CameraTest::TearDown();
    }
    // The camera keeps a pointer to the region and sees later changes to its number. As a fixture
    // member it outlives the camera's use of it in each test.
    BoxCameraRegion m_region;
};

TEST_F(CameraNodes, TheNodeCountIsClampedToTheTable)
{
    testing::internal::CaptureStderr();
    // 255 is far beyond the eight presets behind the pointer; taking it as given would let later
    // lookups read past the table.
    m_cam->SetNodeTable(m_presets, 255);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_cam->m_nNodeCount, kCameraNodePresets);
    EXPECT_NE(log.find("255 camera nodes for a table of 8"), std::string::npos) << log;
}

TEST_F(CameraNodes, WithoutCameraMeshesEveryPointIsInsideAndSelectsNodeZero)
{
    EXPECT_EQ(m_cam->TestCameraMesh(100.0f, -50.0f, 0.0f), 1);
    EXPECT_EQ(m_cam->m_nRequestedNode, CCamera::kNoNode) << "no presets, no node";
    UsePresets(3);
    EXPECT_EQ(m_cam->TestCameraMesh(100.0f, -50.0f, 0.0f), 1);
    EXPECT_EQ(m_cam->m_nRequestedNode, 0);
}

TEST_F(CameraNodes, TheMeshUnderAPointSelectsItsNode)
{
    UsePresets(8);
    m_cam->SetRegion(&m_region);
    // The cases share the camera's request and depend on their order. Number 8 has no node among
    // 0-7, so the 3 from before stays; x 6 is outside, so its number 5 is not taken either; 7 is
    // the last valid node.
    const struct {
        float x;
        int32_t number;
        int inside;
        uint8_t node;
    } cases[] = {{0.0f, 3, 1, 3}, {0.0f, 8, 1, 3}, {6.0f, 5, 0, 3}, {4.9f, 7, 1, 7}};
    for (const auto& c : cases) {
        m_region.m_number = c.number;
        EXPECT_EQ(m_cam->TestCameraMesh(c.x, 0.0f, 0.0f), c.inside) << c.x << " " << c.number;
        EXPECT_EQ(m_cam->m_nRequestedNode, c.node) << c.x << " " << c.number;
    }
}

TEST_F(CameraNodes, ControlKeyLetsThePointOutOnlyWithTheDeveloperSwitches)
{
    m_cam->SetRegion(&m_region);
    // The main window is shared by the whole program, so its handle is saved and restored. The
    // checks in between are EXPECTs, which do not leave the test before the restore.
    HostWindow* const kept = CWindow::MainWindow().m_hWnd;
    CWindow::MainWindow().m_hWnd = m_host;
    m_host->m_controlHeld = true;
    g_bDebugText = 0;
    EXPECT_EQ(m_cam->TestCameraMesh(9.0f, 0.0f, 0.0f), 0);
    g_bDebugText = 1;
    EXPECT_EQ(m_cam->TestCameraMesh(9.0f, 0.0f, 0.0f), 1);
    CWindow::MainWindow().m_hWnd = kept;
}

TEST_F(CameraNodes, NodeChangeBlendsOverThePresetTime)
{
    UsePresets(2);
    m_presets[1].m_afAngle[2] = 135.0f;
    m_cam->SetCameraNode(1, 0xFFFF);
    EXPECT_EQ(m_cam->m_nNode, 0) << "no node is requested before a mesh test";
    // With no region set this requests node 0, which gives the camera a settled starting view for
    // the blend to leave from.
    m_cam->TestCameraMesh(0.0f, 0.0f, 0.0f);
    m_cam->Update(0, 1);
    const CVector eye0 = m_cam->GetEye();

    m_cam->m_nRequestedNode = 1;
    m_cam->Update(0, 1);
    EXPECT_EQ(m_cam->m_nNode, 1);
    // The 500 ms come from the preset, and the time left at 0 later marks the end of the blend.
    EXPECT_EQ(m_cam->m_dwBlendTime, 500u);
    EXPECT_NEAR(m_cam->GetEye().x, eye0.x, kEps) << "the blend starts where the camera was";
    m_g->m_Clock.m_dwTime += 250;
    m_cam->Update(0, 1);
    // Half way along the cosine ease the eye is between yaw 45 and yaw 135.
    EXPECT_NEAR(m_cam->GetEye().x, eye0.x, kEps);
    // The eye travels in a straight line between the two positions, so x stays the same while y
    // passes through 0. Swinging round the look-at through yaw 90 would push x out by a factor of
    // about 1.41.
    EXPECT_NEAR(m_cam->GetEye().y, 0.0f, kEps);
    m_g->m_Clock.m_dwTime += 250;
    m_cam->Update(0, 1);
    EXPECT_EQ(m_cam->m_dwBlendTime, 0u);
    EXPECT_NEAR(m_cam->GetEye().y, -eye0.y, kEps);
    // Wrapped before the comparison, so a yaw that is a full turn away from 135 counts as the same
    // direction.
    EXPECT_NEAR(CYr6Calc::WrapDeg(m_param->m_fYaw), 135.0f, kEps);
}

TEST_F(CameraNodes, NodeChangeWithoutTimeAppliesAtTheNextUpdate)
{
    UsePresets(2);
    m_presets[1].m_afAngle[2] = 135.0f;
    m_presets[1].m_afBase[0] = 5.0f; // a fixed eye at (5, 6, 7)
    m_presets[1].m_afBase[1] = 6.0f;
    m_presets[1].m_afBase[2] = 7.0f;
    m_presets[1].m_wFlags = CameraNodePreset::kFixedEye;
    // Needed first: SetCameraNode has no effect until a mesh test has requested some node.
    m_cam->TestCameraMesh(0.0f, 0.0f, 0.0f);
    m_cam->SetCameraNode(1, 0);
    EXPECT_EQ(m_cam->m_dwBlendTime, 0u);
    m_cam->Update(0, 1);
    EXPECT_FLOAT_EQ(m_cam->GetEye().x, 5.0f);
    EXPECT_FLOAT_EQ(m_cam->GetEye().z, 7.0f);
    EXPECT_NE(m_param->m_wFlags & CCamera::kFlagFixedEye, 0);
}

TEST_F(CameraNodes, AFollowedLookAtSlidesAlongTheBorder)
{
    m_cam->SetRegion(&m_region);
    ChrWork* leader = AddCharacters(1);
    m_cam->SetFollowChr(0);
    leader->m_afPos[0] = 20.0f;
    leader->m_afPos[1] = 4.0f;
    // The look-at closes part of the gap on each update, so it takes many to settle. The limit is
    // checked on every one, since a brief step over the border would be hidden by the end result.
    for (int i = 0; i < 100; ++i) {
        m_cam->Update(0, 1);
        EXPECT_LE(m_param->m_afTarget[0], 5.0f + kEps) << "step " << i;
    }
    EXPECT_NEAR(m_param->m_afTarget[0], 5.0f, 0.01f);
    EXPECT_NEAR(m_param->m_afTarget[1], 4.0f, 0.01f) << "slid along the border";

    // With the free-follow bit the look-at leaves the region.
    m_g->m_SaveData.SetMode2(CCamera::kMode2NoRegion);
    // The leader has not moved from x 20; only the mode bit differs, so the border alone was
    // holding the look-at at 5.
    for (int i = 0; i < 100; ++i) {
        m_cam->Update(0, 1);
    }
    EXPECT_NEAR(m_param->m_afTarget[0], 20.0f, 0.01f);
}

TEST_F(CameraNodes, FixTargetPutsAnOutsideLookAtOnTheRegion)
{
    m_cam->SetRegion(&m_region);
    m_cam->SetTarget(7.0f, 0.0f, 0.0f);
    m_cam->FixTargetOnCameraMesh();
    // Rings 0 and 1 miss; on ring 2 only the direction 180 reaches x 5.
    EXPECT_NEAR(m_param->m_afTarget[0], 5.0f, kEps);
    // Direction 180 runs straight back along x, from 7 to 5, and so leaves y at 0.
    EXPECT_NEAR(m_param->m_afTarget[1], 0.0f, kEps);

    // With a leader inside, the look-at then settles on it.
    ChrWork* leader = AddCharacters(1);
    leader->m_afPos[0] = -3.0f;
    leader->m_afPos[1] = 2.0f;
    // The look-at is put outside again because the first call has already moved it onto the
    // border.
    m_cam->SetTarget(7.0f, 0.0f, 0.0f);
    m_cam->FixTargetOnCameraMesh();
    // A single call has to bring the look-at all the way to the leader; no Update runs in between.
    EXPECT_NEAR(m_param->m_afTarget[0], -3.0f, 0.01f);
    EXPECT_NEAR(m_param->m_afTarget[1], 2.0f, 0.01f);
}

TEST_F(CameraNodes, ApplyNodeSettingTakesThePresetAndTheLeader)
{
    UsePresets(2);
    m_cam->SetRegion(&m_region);
    m_region.m_number = 1;
    m_presets[1].m_fDistance = 33.0f;
    m_presets[1].m_afTarget[3] = 0.5f;
    ChrWork* leader = AddCharacters(1);
    leader->m_afPos[0] = 1.0f;
    leader->m_afPos[2] = 2.0f;
    m_cam->ApplyNodeSetting();
    EXPECT_EQ(m_cam->m_nNode, 1);
    EXPECT_FLOAT_EQ(m_param->m_fDistance, 33.0f);
    EXPECT_FLOAT_EQ(m_param->m_afTarget[0], 1.0f);
    // The height is the leader's z plus the fourth value of the preset's target, 2.0 + 0.5.
    EXPECT_FLOAT_EQ(m_param->m_afTarget[2], 2.5f);
    // The preset is in force straight after the call, with no blend left to run and no Update
    // needed.
    EXPECT_EQ(m_cam->m_dwBlendTime, 0u);
}

TEST_F(CameraNodes, LookTargetsKeepOnePerKeyAndCloseUpOnRemoval)
{
    m_cam->LookingTgt_Add(1, "", 0.0f);
    m_cam->LookingTgt_Add(2, "Head", 1.0f);
    m_cam->LookingTgt_Add(2, "Tail", 1.0f); // the key is taken
    // A name of 40 characters is refused and one of 39 is accepted, so three records remain from
    // five calls.
    m_cam->LookingTgt_Add(3, std::string(40, 'n').c_str(), 1.0f);
    m_cam->LookingTgt_Add(4, std::string(39, 'n').c_str(), 1.0f);
    ASSERT_EQ(m_cam->m_nLookTargets, 3);
    EXPECT_STREQ(m_cam->m_aLookTarget[1].m_szName, "Head");
    EXPECT_EQ(m_cam->m_aLookTarget[2].m_wKey, 4);
    // 255 is treated as an ordinary key that no record has; it does not mean all records.
    m_cam->LookingTgt_Remove(255);
    EXPECT_EQ(m_cam->m_nLookTargets, 3);
    // Removing the first record moves the others down by one and keeps their order, so an index
    // held across a removal may name another target.
    m_cam->LookingTgt_Remove(1);
    ASSERT_EQ(m_cam->m_nLookTargets, 2);
    EXPECT_EQ(m_cam->m_aLookTarget[0].m_wKey, 2);
    EXPECT_EQ(m_cam->m_aLookTarget[1].m_wKey, 4);
    EXPECT_EQ(m_cam->m_aLookTarget[2].m_wKey, 0) << "the freed record is cleared";
    // Twenty more keys are offered to a list that already holds two. Once it is full, further ones
    // are dropped and the count stays at the limit.
    for (uint16_t key = 10; key < 30; ++key) {
        m_cam->LookingTgt_Add(key, "", 0.0f);
    }
    EXPECT_EQ(m_cam->m_nLookTargets, CCamera::kLookTargets);
    // Sets the follow bit in the save data, so that the last check can show that clearing the list
    // ends the following too.
    m_cam->SetFollowChr(3);
    m_cam->LookingTgt_Clear();
    EXPECT_EQ(m_cam->m_nLookTargets, 0);
    EXPECT_EQ(m_cam->m_aLookTarget[5].m_wKey, 0);
    EXPECT_EQ(m_g->m_SaveData.TestMode(CSSaveData::kModeFollowChr), 0u);
}

} // namespace
