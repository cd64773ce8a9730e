#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/title/gl_title_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr float kWalk = 0.085f * 0.6988235f;

// A new game on the play command's sample data, through the real scene
// entry, frames and render thread on the OpenGL device (960 x 544), the
// keyboard scripted.
class GlFieldPlayTest : public GlTitleTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        StartScenes();
        // The file layer's buffers and the model folder, as the game's
        // start-up and run set them.
        FileSystemInit();
        m_g->m_Window.SetModelDir(".");
        // The game's own start-up of the game state, as the run loop does.
        int started = 0;
        m_log += Capture([&] { started = m_g->InitGameData(); }).log;
        ASSERT_EQ(started, 1) << m_log;
        m_g->m_SaveData.m_SystemLoaded = 1;
    }
    void TearDown() override
    {
        m_input.ReleaseAll();
        if (m_g != nullptr && m_g->m_pGameData != nullptr) {
            Capture([&] { CGlobal::GameScene(*m_g, 1); });
        }
        GlTitleTest::TearDown();
        ClearFileCache();
        FileBuffersRelease();
    }

    // The title's New Game: the game state reset, the new game's scene
    // requested.
    void NewGame()
    {
        m_g->ResetForNewGame();
        m_g->m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        m_g->m_SaveData.m_EntryNo = 0;
        m_g->RequestScene(2);
    }
    ChrWork& Leader() { return m_g->m_SaveData.m_ChrWork[0]; }
    ObjectWork& LeaderObj() { return m_g->m_SaveData.m_ObjectWork[0]; }
    int Key(uint32_t raw)
    {
        const int key = KeyForPadBit(*m_g, m_input, raw);
        EXPECT_NE(key, 0) << raw;
        return key;
    }
};

TEST_F(GlFieldPlayTest, ANewGameWalksTheLeaderRelativeToTheCameraWhichFollows)
{
    NewGame();
    ASSERT_TRUE(FramesUntil([&] {
        return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
               m_g->m_SaveData.m_ChrWorkNum > 0 && m_g->m_bDraw != 0;
    })) << m_log;
    for (int i = 0; i < 30; ++i) {
        Capture([&] { m_g->Frame(); });
    }
    ASSERT_NEAR(Leader().m_afPos[0], sample_scene::kStartX, 1e-3f) << m_log;
    ASSERT_NEAR(Leader().m_afPos[1], sample_scene::kStartY, 1e-3f);
    // The scene's camera preset puts the eye behind and above the party.
    const CVector eye = m_g->m_Camera.GetEye();
    const CVector target0 = m_g->m_Camera.GetTarget();
    EXPECT_GT(eye.z - target0.z, 1.0f);

    // "Up" walks away from the camera; the camera follows.
    const float yaw = m_g->m_Camera.GetYaw() * 0.017453292f;
    m_input.PressVirtualKey(Key(kPadUp));
    const float x0 = Leader().m_afPos[0];
    const float y0 = Leader().m_afPos[1];
    for (int i = 0; i < 6; ++i) {
        Capture([&] { m_g->Frame(); });
    }
    EXPECT_NEAR(LeaderObj().m_fSpeed, kWalk, 1e-5f);
    const float dx = Leader().m_afPos[0] - x0;
    const float dy = Leader().m_afPos[1] - y0;
    const float moved = std::sqrt(dx * dx + dy * dy);
    ASSERT_GT(moved, 0.1f);
    EXPECT_NEAR(dx / moved, std::sin(yaw), 0.05f);
    EXPECT_NEAR(dy / moved, std::cos(yaw), 0.05f);
    const CVector target1 = m_g->m_Camera.GetTarget();
    EXPECT_GT(std::fabs(target1.x - target0.x) + std::fabs(target1.y - target0.y), 0.05f)
        << "the camera follows";
}

} // namespace
