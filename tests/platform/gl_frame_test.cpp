/*
 * Draws a known scene through the window's display lists on an OpenGL device and compares captured
 * R5G6B5 pixels with colours worked out on the CPU. The fixture uploads a picture of coloured
 * blocks and a single translucent-format texel, and creates a render target that the scene fills
 * and then draws as a texture. Virtual coordinates are doubled on the way to the 960 x 544 window,
 * so every expected pixel position is twice the drawn one. The second test repeats the scene after
 * a simulated device loss and expects an identical frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cdxtexture.h"
#include "platform/crendertarget.h"
#include "system/vertex2d.h"
#include "support/texmgr_window.h"

namespace {

constexpr int32_t kWidth = 960; // twice the virtual screen
constexpr int32_t kHeight = 544;
constexpr int32_t kSide = 1024; // the frame targets

// The test picture: 100 x 50 texels in blocks of 10 x 10, each its own colour.
constexpr int32_t kPictureWidth = 100;
constexpr int32_t kPictureHeight = 50;

uint8_t Red(int32_t bx, int32_t by)
{
    return static_cast<uint8_t>(20 + bx * 23 + by * 3);
}
uint8_t Green(int32_t bx, int32_t by)
{
    return static_cast<uint8_t>(250 - by * 45 - bx);
}
uint8_t Blue(int32_t bx, int32_t by)
{
    // From block (7, 4) on the sum passes 255 and the cast wraps it: (9, 4) gives 273, stored as
    // 17. The upload and the check both call this function, so they still agree.
    return static_cast<uint8_t>(90 + bx * 7 + by * 30);
}

uint16_t Packed565(uint8_t r, uint8_t g, uint8_t b)
{
    // Keeps the top 5, 6 and 5 bits. For (0x00, 0x88, 0xFF) that is 0, 34 and 31, packed as
    // 0x045F.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

stVertexUVCS Corner(float u, float v, int16_t x, int16_t y)
{
    return {u, v, 255, 255, 255, 255, x, y, 0xFFFF, {}};
}

stVertexCS Plain(uint8_t r, uint8_t g, uint8_t b, int16_t x, int16_t y)
{
    return {r, g, b, 255, x, y, 0xFFFF, {}};
}

// Whole frames through the queue, the render thread and the OpenGL device,
// read back with the screen capture.
class GlFrameTest : public TexMgrWindowTest {
protected:
    void SetUp() override
    {
        Start(kWidth, kHeight, HostMakeDevice(HostDeviceBackend::Gl));
        std::vector<uint8_t> pixels(kPictureWidth * kPictureHeight * 3);
        for (int32_t y = 0; y < kPictureHeight; ++y) {
            for (int32_t x = 0; x < kPictureWidth; ++x) {
                uint8_t* p = &pixels[(y * kPictureWidth + x) * 3];
                // Texels are handed over as blue, green, red, three bytes each with no row
                // padding. Swapping the order here would swap red and blue in the capture.
                p[0] = Blue(x / 10, y / 10);
                p[1] = Green(x / 10, y / 10);
                p[2] = Red(x / 10, y / 10);
            }
        }
        m_picture = m_texMgr.GetTexture(m_texMgr.CreateTexture(
            "picture", kPictureWidth, kPictureHeight, pixels.data(), nullptr, 0));
        ASSERT_NE(m_picture, nullptr);
        m_target = m_window->CreateRenderTarget(256, 256, 0, 0, 0);
        ASSERT_NE(m_target, nullptr);
        // One A4R4G4B4 texel, 0xF08F: opaque, green 8 of 15, blue 15.
        const uint8_t texel[3] = {0xFF, 0x80, 0x08};
        // Alpha comes in an array of its own. Cut to four bits, the colour bytes 0xFF, 0x80, 0x08
        // become 15, 8 and 0, so the low red byte vanishes.
        const uint8_t alpha[3] = {0xF0, 0, 0};
        m_alphaPicture =
            m_texMgr.GetTexture(m_texMgr.CreateTexture("alpha", 1, 1, texel, alpha, 0));
        ASSERT_NE(m_alphaPicture, nullptr);
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at a failed assertion, so there may be no window
        // yet. The target goes first, while the window that made it still exists.
        if (m_window != nullptr) {
            m_window->DestroyRenderTarget(m_target);
        }
        TexMgrWindowTest::TearDown();
    }

    // List 0 fills the caller target (red, a green square in its top-left
    // quarter) and clears the frame; list 1 draws the picture at (10, 20)-
    // (110, 70) and the caller target at (240, 0)-(368, 128).
    void DrawScene()
    {
        Frame(
            [&] {
                m_window->SetGuState(7, 0, 0); // point sampling: texels as they are
                // The target has to be selected before the clear and the square, since both act on
                // whichever target is current.
                m_window->SetRenderTarget(CWindow::kTargetCaller, m_target);
                m_window->SetGuState(40, 0xFF0000, 0);
                const stVertexCS square[2] = {Plain(0, 255, 0, 0, 0), Plain(0, 255, 0, 64, 64)};
                m_picture->DrawArrayTemp(square, 1, 0, 2);
                // Back to the frame before the next clear, which would otherwise wipe the square
                // just drawn into the caller target.
                m_window->SetRenderTarget(CWindow::kTargetFrame, nullptr);
                m_window->SetGuState(4, 0x000000, 0);
            },
            [&] {
                const stVertexUVCS sprite[2] = {Corner(0, 0, 10, 20), Corner(1, 1, 110, 70)};
                // The last argument goes with the units of the texture coordinates: 0 with a range
                // of 0 to 1 here, 1 with texel counts up to 256 for the caller target below.
                m_picture->DrawArray(sprite, 1, 0, 2, 0);
                CDxTexture* target = m_texMgr.GetTexture(m_target->m_slot);
                const stVertexUVCS shown[2] = {Corner(0, 0, 240, 0), Corner(256, 256, 368, 128)};
                target->DrawArray(shown, 1, 0, 2, 1);
                const stVertexUVCS dot[2] = {Corner(0, 0, 400, 200), Corner(1, 1, 410, 210)};
                m_alphaPicture->DrawArray(dot, 1, 0, 2, 0);
            });
    }

    // The last presented frame: kHeight rows of kSide R5G6B5 pixels.
    std::vector<uint16_t> Capture()
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the zero-filled pixels are still returned.
        EXPECT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
        // Rows stay 1024 pixels apart, wider than the 960 visible, so lookups must step by kSide
        // and not by kWidth.
        pixels.resize(static_cast<size_t>(kSide) * kHeight);
        return pixels;
    }

    CDxTexture* m_picture = nullptr;
    CDxTexture* m_alphaPicture = nullptr;
    RenderTargetInfo* m_target = nullptr;
};

TEST_F(GlFrameTest, APictureAndACallerTargetShowInTheCapture)
{
    DrawScene();
    std::vector<uint16_t> frame = Capture();
    auto at = [&](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * kSide + x]; };

    // The sprite covers (20, 40)-(220, 140): each texel two pixels square.
    // Pixels on a block's left or top edge sample exactly between two
    // texels and are left out.
    int32_t checked = 0;
    for (int32_t y = 40; y < 140; ++y) {
        for (int32_t x = 20; x < 220; ++x) {
            if ((x - 20) % 20 == 0 || (y - 40) % 20 == 0) {
                continue;
            }
            // A block is 10 texels or 20 pixels wide. Pixel (45, 65) lies 25 pixels in on both
            // axes, which gives block (1, 1).
            const int32_t bx = (x - 20) / 20;
            const int32_t by = (y - 40) / 20;
            ASSERT_EQ(at(x, y), Packed565(Red(bx, by), Green(bx, by), Blue(bx, by)))
                << "pixel " << x << "," << y;
            ++checked;
        }
    }
    // Ten of the 200 columns and five of the 100 rows are skipped as block edges, leaving 190 by
    // 95. The count proves that the loop really compared pixels.
    EXPECT_EQ(checked, 190 * 95);
    // The frame was cleared to black, so the pixels just outside the sprite must be 0. A sprite
    // one pixel too large or shifted by one fails here.
    for (int32_t x = 18; x < 222; ++x) {
        EXPECT_EQ(at(x, 39), 0) << "above, " << x;
        EXPECT_EQ(at(x, 140), 0) << "below, " << x;
    }
    for (int32_t y = 38; y < 142; ++y) {
        EXPECT_EQ(at(19, y), 0) << "left, " << y;
        EXPECT_EQ(at(220, y), 0) << "right, " << y;
    }

    // The caller target: its 256 x 256 drawn area shown at (480, 0).
    const uint16_t green = Packed565(0, 255, 0);
    const uint16_t red = Packed565(255, 0, 0);
    // The target is shown at (480, 0)-(736, 256) and its green quarter ends at (608, 128). These
    // points lie inside the quarter, and the red ones below lie outside it.
    for (auto [x, y] : {std::pair{482, 2}, {600, 120}, {540, 60}}) {
        EXPECT_EQ(at(x, y), green) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{620, 2}, {700, 200}, {482, 250}, {733, 253}}) {
        EXPECT_EQ(at(x, y), red) << x << "," << y;
    }
    EXPECT_EQ(at(740, 100), 0) << "right of it";

    // The dot covers (800, 400)-(820, 420), so this is its centre. Four-bit green 8 widens to
    // 0x88, as 8 x 17 = 136.
    EXPECT_EQ(at(810, 410), Packed565(0x00, 0x88, 0xFF)) << "the A4R4G4B4 texel, channels in place";
}

TEST_F(GlFrameTest, AResetRebuildsEveryDeviceCopyAndTheNextFrameIsTheSame)
{
    DrawScene();
    const std::vector<uint16_t> before = Capture();
    const HostTexture copyBefore = m_texMgr.m_texPool.m_copy[m_picture->m_vmSlot];
    ASSERT_TRUE(copyBefore);

    m_window->SimulateDeviceLoss(2);
    // Drawing the whole scene again also refills the caller target, so the comparison doesn't rely
    // on its contents outliving the reset.
    DrawScene();
    OnDevice([](HostDevice& device) { EXPECT_EQ(device.Status(), HostDeviceStatus::Ok); });
    const HostTexture copyAfter = m_texMgr.m_texPool.m_copy[m_picture->m_vmSlot];
    EXPECT_TRUE(copyAfter);
    EXPECT_NE(copyAfter, copyBefore) << "the picture was copied to the new device";
    const std::vector<uint16_t> after = Capture();
    EXPECT_TRUE(after == before) << "the frame after the reset matches the one before";
    // Pixel (21, 41) lies in the picture's first block. Without this check two equally black
    // frames would pass as a match.
    EXPECT_NE(after[static_cast<size_t>(41) * kSide + 21], 0) << "and shows the picture";
}

} // namespace
