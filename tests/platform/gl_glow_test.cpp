#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/cdxtexture.h"
#include "system/vertex2d.h"
#include "support/texmgr_window.h"

namespace {

constexpr int32_t kWidth = 960; // twice the virtual screen: sub size 128
constexpr int32_t kHeight = 544;
constexpr int32_t kSide = 1024;

// The glow pass through the queue, the render thread and the OpenGL device,
// read back with the screen capture.
class GlGlowTest : public TexMgrWindowTest {
protected:
    void SetUp() override
    {
        Start(kWidth, kHeight, HostMakeDevice(HostDeviceBackend::Gl));
        CWindow::sm_glowRan = 0;
    }

    // The last presented frame as 8-bit channels, from its R5G6B5 capture.
    struct stRgb {
        int r, g, b;
    };
    stRgb At(const std::vector<uint16_t>& frame, int32_t x, int32_t y)
    {
        uint16_t p = frame[static_cast<size_t>(y) * kSide + x];
        int r = p >> 11;
        int g = (p >> 5) & 0x3F;
        int b = p & 0x1F;
        return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    }
    std::vector<uint16_t> Capture()
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
        EXPECT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
        return pixels;
    }
};

// Five taps of 0x4F / 0xFF each: the sum of a glow source x over the frame.
int Glow(int frame, int source)
{
    return std::min(255, frame + 5 * source * 0x4F / 255);
}

TEST_F(GlGlowTest, AGlowSourceAddsFiveTapsOfItselfToTheFrame)
{
    // The known image: the left half of the screen in (100, 50, 200), the
    // right half black, over a frame of grey 20.
    const uint8_t r = 100;
    const uint8_t g = 50;
    const uint8_t b = 200;
    Frame(
        [&] {
            m_window->SetGuState(4, 0x141414, 0);
            m_window->SetRenderTarget(1, nullptr);
            m_window->SetGuState(40, 0, 0);
            const stVertexCS half[2] = {{r, g, b, 255, 0, 0, 0xFFFF, {}},
                                        {r, g, b, 255, 240, 272, 0xFFFF, {}}};
            m_texMgr.GetTexture(m_window->m_glowSlot[1])->DrawArrayTemp(half, 1, 0, 2);
            m_window->DrawBlurGlow(1.0f);
            m_window->SetRenderTarget(0, nullptr);
        },
        [] {});
    const std::vector<uint16_t> frame = Capture();

    // Inside the glowing half, away from its edge: grey plus five taps.
    for (auto [x, y] : {std::pair{240, 272}, {100, 100}, {380, 450}}) {
        stRgb p = At(frame, x, y);
        EXPECT_LE(std::abs(p.r - Glow(20, r)), 12) << x << "," << y << " red " << p.r;
        EXPECT_LE(std::abs(p.g - Glow(20, g)), 8) << x << "," << y << " green " << p.g;
        EXPECT_LE(std::abs(p.b - Glow(20, b)), 12) << x << "," << y << " blue " << p.b;
    }
    // The dark half keeps the frame's grey.
    for (auto [x, y] : {std::pair{720, 272}, {900, 40}}) {
        stRgb p = At(frame, x, y);
        EXPECT_LE(std::abs(p.r - 20), 8) << x << "," << y;
        EXPECT_LE(std::abs(p.g - 20), 4) << x << "," << y;
        EXPECT_LE(std::abs(p.b - 20), 8) << x << "," << y;
    }
}

} // namespace
