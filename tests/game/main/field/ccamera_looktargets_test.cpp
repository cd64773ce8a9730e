#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "graphics/cmodelnode.h"
#include "support/camera_fixture.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kEps = 1e-3f;

// The camera over a battle object whose first bodies the tests place; the
// camera looks at the origin from the default orbit at distance 20.
class CameraLookTargets : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_battle = std::make_unique<CBattle>();
        m_battle->m_pGlobal = m_g;
        for (int i = 0; i < kBodies; ++i) {
            m_battle->m_aChrWork[i].m_pBody = &m_body[i];
        }
        m_g->m_pBattle = m_battle.get();
        m_cam->Update(0, 1);
    }
    void TearDown() override
    {
        m_g->m_pBattle = nullptr;
        if (m_model != nullptr) {
            m_model->Release(0);
            DeleteModelNode(m_model);
        }
        CameraTest::TearDown();
    }

    // A box of half-size `half` around body `i` at `pos` (body order: x, up, y).
    void PlaceBody(int i, const CVector& pos, float half)
    {
        m_body[i].m_vPos = pos;
        m_body[i].m_avScreenBox[0] = CVector(-half, half, 0.0f, 0.0f);
        m_body[i].m_avScreenBox[1] = CVector(half, -half, 0.0f, 0.0f);
    }

    // Body 0 gets a model: a root and a shown frame "Head" 1, 2, 3 off it; the
    // body's matrix moves both by 10 along x.
    void GiveModel()
    {
        m_model = NewModelNode("root");
        ASSERT_NE(m_model, nullptr);
        CModelNode* head = m_model->AddChild("Head", -1);
        ASSERT_NE(head, nullptr);
        head->m_matrix = MakeTranslateMatrix(1.0f, 2.0f, 3.0f);
        head->m_world = MakeIdentityMatrix(); // drawn: the model has been updated
        m_body[0].m_pModelRoot = m_model;
        m_body[0].m_mWorld = MakeTranslateMatrix(10.0f, 0.0f, 0.0f);
    }

    static constexpr int kBodies = 3;
    std::unique_ptr<CBattle> m_battle;
    BtChrObj m_body[kBodies] = {};
    CModelNode* m_model = nullptr;
};

TEST_F(CameraLookTargets, TheBattlesOnScreenTestTakesBothCornersOfTheBox)
{
    const struct {
        const char* what;
        CVector pos; // body order
        float half;
        int onScreen;
    } cases[] = {
        {"a small box at the look-at", CVector(0.0f, 0.0f, 0.0f, 0.0f), 0.5f, 1},
        {"a box wider than the view", CVector(0.0f, 0.0f, 0.0f, 0.0f), 6.0f, 0},
        {"a box far to the right", CVector(30.0f, 0.0f, -30.0f, 0.0f), 0.5f, 0},
        {"a box high above the look-at", CVector(0.0f, 9.0f, 0.0f, 0.0f), 0.5f, 0},
    };
    for (const auto& c : cases) {
        PlaceBody(0, c.pos, c.half);
        EXPECT_EQ(m_battle->SetCameraTarget(&m_body[0]), c.onScreen) << c.what;
        // The focus point is the body's position in scene order.
        EXPECT_FLOAT_EQ(m_cam->m_vFocus.y, c.pos.z) << c.what;
        EXPECT_FLOAT_EQ(m_cam->m_vFocus.z, c.pos.y) << c.what;
    }
    // The strip left of x 32 counts as off screen: a corner just inside it.
    CVector left;
    const float screen[4] = {0.0f, 0.0f, 480.0f, 272.0f};
    PlaceBody(0, CVector(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    for (float x = 0.0f; x > -20.0f; x -= 0.05f) {
        m_body[0].m_vPos.x = x;
        CYr6Calc::WorldToScreen(left, CVector(x, 0.0f, 0.0f, 0.0f), screen, &m_cam->m_mProjection,
                                &m_cam->m_mView, nullptr, 0);
        if (left.x < 32.0f) {
            break;
        }
    }
    ASSERT_GT(left.x, 0.0f);
    EXPECT_EQ(m_battle->SetCameraTarget(&m_body[0]), 0) << "screen x " << left.x;
}

TEST_F(CameraLookTargets, FitFindsTheFirstDistanceThatShowsEveryTarget)
{
    m_g->m_pBattle = nullptr;
    EXPECT_FLOAT_EQ(m_cam->FitDistanceToTargets(1.0f, 3.0f), 2.0f) << "no battle";
    EXPECT_FLOAT_EQ(m_cam->FitDistanceToTargets(10.0f, 31.0f), 20.5f) << "no battle";
    m_g->m_pBattle = m_battle.get();

    // Two actors 6 apart on either side of the look-at.
    PlaceBody(0, CVector(-6.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    PlaceBody(1, CVector(6.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    m_cam->LookingTgt_Add(0, "", 0.0f);
    m_cam->LookingTgt_Add(1, "", 0.0f);
    const float fit = m_cam->FitDistanceToTargets(10.0f, 200.0f);
    EXPECT_FLOAT_EQ(m_param->m_fDistance, 20.0f) << "the distance is restored";
    EXPECT_GT(fit, 10.0f);
    EXPECT_LT(fit, 200.0f);
    auto bothShown = [&](float distance) {
        m_cam->SetDistance(distance);
        m_cam->Update(0, 1);
        return m_battle->SetCameraTarget(&m_body[0]) != 0 &&
               m_battle->SetCameraTarget(&m_body[1]) != 0;
    };
    EXPECT_TRUE(bothShown(fit));
    EXPECT_FALSE(bothShown(fit - 2.0f)) << "the first fitting step of 2";

    // A target that never fits ends the search at max or beyond.
    PlaceBody(1, CVector(6.0f, 500.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_GE(m_cam->FitDistanceToTargets(10.0f, 41.0f), 41.0f);
    EXPECT_FLOAT_EQ(m_cam->FitDistanceToTargets(10.0f, 10.0f), 10.0f) << "an empty range";
}

TEST_F(CameraLookTargets, BoxCentreAndLookPoint)
{
    CVector out(9.0f, 9.0f, 9.0f, 9.0f);
    m_cam->CalcLookBoxCentre(&out);
    EXPECT_FLOAT_EQ(out.x + out.y + out.z + out.w, 0.0f) << "no targets: the origin";
    m_cam->CalcLookPoint(&out);
    EXPECT_FLOAT_EQ(out.x + out.y + out.z + out.w, 0.0f) << "no targets: the origin";

    // Actors at (2, 4, 5) and (6, 0, 5) in scene order span x 1-7, y -1-5, z 4-6.
    PlaceBody(0, CVector(2.0f, 5.0f, 4.0f, 0.0f), 0.5f);
    PlaceBody(1, CVector(5.0f, 5.0f, 0.0f, 0.0f), 0.5f);
    m_body[1].m_vPosOffset = CVector(1.0f, 0.0f, 0.0f, 0.0f);
    m_cam->LookingTgt_Add(0, "", 0.0f);
    m_cam->LookingTgt_Add(1, "", 0.0f);
    m_cam->CalcLookBoxCentre(&out);
    EXPECT_NEAR(out.x, 4.0f, kEps);
    EXPECT_NEAR(out.y, 2.0f, kEps);
    EXPECT_NEAR(out.z, 3.5f, kEps) << "1.5 below the box centre";

    // One actor whose screen rectangle centres on the projection of a
    // point at its height: the look point is that point.
    m_cam->LookingTgt_Remove(1);
    const CVector q(1.0f, 2.0f, 0.5f, 0.0f);
    PlaceBody(0, CVector(7.0f, q.z, 7.0f, 0.0f), 0.5f);
    CVector s;
    // Screen rectangles are in virtual screen units, whatever the window.
    m_g->m_Window.m_width = 2 * CWindow::kVirtualWidth;
    m_g->m_Window.m_height = 2 * CWindow::kVirtualHeight;
    const float screen[4] = {0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
                             static_cast<float>(CWindow::kVirtualHeight)};
    CYr6Calc::WorldToScreen(s, q, screen, &m_cam->m_mProjection, &m_cam->m_mView, nullptr, 0);
    const auto sx = static_cast<int32_t>(std::lround(s.x));
    const auto sy = static_cast<int32_t>(std::lround(s.y));
    // x0 - 16 to x1 centres on sx; the centre is taken 16 lower.
    m_body[0].m_anScreenRect[0] = sx + 8;
    m_body[0].m_anScreenRect[1] = sy - 16;
    m_body[0].m_anScreenRect[2] = sx + 8;
    m_body[0].m_anScreenRect[3] = sy - 16;
    m_cam->CalcLookPoint(&out);
    EXPECT_NEAR(out.x, q.x, 0.1f);
    EXPECT_NEAR(out.y, q.y, 0.1f);
    EXPECT_FLOAT_EQ(out.z, q.z);
}

TEST_F(CameraLookTargets, FrameTargetsTakeTheirFramesWorldMatrix)
{
    GiveModel();
    PlaceBody(0, CVector(0.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    m_cam->LookingTgt_Add(0, "Head", 0.5f);
    ASSERT_NE(m_cam->m_aLookTarget[0].m_pNode, nullptr);
    m_cam->LookingTgt_Update(1);
    const CVector at = m_cam->m_aLookTarget[0].m_mWorld.GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 11.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    CVector centre;
    m_cam->CalcLookBoxCentre(&centre);
    EXPECT_FLOAT_EQ(centre.x, 11.0f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
    EXPECT_FLOAT_EQ(centre.z, 1.5f);

    // A hidden frame keeps its last matrix.
    m_cam->m_aLookTarget[0].m_pNode->m_world.m[3][0] = 10000.0f;
    m_body[0].m_mWorld = MakeIdentityMatrix();
    m_cam->LookingTgt_Update(1);
    EXPECT_FLOAT_EQ(m_cam->m_aLookTarget[0].m_mWorld.GetTranslation().x, 11.0f);
    // Without a battle nothing is refreshed.
    m_cam->m_aLookTarget[0].m_pNode->m_world.m[3][0] = 0.0f;
    m_g->m_pBattle = nullptr;
    m_cam->LookingTgt_Update(1);
    EXPECT_FLOAT_EQ(m_cam->m_aLookTarget[0].m_mWorld.GetTranslation().x, 11.0f);
}

TEST_F(CameraLookTargets, LookFrameMoveChasesTheFrame)
{
    GiveModel();
    m_g->m_SaveData.SetMode(CCamera::kModeEvent);
    const struct {
        const char* name;
        uint32_t time;
        float x; // look-at x after one 33 ms step from 0
        bool found;
    } cases[] = {
        {"Head", 0, 11.0f, true},
        {"FrameHead", 330, 1.1f, true},
        {"Tail", 0, 0.0f, false},
    };
    for (const auto& c : cases) {
        m_cam->SetTarget(0.0f, 0.0f, 0.0f);
        m_cam->MoveLookFrameInit(0, c.name, c.time, 3);
        EXPECT_EQ(m_cam->m_aChannel[3].m_wKind, CCamera::kMoveLookFrame) << c.name;
        EXPECT_EQ(m_cam->m_pLookFrame != nullptr, c.found) << c.name;
        EXPECT_EQ(m_cam->m_wLookFrameActor, c.found ? 0 : CCamera::kNoActor) << c.name;
        Step(33);
        EXPECT_NEAR(m_param->m_afTarget[0], c.x, kEps) << c.name;
        EXPECT_EQ(m_cam->IsMoveDone(3), 0) << "the chase holds a waiter";
    }
    // A start without a battle drops the earlier battle's frame.
    m_cam->MoveLookFrameInit(0, "Head", 0, 3);
    m_g->m_pBattle = nullptr;
    m_cam->MoveLookFrameInit(0, "Head", 0, 3);
    EXPECT_EQ(m_cam->m_pLookFrame, nullptr);
    EXPECT_EQ(m_cam->m_aChannel[3].m_wKind, CCamera::kMoveLookFrame);
}

TEST_F(CameraLookTargets, TheFitHoldsItsLastDistanceWithinTwo)
{
    // One actor at the look-at whose screen rectangle is the screen's
    // centre: the look point stays at the origin and the actor fits from
    // the first distance tried, 10.
    PlaceBody(0, CVector(0.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    m_body[0].m_anScreenRect[0] = 248;
    m_body[0].m_anScreenRect[1] = 120;
    m_body[0].m_anScreenRect[2] = 248;
    m_body[0].m_anScreenRect[3] = 120;
    m_cam->LookingTgt_Add(0, "", 0.0f);
    const struct {
        float last;
        float distance; // after the step
        float lastAfter;
    } cases[] = {{11.5f, 11.5f, 11.5f}, {8.0f, 8.0f, 8.0f}, {12.5f, 10.0f, 10.0f},
                 {0.0f, 10.0f, 10.0f}};
    for (const auto& c : cases) {
        m_cam->m_fLastFit = c.last;
        m_cam->StartLookTargetsFit(0, 10.0f, 40.0f, 2);
        EXPECT_EQ(m_cam->m_aChannel[2].m_wKind, CCamera::kLookTargetsFit);
        EXPECT_FLOAT_EQ(m_param->m_fDistance, c.distance) << "last " << c.last;
        EXPECT_FLOAT_EQ(m_cam->m_fLastFit, c.lastAfter) << "last " << c.last;
        EXPECT_NEAR(m_param->m_afTarget[0], 0.0f, 0.05f);
        EXPECT_NEAR(m_param->m_afTarget[1], 0.0f, 0.05f);
    }
    EXPECT_EQ(m_cam->IsMoveDone(255), 1) << "the fit holds no waiter";

    // With a duration the distance closes a fifth of the step's share.
    m_cam->m_fLastFit = 0.0f;
    m_cam->SetDistance(20.0f);
    m_cam->StartLookTargetsFit(1000, 10.0f, 40.0f, 2);
    EXPECT_NEAR(m_param->m_fDistance, 20.0f - 10.0f * 0.033f * 0.2f, kEps);

    // Framing through the field's entry stops channels 0 and 2 and the follow.
    m_cam->SetFollowChr(0);
    m_cam->m_aChannel[0].m_wKind = CCamera::kMoveYaw;
    m_cam->LookingTgt_MoveTo(0, 10.0f, 40.0f);
    EXPECT_EQ(m_cam->m_aChannel[0].m_wKind, 0);
    EXPECT_EQ(m_cam->m_aChannel[2].m_wKind, CCamera::kLookTargetsFit);
    EXPECT_EQ(m_g->m_SaveData.TestMode(CSSaveData::kModeFollowChr), 0u);
    m_cam->LookingTgt_Clear();
    m_cam->LookingTgt_MoveTo(0, 10.0f, 40.0f);
    EXPECT_EQ(m_cam->m_aChannel[2].m_wKind, 0) << "no targets, no fit";
}

TEST_F(CameraLookTargets, FocusAndRollTransform)
{
    m_body[0].m_vPos = CVector(1.0f, 2.0f, 3.0f, 0.0f);
    m_body[0].m_vPosOffset = CVector(0.5f, 0.5f, 0.5f, 0.0f);
    m_cam->SetFocusFromActor(&m_body[0]);
    EXPECT_FLOAT_EQ(m_cam->m_vFocus.x, 1.5f);
    EXPECT_FLOAT_EQ(m_cam->m_vFocus.y, 2.5f);
    EXPECT_FLOAT_EQ(m_cam->m_vFocus.z, 3.5f);

    m_cam->SetRoll(90.0f);
    m_cam->SetDistance(2.0f);
    m_cam->SetTarget(5.0f, 5.0f, 5.0f);
    const struct {
        bool battle;
        float y;
    } cases[] = {{false, 3.0f}, {true, 7.0f}};
    for (const auto& c : cases) {
        if (c.battle) {
            m_g->m_SaveData.SetMode(CSSaveData::kModeInBattle);
            m_g->m_BattleState = BattleState::Running;
        }
        CVector out;
        m_cam->TransformByRoll(&out, CVector(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(out.x, 5.0f, kEps);
        EXPECT_NEAR(out.y, c.y, kEps) << "battle " << c.battle;
        EXPECT_NEAR(out.z, 5.0f, kEps);
    }
}

TEST_F(CameraLookTargets, TheEncounterShakesTheCamera)
{
    SymbolEncountShake(*m_g);
    const CameraMoveChannel& ch = m_cam->m_aChannel[CCamera::kShakeChannel];
    EXPECT_EQ(ch.m_wKind, CCamera::kMoveShake);
    EXPECT_EQ(ch.m_dwTime, 100u);
    EXPECT_FLOAT_EQ(ch.m_afFrom[0], 0.3f);
    EXPECT_FLOAT_EQ(ch.m_afFrom[1], 0.3f);
    EXPECT_FLOAT_EQ(m_cam->m_fShakeCountdown, 0.3f);
    EXPECT_NE(m_param->m_wFlags & CCamera::kFlagShake, 0);
}

} // namespace
