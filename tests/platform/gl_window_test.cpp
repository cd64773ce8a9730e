/*
 * Runs the window, its command queue and an OpenGL device together through 60 frames that do
 * nothing but clear, with a device loss halfway. Each result is read in two ways: the screen
 * capture must show the colour over the full 800 x 600, while the back buffer must show it between
 * black bands. Setup installs the clock, the device and the host window before Init, and teardown
 * releases the window before the CPU layer ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/device/host_device.h"
#include "platform/cwindow.h"
#include "support/fake_frame_clock.h"
#include "system/cpu.h"

namespace {

uint16_t To565(uint32_t rgb)
{
    // Drops the low bits of each channel: 0x3366CC gives 6, 25 and 25, packed as 0x3339.
    return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 |
                                 ((rgb >> 3) & 0x1F));
}

// The whole platform layer on OpenGL, headless: an 800 x 600 window with the
// keep-aspect setting that clears display list 0 every frame.
class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 600;
    static constexpr int32_t kSide = 1024;

    void SetUp() override
    {
        ASSERT_EQ(CPU::Init(80 * 1024 * 1024), 1);
        m_window = std::make_unique<CWindow>();
        m_window->SetClock(&m_clock);
        m_window->UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
        m_window->UseHostWindow(HostMakeWindow(HostWindowBackend::Sdl));
        m_window->ResetState();
        m_window->m_presentImmediately = 1;
        m_window->m_ticksPerFrame = 2;
        ASSERT_EQ(m_window->Init(nullptr, kWidth, kHeight, 0, 1), 1);
        m_window->ShowMainWindow();
    }

    void TearDown() override
    {
        testing::internal::CaptureStderr();
        // Release writes the device's last reference count to stderr, hence the capture around it.
        // A count other than 0 means something still holds the device.
        m_window->Release();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Release D3D Device Ref=0"), std::string::npos) << log;
        m_window.reset();
        // This flag is static and outlives the window, so it is put back to 0 for the next test.
        CPU::sm_isdraw.store(0);
        CPU::End();
    }

    void Frame(uint32_t colour)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later frames
        // are still attempted.
        ASSERT_EQ(m_window->BeginFrame(), 1);
        m_window->SetGuState(17, 0, 0);
        m_window->SetGuState(4, static_cast<int32_t>(colour), 0);
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(21, 0, 0);
        ASSERT_EQ(m_window->EndFrame(), 1);
    }

    // The last presented frame: the clear colour over the whole window.
    void ExpectCapture(uint32_t colour)
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide, 0);
        ASSERT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
        const uint16_t expected = To565(colour);
        // Rows 74, 75, 524 and 525 straddle the band edges of the back buffer. The capture must
        // show the colour on both sides of them, since it has no bands.
        for (int32_t y : {0, 74, 75, 300, 524, 525, kHeight - 1}) {
            for (int32_t x : {0, 399, kWidth - 1}) {
                ASSERT_EQ(pixels[static_cast<size_t>(y) * kSide + x], expected)
                    << "at " << x << "," << y;
            }
        }
    }

    // The back buffer as presented: the picture in rows 75-524, black
    // bands above and below.
    void ExpectBackBuffer(uint32_t colour)
    {
        HostDevice* device = m_window->GetDevice();
        // The filler matches neither black nor a test colour, so pixels that were never read back
        // can't pass.
        std::vector<uint32_t> rows(static_cast<size_t>(kWidth) * kHeight, 0xDEADBEEF);
        bool read = false;
        m_window->Cue().Call([&] {
            HostSurface back = device->BackBuffer();
            HostSurfaceDesc desc;
            if (!device->Describe(back, &desc) || desc.format != HostFormat::X8R8G8B8) {
                // Leaving early keeps `read` false, and the assertion after the call reports it.
                return;
            }
            HostSurface readback = device->CreateReadbackSurface(kWidth, kHeight, desc.format);
            int pitch = 0;
            if (device->ReadRenderTarget(back, readback)) {
                const void* bytes = device->LockSurface(readback, &pitch);
                std::memcpy(rows.data(), bytes, rows.size() * 4);
                read = true;
            }
            device->Release(readback);
        });
        ASSERT_TRUE(read);
        for (int32_t y = 0; y < kHeight; ++y) {
            // 800 columns at 16:9 need 450 rows, which leaves 150 of the 600, or 75 above and 75
            // below.
            uint32_t expected = y >= 75 && y < 525 ? colour : 0u;
            for (int32_t x : {0, 400, kWidth - 1}) {
                ASSERT_EQ(rows[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF, expected)
                    << "at " << x << "," << y;
            }
        }
    }

    // Declared before the window, which is given its address, so that it is destroyed after it.
    FakeFrameClock m_clock;
    std::unique_ptr<CWindow> m_window;
};

TEST_F(GlWindowTest, SixtyFramesOfClearsAreCapturedAndPresentedInTheBandAcrossADeviceLoss)
{
    const uint32_t before = 0x3366CC;
    const uint32_t after = 0xC08040;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(before);
    }
    ExpectCapture(before);
    ExpectBackBuffer(before);

    m_window->SimulateDeviceLoss(2);
    // A different colour after the loss, so a frame left over from before it can't pass.
    for (int frame = 30; frame < 60; ++frame) {
        Frame(after);
        if (frame == 30) {
            // The first frame after the reset is already right.
            ExpectCapture(after);
        }
    }
    ExpectCapture(after);
    ExpectBackBuffer(after);
}

} // namespace
