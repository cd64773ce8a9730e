#include <gtest/gtest.h>

#include "support/null_window_fixture.h"

namespace {

using WindowMessagesTest = NullWindowTest;

TEST_F(WindowMessagesTest, ClosingAsksFirstAndNoLeavesTheGameRunning)
{
    ASSERT_EQ(Start(), 1);
    s_answer = kHostIdNo;
    m_host->Post({HostMsg::Close, 0, 0});
    ASSERT_EQ(m_window->PumpMessages(), 1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Quit Game: Do you wish to exit game?");
    EXPECT_TRUE(m_host->Exists());
    ASSERT_EQ(m_window->Present(), 1);

    // Yes: the window goes, the quit message follows and every later frame
    // is refused.
    s_answer = kHostIdYes;
    m_window->PostClose();
    EXPECT_FALSE(m_host->Exists());
    EXPECT_EQ(m_window->PumpMessages(), 0);
    EXPECT_EQ(m_window->m_quit, 1);
    EXPECT_EQ(CWindow::sm_quit.load(), 1);
    EXPECT_EQ(m_window->PumpMessages(), 0);
    CWindow::sm_quit.store(0);
}

TEST_F(WindowMessagesTest, WheelClicksCaptureAndSizeCommandsReachTheWindowObject)
{
    ASSERT_EQ(Start(), 1);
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
    EXPECT_EQ(m_window->GetWheelTotal(), -240);
    EXPECT_EQ(main.m_leftClick, 1);
    EXPECT_EQ(main.m_rightClick, 0);
    EXPECT_EQ(main.m_capture, 1);
    EXPECT_TRUE(m_host->m_captured);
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
    m_clock.onSleep = [&] {
        if (++sleeps == 5) {
            m_host->Post({HostMsg::ActivateApp, 1, 0});
        }
    };
    ASSERT_EQ(m_window->PumpMessages(), 1);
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
