#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/device/null/null_device.h"
#include "platform/cwindow.h"
#include "support/fake_frame_clock.h"
#include "support/fake_host_window.h"

// The device object on a NullDevice and a FakeHostWindow, with a fake clock
// and scripted message-box answers, over an arena large enough for the
// render queue's rows.
class NullWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kArenaSize = 80 * 1024 * 1024;

    void SetUp() override;
    void TearDown() override;

    // Creates the device the way the game shell does (two ticks a frame,
    // present without vertical sync); answers Init's result.
    int Start(int32_t width = 800, int32_t height = 600, uint8_t keepAspect = 1,
              uint8_t fullScreen = 0);
    // One whole game frame that clears list 0 to `colour`.
    void RunFrame(uint32_t colour);
    // Commands of `op` in the device's record since the last TakeCalls.
    std::vector<HostDeviceCall> CallsOf(HostCallOp op) const;

    std::unique_ptr<CWindow> m_window;
    NullDevice* m_device = nullptr;
    FakeHostWindow* m_host = nullptr;
    FakeFrameClock m_clock;
    NullDeviceOptions m_options;
    // The screen a full-screen window covers (0 x 0: the window keeps its
    // size).
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::vector<HostDeviceCall> m_calls; // filled by Take()
    void Take() { m_calls = m_device->TakeCalls(); }

public:
    // Message boxes shown, and the answer the next ones give.
    static std::vector<std::string> s_boxes;
    static int s_answer;
};
