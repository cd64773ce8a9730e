/*
 * Checks how the fog values in the save data become the range, colour and switch that the window
 * holds, and how the character light turns a distance into attenuation. Setters and changes write
 * the save data's parameters; Apply then carries them to the window, and only while a map root is
 * set. A timed change moves the parameters through Update until its time is used up, so a test
 * reads param() for the change and FogStart() and FogEnd() for what Apply sent.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"

namespace {

// The global object started, its fog bound as start-up binds it and a map
// standing in as loaded.
class Fog : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1);
        // Apply needs only a root that is not null, so the map points at itself and no model has
        // to be loaded.
        m_g->m_Map.m_pRoot = &m_g->m_Map;
    }
    void TearDown() override
    {
        // Taken back before the base class ends the global object, so that it does not find a map
        // that was never loaded.
        m_g->m_Map.m_pRoot = nullptr;
        NullGlobalTest::TearDown();
    }

    CFog& fog() { return m_g->m_Map.m_Fog; }
    stFogParam& param() { return m_g->m_SaveData.m_Fog; }
    // The fog range the window's programs read: start, and end from the
    // linear scale 1 / (end - start).
    float FogStart() const { return m_g->m_Window.m_fogParam[0]; }
    // Undoes the reciprocal, so it needs a nonzero scale, as Apply leaves it.
    float FogEnd() const { return FogStart() + 1.0f / m_g->m_Window.m_fogParam[1]; }
};

TEST_F(Fog, InitBindsTheSaveDataWithTheDefaultFog)
{
    EXPECT_EQ(fog().m_pParam, &param());
    EXPECT_EQ(fog().m_ppMapRoot, &m_g->m_Map.m_pRoot);
    EXPECT_EQ(fog().m_pWindow, &m_g->m_Window);
    EXPECT_FLOAT_EQ(param().m_fNear, 20.0f);
    EXPECT_FLOAT_EQ(param().m_fFar, 120.0f);
    EXPECT_FLOAT_EQ(param().m_fDensity, 0.0f);
    EXPECT_FLOAT_EQ(param().m_afColor[0], 1.0f);
    EXPECT_FLOAT_EQ(param().m_afColor[3], 0.0f);
    EXPECT_EQ(fog().m_bActive, 0);
}

TEST_F(Fog, ApplyStretchesTheRangeByTheDensity)
{
    // The start is the near value times 1.01. The length is (far - near) / (1 - density) / 1.01:
    // with density 0, 100 / 1.01 = 99.0099, which added to 20.2 gives 119.2099. It is limited to
    // (far - near) * 1.01, here 101. A density of 1 would divide by zero and has its own far end.
    const struct {
        float fogNear, fogFar, density, start, end;
    } cases[] = {
        {20.0f, 120.0f, 0.0f, 20.2f, 119.2099f},
        // 198.0198 beyond the start is limited to 101.
        {20.0f, 120.0f, 0.5f, 20.2f, 121.2f},
        {20.0f, 120.0f, 0.01f, 20.2f, 20.2f + 100.0f / 0.99f / 1.01f},
        // A density of 1 puts the end far away.
        {10.0f, 50.0f, 1.0f, 10.1f, 999999.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        fog().Set(0.25f, 0.5f, 0.75f, 1.0f, c.fogNear, c.fogFar, c.density);
        fog().Apply();
        EXPECT_NEAR(FogStart(), c.start, 1e-4f);
        // The tolerance grows with the end, because recovering 999999 from a tiny float reciprocal
        // loses absolute precision.
        EXPECT_NEAR(FogEnd(), c.end, c.end * 1e-5f);
        EXPECT_FLOAT_EQ(m_g->m_Window.m_fogColor[1], 0.5f);
        EXPECT_FLOAT_EQ(m_g->m_Window.m_fogColor[3], 1.0f);
    }
}

TEST_F(Fog, ApplyMeasuresTheFogFromTheCamerasEye)
{
    m_g->m_Window.m_eye.Set4(3.0f, -40.0f, 12.0f, 1.0f);
    fog().Apply();
    EXPECT_EQ(m_g->m_Window.m_fogRef, m_g->m_Window.m_eye);
}

TEST_F(Fog, NothingIsAppliedWithoutAMap)
{
    // The first Apply, with a map, sets the start to 20.2. The second would move it to about 50.5
    // if the missing root did not stop it.
    fog().Apply();
    m_g->m_Map.m_pRoot = nullptr;
    fog().SetNear(50.0f);
    fog().Apply();
    EXPECT_NEAR(FogStart(), 20.2f, 1e-4f);
}

TEST_F(Fog, OnAndOffSetTheWindowsSwitch)
{
    fog().On();
    EXPECT_EQ(m_g->m_Window.m_fogOn, 1);
    fog().Off();
    EXPECT_EQ(m_g->m_Window.m_fogOn, 0);
}

TEST_F(Fog, AChangeToZeroReturnsToTheMapsOwnRange)
{
    // m_MapFog holds the map's own range, to which a near or far of 0 falls back.
    fog().m_MapFog.m_fNear = 35.0f;
    fog().m_MapFog.m_fFar = 240.0f;
    fog().SetDensity(0.3f);
    fog().Change(0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(param().m_fNear, 35.0f);
    EXPECT_FLOAT_EQ(param().m_fFar, 240.0f);
    EXPECT_FLOAT_EQ(param().m_afColor[2], 0.3f);
    EXPECT_FLOAT_EQ(param().m_afColor[3], 0.4f);
    // A density of 0 passed to Change does not replace the current one.
    EXPECT_FLOAT_EQ(param().m_fDensity, 0.3f);
    EXPECT_EQ(fog().m_bActive, 0);

    // Near and far fall back separately: 60 is taken as given while the 0 for far still brings
    // back 240.
    fog().Change(0.1f, 0.2f, 0.3f, 0.4f, 60.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(param().m_fNear, 60.0f);
    EXPECT_FLOAT_EQ(param().m_fFar, 240.0f);
}

TEST_F(Fog, ATimedChangeLandsOnItsGoalAfterThirtySteps)
{
    fog().SetDensity(0.5f);
    // The last argument is the duration in milliseconds. Unlike the changes with duration 0, this
    // one leaves the parameters alone until Update runs.
    fog().Change(0.3f, 0.6f, 0.9f, 0.7f, 40.3f, 300.7f, 1000.0f);
    EXPECT_EQ(fog().m_bActive, 1);
    EXPECT_FLOAT_EQ(param().m_fNear, 20.0f);
    // The game clock's steps: 33, 33, 34 ms.
    const float steps[3] = {33.0f, 33.0f, 34.0f};
    // Three steps make 100 ms, so 29 steps make 966 ms of the 1000, and near stands at about 39.6
    // on its way from 20 to 40.3.
    for (int i = 0; i < 29; ++i) {
        fog().Update(steps[i % 3]);
    }
    EXPECT_EQ(fog().m_bActive, 1);
    EXPECT_LT(param().m_fNear, 40.3f);
    EXPECT_GT(param().m_fNear, 39.0f);
    // The fourth colour component never moves during a change.
    EXPECT_FLOAT_EQ(param().m_afColor[3], 0.0f);
    fog().Update(steps[29 % 3]);
    EXPECT_EQ(fog().m_bActive, 0);
    // Compared exactly: the last step has to store the goal itself, since a sum of thirty float
    // increments could miss it by rounding.
    EXPECT_EQ(param().m_fNear, 40.3f);
    EXPECT_EQ(param().m_fFar, 300.7f);
    EXPECT_EQ(param().m_afColor[0], 0.3f);
    EXPECT_EQ(param().m_afColor[2], 0.9f);
    EXPECT_FLOAT_EQ(param().m_afColor[3], 0.0f);
    EXPECT_FLOAT_EQ(param().m_fDensity, 0.5f);

    // A finished change no longer steps.
    fog().SetNear(5.0f);
    fog().Update(33.0f);
    EXPECT_FLOAT_EQ(param().m_fNear, 5.0f);
}

using ChrLight = NullGlobalTest;

TEST_F(ChrLight, DistanceSetsTheAttenuationAndRefusesNoDistance)
{
    Make();
    ASSERT_EQ(Start(), 1);
    // Switched on first, so the zeros below come from the reset.
    m_g->m_SaveData.m_ChrLightOn = 1;
    m_g->ResetChrLightParam();
    EXPECT_EQ(m_g->GetChrLightSwitch(), 0);
    EXPECT_EQ(m_g->IsChrLightOn(), 0);
    EXPECT_FLOAT_EQ(m_g->m_SaveData.m_ChrLightRange, 50.0f);
    EXPECT_FLOAT_EQ(m_g->m_Window.m_light.m_attenuation[2], 0.125f);

    m_g->SetChrLightDistance(25.0f);
    // Halving the distance from 50 to 25 multiplies the factor by four, from 0.125 to 0.5.
    EXPECT_FLOAT_EQ(m_g->m_Window.m_light.m_attenuation[2], 0.5f);
    for (float d : {0.0f, -4.0f}) {
        testing::internal::CaptureStderr();
        m_g->SetChrLightDistance(d);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("SetChrLightDistance: distance"), std::string::npos) << log;
        // A distance of zero or less is logged and leaves both the stored range and the
        // attenuation as they were.
        EXPECT_FLOAT_EQ(m_g->m_SaveData.m_ChrLightRange, 25.0f);
        EXPECT_FLOAT_EQ(m_g->m_Window.m_light.m_attenuation[2], 0.5f);
    }
    // The switch keeps its value of 2, while IsChrLightOn reduces it to 1.
    m_g->m_SaveData.m_ChrLightOn = 2;
    EXPECT_EQ(m_g->IsChrLightOn(), 1);
    EXPECT_EQ(m_g->GetChrLightSwitch(), 2);
}

} // namespace
