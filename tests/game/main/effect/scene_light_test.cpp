/*
 * Checks how the effect manager recolours the scene light: at once, over time, and by darkening
 * the background. The fixture gives the map a known colour and starts the game clock at 5000 ms.
 * Tests then move on by setting the clock and running Calc, or by handing UpdateBgDarken a step.
 * The colour written is the map's until a battle runs, then the battle's own.
 */
#include <gtest/gtest.h>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/effect_fixture.h"

namespace {

// The scene light of the field map, moved and darkened by the effect
// manager on the game clock.
class SceneLightTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        m_g->m_Map.m_vColor = CVector(0.2f, 0.4f, 0.6f, 1.0f);
        m_g->m_Clock.m_dwTime = 5000;
        m_mngr->ResetDarken();
    }
    // The argument counts from the start, not from the last call, while the step given to Calc
    // stays 16, so a timed change can only reach its place by reading the clock.
    void At(uint32_t ms)
    {
        m_g->m_Clock.m_dwTime = 5000 + ms;
        m_mngr->Calc(16.0f, 1);
    }
    const CVector& Light() const { return m_g->m_Map.m_vColor; }
};

TEST_F(SceneLightTest, ADurationOfZeroSetsAtOnceAndClearsTheChangeCounter)
{
    m_g->m_Map.m_nColorFrames = 7;
    m_mngr->SetSceneLight(1.0f, 0.5f, 0.25f, 0.0f, 0);
    EXPECT_EQ(Light(), CVector(1.0f, 0.5f, 0.25f, 0.0f));
    EXPECT_EQ(m_g->m_Map.m_nColorFrames, 0);
    EXPECT_EQ(m_mngr->IsLightMoving(), 0);
    EXPECT_EQ(m_mngr->GetLightRecord().m_pColor, &m_g->m_Map.m_vColor) << "no battle runs";
}

TEST_F(SceneLightTest, ATimedChangeFollowsTheGameClockAndEndsOnItsTarget)
{
    m_mngr->SetSceneLight(1.0f, 0.0f, 0.2f, 0.0f, 1000);
    EXPECT_EQ(m_mngr->IsLightMoving(), 1);
    At(250);
    // 250 of 1000 ms is a quarter of the way: x goes from 0.2 to 0.4, y from 0.4 to 0.3, z from
    // 0.6 to 0.5.
    EXPECT_FLOAT_EQ(Light().x, 0.2f + 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(Light().y, 0.4f - 0.4f * 0.25f);
    EXPECT_FLOAT_EQ(Light().z, 0.6f - 0.4f * 0.25f);
    EXPECT_FLOAT_EQ(Light().w, 0.75f);
    EXPECT_EQ(m_mngr->IsLightMoving(), 1);
    At(1200);
    EXPECT_EQ(Light(), CVector(1.0f, 0.0f, 0.2f, 0.0f));
    EXPECT_EQ(m_mngr->IsLightMoving(), 0);
}

TEST_F(SceneLightTest, DarkeningFallsToItsLevelAndEndingWithZeroRestoresAtOnce)
{
    m_mngr->BeginBgDarken(1, 500);
    // The 500 is the time for a fall from 1 to 0, so each step of 100 takes off 0.2; the third
    // would give 0.4 and is held at 0.5.
    const float expected[] = {0.8f, 0.6f, 0.5f, 0.5f};
    for (float level : expected) {
        m_mngr->UpdateBgDarken(100.0f);
        EXPECT_FLOAT_EQ(m_mngr->m_fDarkLevel, level);
    }
    EXPECT_FLOAT_EQ(Light().x, 0.5f) << "white scaled by the level";
    EXPECT_EQ(Light().w, 1.0f);
    m_mngr->EndBgDarken(0);
    EXPECT_EQ(m_mngr->m_fDarkLevel, 1.0f);
    EXPECT_EQ(m_mngr->m_nDarkMode, 255);
    EXPECT_EQ(Light(), CVector(1.0f, 1.0f, 1.0f, 1.0f));

    m_mngr->BeginBgDarken(2, 0);
    m_mngr->UpdateBgDarken(16.0f);
    EXPECT_FLOAT_EQ(m_mngr->m_fDarkLevel, 0.6f) << "mode 2 stops at 0.6";
}

TEST_F(SceneLightTest, ModeZeroFadesTheFourthComponentAndHidesThePlacements)
{
    WriteFirePlacement({0, 0, 0}, 0x8004);
    m_mngr->LoadEPS("test", 0);
    CBattleEffect* work = m_mngr->m_pEps[0].m_pWork;
    ASSERT_NE(work, nullptr);

    m_mngr->BeginBgDarken(0, 400);
    // Mode 0 leaves the level at 1 and lowers w by the game clock instead: 200 of 400 ms gives
    // 0.5.
    EXPECT_EQ(m_mngr->m_fDarkLevel, 1.0f);
    EXPECT_EQ(m_mngr->m_nDarkMode, 0);
    At(200);
    EXPECT_FLOAT_EQ(Light().w, 0.5f);
    EXPECT_FLOAT_EQ(Light().x, 0.2f);
    EXPECT_NE(work->m_wFlags & CBattleEffect::kHidden, 0);

    m_mngr->EndBgDarken(0);
    EXPECT_EQ(Light().w, 1.0f);
    m_mngr->Calc(16.0f, 1);
    EXPECT_EQ(work->m_wFlags & CBattleEffect::kHidden, 0);
}

TEST_F(SceneLightTest, InABattleTheBattlesLightMovesAndThePlacementsTakeItInTheBattleView)
{
    WriteFirePlacement({0, 0, 0}, 0x8000);
    m_mngr->LoadEPS("test", 0);
    CBattleEffect* work = m_mngr->m_pEps[0].m_pWork;
    ASSERT_NE(work, nullptr);
    CBattle battle;
    battle.m_vBaseLight = CVector(0.5f, 1.0f, 1.0f, 1.0f);
    m_g->m_pBattle = &battle;
    m_g->m_BattleState = BattleState::Running;

    m_mngr->SetSceneLight(0.1f, 0.2f, 0.3f, 0.4f, 0);
    EXPECT_EQ(battle.m_vLightColor, CVector(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Light(), CVector(0.2f, 0.4f, 0.6f, 1.0f)) << "the field's light stays";
    EXPECT_EQ(work->m_afLightColor[0], 1.0f) << "not in the battle view";

    m_g->m_SaveData.SetMode(0x40000);
    m_mngr->BeginBgDarken(1, 0);
    m_mngr->UpdateBgDarken(16.0f);
    // The base colour is scaled, not the 0.1 set above: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(battle.m_vLightColor.x, 0.25f) << "the battle's base colour darkened";
    EXPECT_FLOAT_EQ(work->m_afLightColor[0], 0.25f);
    EXPECT_FLOAT_EQ(work->m_afLightColor[1], 0.5f);

    // The battle is a local, so the global must let go of it before the test body ends and
    // TearDown runs.
    m_g->m_SaveData.ClearMode(0x40000);
    m_g->m_BattleState = BattleState::None;
    m_g->m_pBattle = nullptr;
}

} // namespace
