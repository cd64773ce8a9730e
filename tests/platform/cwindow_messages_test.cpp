/*
 * Posts window messages to the fake host and checks what PumpMessages makes of them: closing,
 * mouse input, size commands and loss of activation. PumpMessages returns 1 when a frame may go on
 * and 0 once the program is quitting. Answers to message boxes are scripted through s_answer, and
 * the texts shown collect in s_boxes. The quit flag CWindow::sm_quit is static and outlives each
 * window, so a test that sets it must clear it before it ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/null_window_fixture.h"

namespace {

using WindowMessagesTest = NullWindowTest;

TEST_F(WindowMessagesTest, ClosingAsksFirstAndNoLeavesTheGameRunning)
{
    ASSERT_EQ(Start(), 1);
    // The scripted answer has to be in place before the pump, which shows the box and acts on the
    // reply at once.
    s_answer = kHostIdNo;
    m_host->Post({HostMsg::Close, 0, 0});
    ASSERT_EQ(m_window->PumpMessages(), 1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Quit Game: Do you wish to exit game?");
    EXPECT_TRUE(m_host->Exists());
    ASSERT_EQ(m_window->Present(), 1);

    // Yes: the quit message follows and every later frame is refused.
    s_answer = kHostIdYes;
    // Asks the same question as the posted Close message, but without going through the queue.
    m_window->PostClose();
    EXPECT_EQ(m_window->PumpMessages(), 0);
    EXPECT_EQ(m_window->m_quit, 1);
    EXPECT_EQ(CWindow::sm_quit.load(), 1);
    // Quitting is permanent: a second pump is refused as well, with no new message posted.
    EXPECT_EQ(m_window->PumpMessages(), 0);
    CWindow::sm_quit.store(0);
}

// The title's Quit asks in the middle of a frame, whose present still goes
// to the window: the window may go only once the render thread that presents
// to it has stopped, at the release, as after a termination signal.
TEST_F(WindowMessagesTest, QuittingKeepsTheWindowUntilTheRenderThreadHasStopped)
{
    ASSERT_EQ(Start(), 1);
    // State of the renderer at the moment the host window is destroyed; looking only after Release
    // could not show the order.
    struct AtDestroy {
        bool rendering;
        bool device;
    };
    std::vector<AtDestroy> seen;
    // Runs inside the window's destruction and adds one entry each time, so the size of `seen`
    // also proves that the window is destroyed exactly once.
    m_host->m_onDestroy = [&] {
        seen.push_back({m_window->Cue().IsRunning(), m_window->HasDevice()});
    };
    s_answer = kHostIdYes;
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_window->PostClose();
    EXPECT_TRUE(m_host->Exists()) << "the frame begun still presents to it";
    m_window->SetGuState(17, 0, 0);
    m_window->SetGuState(4, 0, 0);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    // The frame begun before the quit must still finish and present once; only the pump after it
    // answers 0.
    ASSERT_EQ(m_window->EndFrame(), 1);
    Take();
    EXPECT_EQ(CallsOf(HostCallOp::Present).size(), 1u);
    EXPECT_EQ(m_window->PumpMessages(), 0);
    EXPECT_TRUE(seen.empty()) << "the window stays until the release";

    m_window->Release();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].rendering) << "the render thread has stopped";
    EXPECT_FALSE(seen[0].device) << "the device that draws into the window is gone";
    CWindow::sm_quit.store(0);
}

TEST_F(WindowMessagesTest, WheelClicksCaptureAndSizeCommandsReachTheWindowObject)
{
    ASSERT_EQ(Start(), 1);
    // Packs the wheel movement into the upper 16 bits of the message parameter. Going through
    // uint16_t first keeps a negative delta from spreading its sign: -360 becomes 0xFE98, then
    // 0xFE980000.
    auto wheel = [](int16_t delta) {
        return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
    };
    m_host->Post({HostMsg::MouseWheel, wheel(120), 0});
    m_host->Post({HostMsg::MouseWheel, wheel(-360), 0});
    m_host->Post({HostMsg::LButtonDown, 0, 0});
    m_host->Post({HostMsg::MButtonDown, 0, 0});
    m_host->Post({HostMsg::SysCommand, 1002, 0});
    ASSERT_EQ(m_window->PumpMessages(), 1);
    CWindow& main = CWindow::MainWindow();
    // The signed movements are summed as they come: 120 - 360 = -240.
    EXPECT_EQ(m_window->GetWheelTotal(), -240);
    EXPECT_EQ(main.m_leftClick, 1);
    EXPECT_EQ(main.m_rightClick, 0);
    EXPECT_EQ(main.m_capture, 1);
    EXPECT_TRUE(m_host->m_captured);
    // Command 1002 gives twice the 480 x 272 virtual screen, and command 1000 further down gives
    // half of it.
    EXPECT_EQ(m_host->m_width, 960);
    EXPECT_EQ(m_host->m_height, 544);
    EXPECT_EQ(m_host->m_restores, 1);

    m_host->Post({HostMsg::MButtonUp, 0, 0});
    m_host->Post({HostMsg::SysCommand, 1000, 0});
    ASSERT_EQ(m_window->Present(), 1);
    ASSERT_EQ(m_window->PumpMessages(), 1);
    m_window->ClearClicks();
    EXPECT_EQ(main.m_leftClick, 0);
    EXPECT_EQ(main.m_capture, 0);
    EXPECT_EQ(m_host->m_width, 240);
    EXPECT_EQ(m_host->m_height, 136);
}

TEST_F(WindowMessagesTest, AnInactiveApplicationWaitsSleepingUntilItIsActiveAgain)
{
    ASSERT_EQ(Start(), 1);
    m_host->Post({HostMsg::ActivateApp, 0, 0});
    int sleeps = 0;
    // The pump does not return while the application is inactive, so the reactivating message has
    // to come from inside its sleep. Without this hook the test would never end.
    m_clock.onSleep = [&] {
        if (++sleeps == 5) {
            m_host->Post({HostMsg::ActivateApp, 1, 0});
        }
    };
    ASSERT_EQ(m_window->PumpMessages(), 1);
    // Messages are looked at again after each sleep, so the wait ends right after the fifth.
    EXPECT_EQ(sleeps, 5);
    EXPECT_EQ(m_window->IsAppActive(), 1);
    ASSERT_EQ(m_window->Present(), 1);

    // The quit message ends the wait too.
    m_host->Post({HostMsg::ActivateApp, 0, 0});
    m_clock.onSleep = [&] { m_host->Post({HostMsg::Quit, 0, 0}); };
    EXPECT_EQ(m_window->PumpMessages(), 0);
    CWindow::sm_quit.store(0);
}

} // namespace
