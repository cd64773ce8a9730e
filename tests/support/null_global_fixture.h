#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "host/device/null/null_device.h"
#include "support/fake_frame_clock.h"
#include "support/fake_host_window.h"

// The global object built as start-up builds it, its device object on a
// NullDevice and a FakeHostWindow with a fake clock, over an arena large
// enough for the render queue's rows. What start-up logged is kept.
class NullGlobalTest : public ::testing::Test {
protected:
    static constexpr int32_t kArenaSize = 96 * 1024 * 1024;

    void SetUp() override;
    void TearDown() override;

    // Allocates the global object and hands its device object the null
    // device and window; Init is left to the test.
    void Make();
    // Allocates the global object on the OpenGL device (headless) with the
    // fake clock, and starts it.
    int StartOnGl();
    // Runs Init, keeping its log in m_startLog; answers its result.
    int Start();

    CGlobal* m_g = nullptr;
    NullDevice* m_device = nullptr;
    FakeHostWindow* m_host = nullptr;
    FakeFrameClock m_clock;
    NullDeviceOptions m_options;
    std::string m_startLog;

public:
    // Message boxes shown.
    static std::vector<std::string> s_boxes;
};
