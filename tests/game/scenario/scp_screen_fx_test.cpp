/*
 * Runs the script commands for the camera, the map colour, after-images and motion blur, and
 * checks both their effect and how many frames they hold the thread. Begin appends a set_work 5 to
 * the commands under test, and FramesToGoOn then steps frames until that value appears. A test
 * that begins several scripts keeps the same camera and map, so it resets moves or colours where
 * an earlier script would disturb the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

// The camera initialised over the save data's record, its clock running.
class ScreenFxCommands : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Camera().Init(&m_g->m_SaveData.m_Camera);
        m_g->m_Clock.m_bPaused = 0;
        m_g->m_Clock.m_dwTime = 1000;
    }
    // Starts `code` then `set_work 5 [1]` on character 1's thread 0.
    void Begin(const std::string& code)
    {
        // Work 5 may still be 1 from an earlier script, which would make FramesToGoOn stop at
        // once.
        m_g->m_SaveData.SetWork(5, 0);
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        Start(1, 0, 0);
    }
    // Frames until work 5 is set (at most 10); the count.
    int FramesToGoOn()
    {
        for (int frames = 1; frames <= 10; ++frames) {
            Frame();
            if (Work(5) == 1) {
                return frames;
            }
        }
        // No real count is -1, so a script that hangs also fails a comparison with an expected
        // count.
        return -1;
    }
    CCamera& Camera() { return m_g->m_Camera; }
};

TEST_F(ScreenFxCommands, CameraWaitsCostAFrameAndWaitForTheMaskedChannels)
{
    struct Case {
        const char* code;
        int frames;
    };
    // Each command that goes on at once leaves the set_work to the same frame.
    const Case cases[] = {
        {"wait_camera 0", 2},       {"wait_camera 0x8E", 2},
        {"camera_roll 45000 0", 2}, {"camera_shake 100 200 50 500", 1},
        {"camera_stop 0", 1},
    };
    for (const Case& c : cases) {
        // A roll or shake left from the case before could keep a channel busy and lengthen the
        // next wait.
        Camera().StopAllMoves();
        Begin(c.code);
        EXPECT_EQ(FramesToGoOn(), c.frames) << c.code;
    }

    Camera().StopAllMoves();
    Camera().MoveYaw(90.0f, 100000, 0);
    Camera().MoveRoll(30.0f, 100000, 2);
    ASSERT_TRUE(Camera().IsChannelBusy(0) && Camera().IsChannelBusy(2));
    // The mask bits are not plain channel numbers: 0x11 has bits 0 and 4, yet the wait holds for
    // channels 0 and 2.
    Begin("wait_camera 0x11");
    Frame();
    Frame();
    EXPECT_EQ(Work(5), 0);
    Camera().StopMove(0);
    Frame();
    EXPECT_EQ(Work(5), 0) << "channel 2 still moves";
    Camera().StopMove(2);
    Frame();
    EXPECT_EQ(Work(5), 0) << "done, the thread goes on next frame";
    Frame();
    EXPECT_EQ(Work(5), 1);
}

TEST_F(ScreenFxCommands, CameraCommandsUseTheirChannels)
{
    Begin("camera_shake 100 200 50 500\ncamera_roll 45000 300");
    FramesToGoOn();
    EXPECT_TRUE(Camera().m_aChannel[7].m_wKind == CCamera::kMoveShake);
    EXPECT_TRUE(Camera().IsChannelBusy(5)) << "the roll moves on channel 5";
    Begin("camera_stop 255");
    FramesToGoOn();
    EXPECT_FALSE(Camera().IsChannelBusy(5));
}

TEST_F(ScreenFxCommands, MapColourAtOnceOverFramesOrNotAtAll)
{
    CMapModel& map = m_g->m_Map;
    map.m_vColor = CVector(1, 1, 1, 1);
    map.m_nColorFrames = 0;
    // The last operand is the time, and 0 applies the colour at once; 51 / 255 gives 0.2.
    Begin("map_color 255 0 51 0 0");
    FramesToGoOn();
    EXPECT_FLOAT_EQ(map.m_vColor.x, 1.0f);
    EXPECT_FLOAT_EQ(map.m_vColor.y, 0.0f);
    EXPECT_FLOAT_EQ(map.m_vColor.z, 0.2f);
    EXPECT_EQ(map.m_nColorFrames, 0);

    Begin("map_color 0 0 0 0 1000");
    FramesToGoOn();
    // A time of 1000 becomes 30 frames, during which the colour moves toward the target.
    EXPECT_EQ(map.m_nColorFrames, 30);
    EXPECT_FLOAT_EQ(map.m_vColorTarget.x, 0.0f);

    map.m_nColorFrames = 0;
    const CVector before = map.m_vColor;
    // With 1 as the fourth operand the command leaves the colour as it was.
    Begin("map_color 9 9 9 1 0");
    FramesToGoOn();
    EXPECT_EQ(map.m_vColor, before);
}

TEST_F(ScreenFxCommands, AfterImagesOnThenOffLeaveNone)
{
    Begin("after_image 0 3 2 40");
    FramesToGoOn();
    EXPECT_EQ(m_chrWork[3].m_wAfterInterval, 2);
    EXPECT_EQ(m_chrWork[3].m_wAfterDivisor, 40);
    Begin("after_image 1 3 2 40");
    FramesToGoOn();
    // Switching off zeroes the interval, and the update below must then create no image: a null
    // owner marks an unused entry.
    EXPECT_EQ(m_chrWork[3].m_wAfterInterval, 0);
    m_g->m_AfterImage.Init(&*m_g);
    m_g->m_AfterImage.Update(100.0f);
    for (const CChrAfterImage::Work& work : m_g->m_AfterImage.m_aWork) {
        EXPECT_EQ(work.m_pOwner, nullptr);
    }
}

TEST_F(ScreenFxCommands, ScanModeChangesNothing)
{
    Camera().StopAllMoves();
    m_g->m_Map.m_vColor = CVector(1, 1, 1, 1);
    Load(0, {"wait_camera 0x11\ncamera_roll 1000 100\nmap_color 0 0 0 0 0\n"
             "after_image 0 3 2 40\ncamera_shake 1 1 1 1\nmotion_blur 100 0 0 0 0\n"
             "motion_blur_stop 0\ncamera_stop 255\nidle"});
    // Reaching the idle proves that the scan stepped over the operands of all eight commands; the
    // checks below show that it did not carry them out.
    ASSERT_TRUE(ScanToIdle(1));
    EXPECT_FALSE(Camera().IsChannelBusy(5));
    EXPECT_FLOAT_EQ(m_g->m_Map.m_vColor.x, 1.0f);
    EXPECT_EQ(m_chrWork[3].m_wAfterInterval, 0);
    EXPECT_EQ(m_g->m_MotionBlur.m_bActive, 0);
}

} // namespace
