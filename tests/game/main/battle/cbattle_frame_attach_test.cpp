/*
 * Puts a battle body on a named frame of a model and checks that it rides along. AttachChrToFrame
 * makes the link, IsFollowingFrame reports it, and FollowChrFrame copies the frame's place and
 * heading into the body. The source number is either a body index or CBattle::kFrameSourceWorks
 * plus a model work index. The tests then break the link in different ways and follow again, to
 * show that the body stays where it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/xfilework.h"
#include "graphics/cmodelnode.h"
#include "system/cmatrix.h"

namespace {

// Body 0 carries a model with a frame "deck" at (2, 3, 1) turned 0.5 rad
// about the vertical, its body matrix at (5, 6, 0); body 1 rides on it.
class FrameAttach : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_model = MakeModel();
        ASSERT_NE(m_model, nullptr);
        Body(0)->m_pModelRoot = m_model;
        Body(0)->m_mWorld = MakeTranslateMatrix(5.0f, 6.0f, 0.0f);
        Body(1)->m_vPos = CVector(1.0f, 0.0f, 1.0f, 0.0f);
    }
    void TearDown() override
    {
        // The root pointer is cleared before the model goes, so the base TearDown never meets a
        // freed model. m_model must name the model that body 0 holds at this point.
        if (Body(0)->m_pModelRoot != nullptr) {
            Body(0)->m_pModelRoot = nullptr;
            Free(m_model);
        }
        BattleHudTest::TearDown();
    }

    static CModelNode* MakeModel()
    {
        CModelNode* root = NewModelNode("machine");
        if (root == nullptr) {
            return nullptr;
        }
        CModelNode* deck = root->AddChild("deck", -1);
        if (deck == nullptr) {
            return nullptr;
        }
        // The rotation is assigned first because it replaces the whole matrix; a translation set
        // earlier would be lost.
        deck->m_matrix = MakeRotateZMatrix(0.5f);
        deck->m_matrix.SetTranslation(CVector(2.0f, 3.0f, 1.0f, 0.0f));
        return root;
    }
    static void Free(CModelNode* model)
    {
        model->Release(0);
        DeleteModelNode(model);
    }

    CModelNode* m_model = nullptr;
};

TEST_F(FrameAttach, TheRiderTakesTheFramesPositionAndHeading)
{
    // The frame was added as "deck". This test asks for it with "Frame" in front and the model
    // work test asks without, and both expect a link.
    m_battle->AttachChrToFrame(1, 0, "Framedeck");
    ASSERT_TRUE(m_battle->IsFollowingFrame(1));
    m_battle->FollowChrFrame(1);
    CMatrix world = MakeRotateZMatrix(0.5f);
    // The body matrix only shifts, so the frame lands at (2 + 5, 3 + 6, 1 + 0) = (7, 9, 1) and
    // keeps its turn of 0.5 rad.
    world.SetTranslation(CVector(7.0f, 9.0f, 1.0f, 0.0f));
    const BtChrObj& body = *Body(1);
    EXPECT_NEAR(body.m_vPos.x, 7.0f, 1e-5f);
    EXPECT_NEAR(body.m_vPos.y, 1.0f, 1e-5f); // height second in the body
    EXPECT_NEAR(body.m_vPos.z, 9.0f, 1e-5f);
    // The yaw is turned from radians into degrees (57.29578 is 180 / pi) and the body's heading
    // lies 90 degrees below it.
    EXPECT_NEAR(body.m_fFollowYaw, GetMatrixYaw(world) * 57.29578f - 90.0f, 1e-3f);

    // An empty name gets off where it stands.
    Body(0)->m_mWorld = MakeTranslateMatrix(0.0f, 0.0f, 0.0f);
    m_battle->AttachChrToFrame(1, 0, "");
    m_battle->FollowChrFrame(1);
    EXPECT_FALSE(m_battle->IsFollowingFrame(1));
    // The owner was moved to the origin before the detach, so a body still riding would now read x
    // = 2.
    EXPECT_NEAR(body.m_vPos.x, 7.0f, 1e-5f);
}

TEST_F(FrameAttach, AMissingFrameOrSourceLeavesTheBodyDetached)
{
    m_battle->AttachChrToFrame(1, 0, "mast");
    EXPECT_FALSE(m_battle->IsFollowingFrame(1));
    // A good link comes first, so that source 23 has to drop an existing link and not merely fail
    // to make one.
    m_battle->AttachChrToFrame(1, 0, "deck");
    m_battle->AttachChrToFrame(1, 23, "deck");
    EXPECT_FALSE(m_battle->IsFollowingFrame(1));
    m_battle->AttachChrToFrame(1, 99, "deck");
    EXPECT_FALSE(m_battle->IsFollowingFrame(1));
    m_battle->FollowChrFrame(1);
    EXPECT_FLOAT_EQ(Body(1)->m_vPos.x, 1.0f);
}

TEST_F(FrameAttach, ClearingOrChangingTheOwnerDetachesItsRiders)
{
    m_battle->AttachChrToFrame(1, 0, "deck");
    m_battle->AttachChrToFrame(2, 0, "deck");
    // A new model in the owner's place: the old frame is never read.
    CModelNode* other = MakeModel();
    ASSERT_NE(other, nullptr);
    Body(0)->m_pModelRoot = other;
    // Body 1 is still linked when the old model is freed, so FollowChrFrame has to notice the
    // changed root before it touches the frame. Body 2 is not followed here and keeps its link for
    // the next step.
    Free(m_model);
    m_battle->FollowChrFrame(1);
    EXPECT_FALSE(m_battle->IsFollowingFrame(1));
    // Clearing the owner detaches the rest.
    m_battle->InitChrObj(0);
    EXPECT_FALSE(m_battle->IsFollowingFrame(2));
    // The first model is already freed, so both pointers are set to the second one; TearDown then
    // frees exactly one model.
    m_model = other;
    Body(0)->m_pModelRoot = other;
}

TEST_F(FrameAttach, ReleasingTheModelWorkDetachesItsRiders)
{
    XFileWork& work = m_g->m_aXFileWork[1];
    work.Init();
    work.m_pModel = MakeModel();
    ASSERT_NE(work.m_pModel, nullptr);
    work.m_mWorld = MakeTranslateMatrix(1.0f, 1.0f, 0.0f);
    m_battle->AttachChrToFrame(3, CBattle::kFrameSourceWorks + 1, "deck");
    ASSERT_TRUE(m_battle->IsFollowingFrame(3));
    m_battle->FollowChrFrame(3);
    // The work stands at x = 1 and the frame at x = 2 inside the model, which makes 3.
    EXPECT_NEAR(Body(3)->m_vPos.x, 3.0f, 1e-5f);
    work.Release();
    m_g->m_EffectMngr.RunDeferredRelease(); // the model is freed
    EXPECT_FALSE(m_battle->IsFollowingFrame(3));
    m_battle->FollowChrFrame(3);
    EXPECT_NEAR(Body(3)->m_vPos.x, 3.0f, 1e-5f);
}

} // namespace
