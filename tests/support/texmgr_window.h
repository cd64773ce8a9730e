#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/ctexmgr.h"
#include "host/device/null/null_device.h"
#include "platform/cwindow.h"
#include "support/fake_frame_clock.h"

// The device vertex of the 2D draws as the render queue holds it.
struct DeviceVertex2D {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

// A device object with its texture manager on a device of the test's
// choice, started as the game starts it, on an arena large enough for the
// render queue.
class TexMgrWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kArenaBytes = 64 * 1024 * 1024;

    void TearDown() override;
    // Creates the device object on `device` (null: a NullDevice) for a
    // window of width x height, with `texMgr` (null: m_texMgr).
    void Start(int32_t width, int32_t height, std::unique_ptr<HostDevice> device = nullptr,
               CTexMgr* texMgr = nullptr);
    // Ends the device object and starts a NullDevice one of another size.
    void Restart(int32_t width, int32_t height);

    // One display list recorded by `record`, submitted and closed (list 0 or 1).
    void List(int32_t list, const std::function<void()>& record);
    // A whole game frame: list 0, list 1, then the present.
    void Frame(const std::function<void()>& list0, const std::function<void()>& list1);
    // Runs `work` on the render thread, as the device wants.
    void OnDevice(const std::function<void(HostDevice&)>& work);

    // The commands of the open row, as recorded so far.
    std::vector<stCueCommand> Recorded();
    // Those of one kind.
    std::vector<stCueCommand> OfKind(int32_t kind);
    // The device vertices of the last 2D draw recorded (kind 13).
    std::vector<DeviceVertex2D> LastDraw();

    FakeFrameClock m_clock;
    CTexMgr m_texMgr;
    std::unique_ptr<CWindow> m_window;
    NullDevice* m_null = nullptr; // set when the device is a NullDevice
};

// The same on a NullDevice of 480 x 272, started before each test.
class NullTexMgrWindowTest : public TexMgrWindowTest {
protected:
    void SetUp() override { Start(480, 272); }
};
