#include <gtest/gtest.h>

#include "game/main/effect/effect_fixture.h"

namespace {

const CVector kZero(0.0f, 0.0f, 0.0f, 0.0f);
const CVector kOne(1.0f, 1.0f, 1.0f, 0.0f);

using EffectShake = EffectTest;

// A part with the camera-shake behaviour shakes the camera on its channel
// when it starts: strength and the "time" value are the two amplitudes, the
// shake parameter is the duration.
TEST_F(EffectShake, APartStartShakesTheCamera)
{
    CCamera& camera = g_pGlobal->m_Camera;
    camera.Init(&g_pGlobal->m_SaveData.m_Camera);
    EffFileDesc desc;
    EffTrackDesc& t = desc.tracks[0];
    t.keyCounts = {1, 0, 0, 0, 1, 0};
    t.flags = 0x20;
    t.shakeStrength = 0.4f;
    t.shakeTime = 0.2f;
    t.shakeParam = 150;
    WriteEffect("shake.eff", desc);
    EffData* def = LoadPlain("shake.eff");
    ASSERT_NE(def, nullptr);
    CBattleEffect* handle = nullptr;
    ASSERT_NE(m_mngr->PutEffect0(&handle, nullptr, nullptr, &kZero, nullptr, nullptr, &kZero, &kOne,
                                 nullptr, def, nullptr, 0, 0, 0, 0.0f, 0),
              nullptr);
    const CameraMoveChannel& ch = camera.m_aChannel[CCamera::kShakeChannel];
    EXPECT_EQ(ch.m_wKind, CCamera::kMoveShake);
    EXPECT_EQ(ch.m_dwTime, 150u);
    EXPECT_FLOAT_EQ(camera.m_vShake.x, 0.4f);
    EXPECT_FLOAT_EQ(camera.m_vShake.z, 0.2f);
    EXPECT_FLOAT_EQ(camera.m_fShakeCountdown, 0.0f);
    EXPECT_NE(camera.m_pParam->m_wFlags & CCamera::kFlagShake, 0);
    m_mngr->KillEffect(&handle);
}

} // namespace
