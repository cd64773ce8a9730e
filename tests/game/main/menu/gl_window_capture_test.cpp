#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cyr6window.h"
#include "gl_capture.h"
#include "gl_started_fixture.h"
#include "support/window_sheet_writer.h"

namespace {

using namespace gl_capture;

constexpr int32_t kIcon = 5;
constexpr int32_t kIconX = 120; // from the text origin
constexpr int32_t kIconY = 40;

// A plain window whose draw adds its scroll bar and one icon.
class IconWindow : public CYr6Window {
public:
    void Draw() override
    {
        CYr6Window::Draw();
        DrawScroll();
        DrawIconXY(kIconX, kIconY, kIcon, 16, 16, 0);
    }
};

// A style-0 window at (40, 30),
// inner 160 x 72, four lines shown of six, the first two "AB" and "C".
class GlWindowCapture : public GlStartedTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(m_window.Init(&m_g->m_Window), 1);
        ASSERT_GE(m_window.m_->m_nFrameTex, 0) << "the frame sheet from the data root";
        ASSERT_GE(m_window.m_->m_nIconTex, 0) << "the icon sheet from the data root";
        ASSERT_EQ(m_g->m_TexMgr.GetWidth(m_window.m_->m_nFrameTex), kFrameSheetSide);
        m_window.SetWindow(40, 30, 160, 72, 0, 4, 0);
        ASSERT_TRUE(m_window.AllocLineBuffer(6, 20));
        CYr6Window::SetText(&m_window, "AB\nC\n\n\n\n");
        ASSERT_EQ(m_window.m_->m_nLineCount, 6);
        m_g->AddWindow(&m_window, 0, 0);
        m_window.Open(0);
        for (int i = 0; i < 5; ++i) {
            m_g->m_Clock.Step();
        }
        ASSERT_EQ(m_window.m_->m_dwColour, 0xFFFFFFFFu);
    }

    IconWindow m_window;
};

} // namespace

TEST_F(GlWindowCapture, EachFramePatchFillsItsDoubledRectangle)
{
    const std::vector<uint16_t> frame = Frame([&] { m_window.DrawWindowFrame(); });
    // Screen columns and rows of the nine patches: 16-pixel corners and
    // edges stretched over the inner 160 x 72.
    const int32_t xs[4] = {40, 56, 216, 232};
    const int32_t ys[4] = {30, 46, 118, 134};
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t col = 0; col < 3; ++col) {
            const int32_t patch = row * 3 + col;
            const stSheetRegion region =
                FrameSheetRegion("style 0 patch " + std::to_string(patch));
            EXPECT_EQ(CountOther(frame, 2 * xs[col], 2 * ys[row], 2 * xs[col + 1],
                                 2 * ys[row + 1], Packed565(region.rgb)),
                      0)
                << region.name;
        }
    }
    EXPECT_EQ(2 * (xs[1] - xs[0]), 32) << "corners are 32 x 32 window pixels";
    const Lit all = LitIn(frame, 0, 0, kWidth, kHeight);
    EXPECT_EQ(all.count, (2 * (232 - 40)) * (2 * (134 - 30))) << "nothing lit outside the frame";
}

TEST_F(GlWindowCapture, TextScrollBarAndIconDrawInPlaceAndTheBackgroundStaysUntouched)
{
    const std::vector<uint16_t> frame = Frame([&] { m_window.Draw(); });

    // The icon's cell, 16 x 16 from the text origin (56, 46) moved by its point.
    const int32_t iconX = 40 + 16 + kIconX;
    const int32_t iconY = 30 + 16 + kIconY;
    EXPECT_EQ(CountOther(frame, 2 * iconX, 2 * iconY, 2 * (iconX + 16), 2 * (iconY + 16),
                         Packed565(IconCellColour(kIcon))),
              0);

    // The scroll bar, 16 wide, 18 in from the right edge: the thumb of the
    // first page over the track's top, then the track's middle and bottom.
    const int32_t barX = 40 + 192 - 18 + 8;
    const struct {
        int32_t y;
        const char* piece;
    } bar[] = {{54, "thumb top"},     {70, "thumb middle"}, {86, "thumb bottom"},
               {98, "track middle"}, {110, "track bottom"}};
    for (const auto& b : bar) {
        EXPECT_EQ(At(frame, barX, b.y), Packed565(FrameSheetRegion(b.piece).rgb)) << b.piece;
    }

    // The two text lines from the text origin, 18 pixels apart: their
    // letters' colours show in their rows.
    auto shows = [&](uint32_t rgb, int32_t top) {
        for (int32_t y = 2 * top; y < 2 * (top + 18); ++y) {
            for (int32_t x = 2 * 56; x < 2 * 120; ++x) {
                if (frame[static_cast<size_t>(y) * kSide + x] == Packed565(rgb)) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(shows(kLetters[0], 46)) << "'A' on the first line";
    EXPECT_TRUE(shows(kLetters[1], 46)) << "'B' on the first line";
    EXPECT_TRUE(shows(kLetters[2], 64)) << "'C' on the second line";
    EXPECT_FALSE(shows(kLetters[2], 46)) << "no 'C' on the first line";

    // Nothing outside the frame.
    const Lit all = LitIn(frame, 0, 0, kWidth, kHeight);
    const Lit inside = LitIn(frame, 2 * 40, 2 * 30, 2 * 232, 2 * 134);
    EXPECT_EQ(all.count, inside.count);
}

TEST_F(GlWindowCapture, ZoomAtHalfFadeShowsTheFrameAtSineQuarterPiOfItsHeight)
{
    CWindowWork& w = *m_window.m_;
    // The style-0 frame is 16 + 72 + 16 high.
    const int32_t frameHeight = 16 + w.m_nInnerHeight + 16;
    const float middle = 30.0f + static_cast<float>(frameHeight) / 2.0f;
    w.m_afZoom[0] = 40.0f;
    w.m_afZoom[1] = middle;
    w.m_afZoom[2] = 40.0f + static_cast<float>(w.m_nOuterWidth);
    w.m_afZoom[3] = middle;
    m_window.SetWorkFlags(kWorkZoom);
    w.m_fFade = 0.5f;
    const std::vector<uint16_t> frame = Frame([&] { m_window.DrawWindowFrame(); });

    const Lit lit = LitIn(frame, 0, 0, kWidth, kHeight);
    const double height = std::sin(std::numbers::pi / 4.0) * 2.0 * frameHeight;
    EXPECT_NEAR(lit.Height(), height, 4.0);
    EXPECT_NEAR((lit.y0 + lit.y1 + 1) / 2.0, 2.0 * middle, 2.0) << "centred on the middle line";
    EXPECT_EQ(lit.x0, 2 * 40) << "the zoom keeps the width";
    EXPECT_EQ(lit.Width(), 2 * w.m_nOuterWidth);
}
