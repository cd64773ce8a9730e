#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

// The battle HUD fixture with opaque bodies and a model for body 0.
class ChrBodies : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        m_battle->m_pCamera = &m_g->m_Camera;
        for (int n = 0; n < CBattle::kActors; ++n) {
            Body(n)->m_fFade = 255.0f;
            Body(n)->m_dwColor = 0xFFFFFFFFu;
        }
        m_model = NewModelNode("body_model");
        ASSERT_NE(m_model, nullptr);
        Body(0)->m_pModelRoot = m_model;
    }
    void TearDown() override
    {
        Body(0)->m_pModelRoot = nullptr;
        m_model->Release(0);
        DeleteModelNode(m_model);
        BattleHudTest::TearDown();
    }

    void Give(int n, uint32_t bit, int16_t value = 0)
    {
        int free = 0;
        while (Actor(n)->m_aCondition[free].m_dwMask != 0) {
            ++free;
        }
        Actor(n)->m_aCondition[free].m_dwMask = bit;
        Actor(n)->m_aCondition[free].m_nValue = value;
        Actor(n)->m_aCondition[free].m_dwTurns = 3;
        Actor(n)->Conditions() |= bit;
    }

    CModelNode* m_model = nullptr;
};

TEST_F(ChrBodies, TheMotionTimeStopsAtItsEndInEitherDirection)
{
    BtChrObj& body = *Body(0);
    struct Case {
        float start;
        float speed; // frames a second
        uint32_t end;
        float dt; // ms
        float time;
        bool done;
    };
    const Case cases[] = {
        {0.0f, 15.0f, 10, 200.0f, 3.0f, false}, // 200 ms at 15 frames a second
        {9.0f, 15.0f, 10, 200.0f, 10.0f, true}, // clamped at the end
        {5.0f, -15.0f, 2, 100.0f, 3.5f, false}, // backwards
        {3.0f, -15.0f, 2, 100.0f, 2.0f, true},  // clamped backwards
    };
    for (const Case& c : cases) {
        body.m_fFrame = c.start;
        body.m_fPlaySpeed = c.speed;
        body.m_dwEndFrame = c.end;
        body.m_wFlags = 0;
        m_battle->UpdateChrBody(0, c.dt, 0, 2);
        EXPECT_FLOAT_EQ(body.m_fFrame, c.time) << c.start << " " << c.speed;
        EXPECT_EQ((body.m_wFlags & 0x20) != 0, c.done) << c.start << " " << c.speed;
    }
    // A finished motion near its end snaps there and stays.
    body.m_fFrame = 9.95f;
    body.m_dwEndFrame = 10;
    body.m_fPlaySpeed = 15.0f;
    body.m_wFlags = 0x20;
    m_battle->UpdateChrBody(0, 200.0f, 0, 2);
    EXPECT_FLOAT_EQ(body.m_fFrame, 10.0f);
}

TEST_F(ChrBodies, ADrawableModelTakesItsPlacementAndCountsItsCrossFade)
{
    BtChrObj& body = *Body(0);
    body.m_vPos = CVector(3.0f, 0.5f, 7.0f, 0.0f);
    body.m_vOffset = CVector(0.25f, 0.0f, -1.0f, 0.0f);
    body.m_fYaw = 90.0f;
    body.m_nBlendLength = 2;
    body.m_nBlendPos = 0;
    m_battle->UpdateChrBody(0, 16.0f, 0, 1);
    const CVector t = body.m_mWorld.GetTranslation();
    EXPECT_FLOAT_EQ(t.x, 3.25f);
    EXPECT_FLOAT_EQ(t.y, 6.0f); // depth second in the matrix
    EXPECT_FLOAT_EQ(t.z, 0.5f);
    // Turned by its yaw about the height axis (the third in the matrix):
    // it stands upright and its x axis lies level, a quarter turn round.
    const CMatrix& m = body.m_mWorld;
    EXPECT_NEAR(m.m[2][2], 1.0f, 1e-5f) << "upright";
    EXPECT_NEAR(m.m[0][2], 0.0f, 1e-5f);
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(m.m[0][1]), 1.0f, 1e-5f);
    EXPECT_EQ(body.m_nBlendPos, 1);
    EXPECT_EQ(body.m_nBlendLength, 2);
    m_battle->UpdateChrBody(0, 16.0f, 0, 1);
    EXPECT_EQ(body.m_nBlendLength, 0); // the cross-fade is over
    // A hidden body keeps its matrix.
    body.m_wFlags = 0x8;
    body.m_vPos.x = 9.0f;
    m_battle->UpdateChrBody(0, 16.0f, 0, 1);
    EXPECT_FLOAT_EQ(body.m_mWorld.GetTranslation().x, 3.25f);
}

TEST_F(ChrBodies, TargetChoiceDimsTheOthersAndMarksTheTargets)
{
    m_battle->m_nStep = 14;
    m_battle->m_nCurrentActor = 0;
    m_battle->m_anTarget[0] = kTgtNone;
    BtChrWork& current = *Actor(0);
    current.m_wActKind = 0;
    const uint16_t targets[] = {8, 9, 10, 1, 255};
    for (int i = 0; i < 5; ++i) {
        current.m_awTarget[i] = targets[i];
    }
    current.m_nTargetCount = 5;
    Actor(9)->m_dwDataId = 0x30073400;
    Actor(10)->m_dwDataId = 0x30073000;
    m_battle->UpdateChrColours();
    EXPECT_EQ(Body(0)->m_dwColor, 0xFFFFFFFFu); // the current actor keeps its colours
    EXPECT_EQ(Body(2)->m_dwColor, 0xFF4C4C4Cu); // 0.7 toward black
    EXPECT_EQ(Body(2)->m_dwAddColor, 0u);
    EXPECT_EQ(Body(8)->m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(Body(8)->m_dwAddColor, 0xFFFF0000u);
    EXPECT_EQ(Body(9)->m_dwAddColor, 0xFF400000u);
    EXPECT_EQ(Body(9)->m_dwColor, 0xFFFF003Fu); // red | red / 4, green 0, blue red / 4
    EXPECT_EQ(Body(10)->m_dwAddColor, 0xFF800000u);
    EXPECT_EQ(Body(1)->m_dwAddColor, 0xFF0000FFu);
    EXPECT_EQ(Body(11)->m_dwColor, 0xFF4C4C4Cu); // after the 255 entry
}

TEST_F(ChrBodies, ConditionsTintAndStealthFades)
{
    Give(0, kCondBurn);
    Give(0, kCondPoison); // BURN comes first
    Give(1, kCondStealth);
    Give(8, kCondStealth);
    Give(9, kCondPoison);
    Give(9, kCondKO); // knocked out: no tint
    m_battle->UpdateChrColours();
    EXPECT_EQ(Body(0)->m_dwColor, 0xFFFFE0A0u);
    EXPECT_EQ(Body(1)->m_dwColor, 0x88FFFFFFu);
    EXPECT_EQ(Body(8)->m_dwColor, 0x00FFFFFFu);
    EXPECT_EQ(Body(9)->m_dwColor, 0xFFFFFFFFu);
    // A half-faded body: its alpha comes from the fade.
    Body(2)->m_fFade = 136.0f;
    Body(2)->m_dwColor = 0xFFFFFFFFu;
    Give(2, kCondStealth);
    m_battle->UpdateChrColours();
    EXPECT_EQ(Body(2)->m_dwColor >> 24, 136u & 0x88u);
}

TEST_F(ChrBodies, BodyFadesRunOnTheFrameTime)
{
    BtChrWork& actor = *Actor(3);
    m_battle->FadeOutBody(&actor, 1000);
    EXPECT_FALSE(m_battle->IsBodyFadeDone(&actor));
    m_battle->m_fFrameTime = 600.0f;
    m_battle->UpdateChrColours();
    EXPECT_NEAR(Body(3)->m_fFade, 255.0f - 0.6f * 255.0f, 1.0f);
    m_battle->UpdateChrColours();
    EXPECT_EQ(Body(3)->m_fFade, 0.0f);
    EXPECT_TRUE(m_battle->IsBodyFadeDone(&actor));
    Body(3)->m_dwColor = 0xFFFFFFFFu;
    m_battle->UpdateChrColours();
    EXPECT_EQ(Body(3)->m_dwColor >> 24, 0u); // stays out once done
    m_battle->FadeInBody(&actor, 0);
    EXPECT_EQ(Body(3)->m_fFade, 255.0f);
}

} // namespace
