#include <gtest/gtest.h>

#include <vector>

#include "game/main/cglobal.h"
#include "gl_capture.h"
#include "gl_started_fixture.h"
#include "system/log_capture.h"

namespace {

using namespace gl_capture;

constexpr uint32_t kLeft = 0xFF0000;  // the scene's left half
constexpr uint32_t kRight = 0x0000FF; // and its right half

// A channel of `rgb` scaled by the matching channel of `by`, as the
// device's modulate does.
uint32_t Modulate(uint32_t rgb, uint32_t by)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = ((rgb >> shift) & 0xFF) * ((by >> shift) & 0xFF) / 255;
        out |= c << shift;
    }
    return out;
}

// A report shown over a two-colour scene on the OpenGL device.
class GlReportCapture : public GlStartedTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_nTexWhite =
            static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        ASSERT_GE(m_g->m_nTexWhite, 0);
        m_g->m_Capture.InitSlots();
    }

    // The scene: red on the left half, blue on the right.
    void DrawScene()
    {
        const uint32_t opaque = 0xFF000000u;
        m_g->DrawQuad2D(m_g->m_nTexWhite, 0, 0, 240, 272, 0, 0, 1, 1, 0, 1, 0, opaque | kLeft, 0);
        m_g->DrawQuad2D(m_g->m_nTexWhite, 240, 0, 480, 272, 0, 0, 1, 1, 0, 1, 0, opaque | kRight,
                        0);
    }
};

} // namespace

TEST_F(GlReportCapture, AReportFrameShowsTheDimmedSceneBehindThePopup)
{
    const std::vector<uint16_t> scene = Frame([&] { DrawScene(); });
    ASSERT_EQ(At(scene, 20, 20), Packed565(kLeft));
    ASSERT_EQ(At(scene, 460, 250), Packed565(kRight));

    // A timed report over a frame drawing the scene, with a fresh capture:
    // two nested frames, no input. When it returns, the frame before the
    // caller's own is the report's last.
    CWindow& window = m_g->m_Window;
    ASSERT_TRUE(BeginFrame(window));
    DrawScene();
    int result = -99;
    Capture([&] { result = m_g->ShowReport("ABC", 1, 0, 1, 2); });
    ASSERT_EQ(result, 0);
    const std::vector<uint16_t> shown = gl_capture::Capture(window);
    EXPECT_TRUE(FinishFrame(window));

    // The plain backdrop: the captured scene tinted by the dim colour.
    const uint32_t dim = 0x787F9C;
    EXPECT_EQ(At(shown, 20, 20), Packed565(Modulate(kLeft, dim)));
    EXPECT_EQ(At(shown, 460, 250), Packed565(Modulate(kRight, dim)));

    // The popup opens at the screen's centre and covers it with its own
    // frame, so the centre is neither dimmed half.
    const uint16_t centre = At(shown, 240, 136);
    EXPECT_NE(centre, Packed565(Modulate(kLeft, dim)));
    EXPECT_NE(centre, Packed565(Modulate(kRight, dim)));
    const Lit changed = PixelsWhere(0, 0, kWidth, kHeight, [&](size_t at) {
        const uint16_t left = Packed565(Modulate(kLeft, dim));
        const uint16_t right = Packed565(Modulate(kRight, dim));
        return shown[at] != left && shown[at] != right;
    });
    EXPECT_GT(changed.count, 0);
    EXPECT_LT(changed.x0, 2 * 240);
    EXPECT_GT(changed.x1, 2 * 240);
    EXPECT_GT(changed.x0, 0) << "the dimmed scene shows left of the popup";
    EXPECT_LT(changed.x1, kWidth - 1) << "and right of it";
}
