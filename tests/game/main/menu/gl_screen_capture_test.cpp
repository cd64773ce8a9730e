/*
 * Draws frames on the OpenGL device at two window sizes and checks the 16-bit pixels that
 * captures, fades and the shatter leave. A test draws inside Frame, which ends by presenting, then
 * captures the result into a slot, and Picture copies that slot into a packed vector indexed as y
 * * width + x. A later capture into the same slot replaces its pixels, so a picture needed for
 * comparison is copied out first. Draws use virtual screen units while pixels are read in window
 * units, so expected positions are scaled and kept clear of edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "host/device/host_device.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "system/cconfig.h"
#include "system/cyr6calc.h"

namespace {

struct WindowSize {
    int32_t width;
    int32_t height;
};

// The started global object on the OpenGL device, its window the size the
// settings file beside it asks for; captures read back what was really drawn.
class GlScreenCapture : public NullGlobalTest, public testing::WithParamInterface<WindowSize> {
protected:
    // The settings file and its folder must be in place before StartOnGl, because the window takes
    // its size from them. The two size checks prove that the file was read; without them both
    // parameter sets could run at one default size unnoticed.
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        ASSERT_TRUE(m_temp.Enter());
        const WindowSize size = GetParam();
        m_temp.WriteFile("config.ini", "[Video]\nWindowWidth=" + std::to_string(size.width) +
                                           "\nWindowHeight=" + std::to_string(size.height) +
                                           "\nWindowMode=1\n");
        SetConfigFolder(m_temp.m_root);
        ASSERT_EQ(StartOnGl(), 1) << m_startLog;
        ASSERT_EQ(m_g->m_Window.m_width, size.width);
        ASSERT_EQ(m_g->m_Window.m_height, size.height);
        CWindow::MainWindow().m_active = 1;
        m_g->m_Capture.InitSlots();
        // Made without pixels: white.
        m_g->m_nTexWhite =
            static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        ASSERT_GE(m_g->m_nTexWhite, 0);
    }

    // The global object is torn down first, while its settings folder and the temp root are still
    // in place.
    void TearDown() override
    {
        NullGlobalTest::TearDown();
        SetConfigFolder("");
        m_temp.Leave();
    }

    TempRoot m_temp;

    // The list is opened before the draw and submitted and waited for before Present, so the
    // draw's commands are finished when the frame is shown. A failed ASSERT here returns from
    // Frame alone: the calling test goes on, with the failure recorded.
    template <class Draw> void Frame(Draw draw)
    {
        ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
        m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
        draw();
        m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
        m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
        ASSERT_EQ(m_g->m_Window.Present(), 1);
    }

    // The picture of a slot, W x H of its S-wide rows.
    std::vector<uint16_t> Picture(int32_t slot)
    {
        const CWindow& window = m_g->m_Window;
        const uint16_t* pixels = CScreenCapture::AlignedPixels(m_g->m_Capture.m_apBuffer[slot]);
        std::vector<uint16_t> picture;
        for (int32_t y = 0; y < window.m_height; ++y) {
            // Rows in the buffer are GetOffscreenSize() pixels apart, which may be more than the
            // window's width. Copying just the first m_width pixels of a row drops the padding, so
            // pictures compare index by index.
            const uint16_t* row = pixels + y * window.GetOffscreenSize();
            picture.insert(picture.end(), row, row + window.m_width);
        }
        return picture;
    }
};

// Opaque colours that differ from bar to bar: red rises by 16, green falls by 16 and blue wraps
// within a byte. Bar 3 has red 48, green 207 and blue 291 & 0xFF = 35, giving 0xFF30CF23. The
// index must stay within 0 to 15, as at 16 the green would be -1 and its sign bits would spill
// into the other channels.
uint32_t BarColour(int i)
{
    return 0xFF000000u | static_cast<uint32_t>(i * 16) << 16 |
           static_cast<uint32_t>(255 - i * 16) << 8 | static_cast<uint32_t>((i * 97) & 0xFF);
}

TEST_P(GlScreenCapture, ACapturedFrameDrawnAgainGivesTheSameColours)
{
    constexpr int kBars = 16;
    constexpr int kBarWidth = CWindow::kVirtualWidth / kBars;
    Frame([&] {
        for (int i = 0; i < kBars; ++i) {
            CYr6Calc::FillRect2D(BarColour(i), i * kBarWidth, 0, kBarWidth, CWindow::kVirtualHeight,
                                 0.0f);
        }
    });
    ASSERT_EQ(m_g->m_Capture.Capture(1, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> bars = Picture(1);
    // This frame draws nothing but the slot, so its bars can come from the captured picture alone.
    Frame([&] { m_g->m_Capture.DrawSlot(0xFFFFFFFF, 1); });
    ASSERT_EQ(m_g->m_Capture.Capture(2, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> again = Picture(2);

    const int32_t width = m_g->m_Window.m_width;
    // A blank first frame would match a blank second one, so the first and last bars must differ
    // before the comparison means anything.
    ASSERT_NE(bars[0], bars[width - 1]) << "the bars were drawn";
    int compared = 0;
    for (int32_t y = 0; y < m_g->m_Window.m_height; y += 7) {
        for (int32_t x = 0; x < width; ++x) {
            // The pixel's distance into its bar, in virtual units. On a 480-unit screen with
            // 30-unit bars, pixel 62 of a 960-wide window lies at 31, which is 1 into the second
            // bar, and is skipped as less than 2 from the edge.
            const float inBar = std::fmod(static_cast<float>(x * CWindow::kVirtualWidth) /
                                              static_cast<float>(width),
                                          static_cast<float>(kBarWidth));
            if (inBar < 2.0f || inBar >= kBarWidth - 2.0f) {
                continue; // bar edges aside
            }
            ASSERT_EQ(again[y * width + x], bars[y * width + x]) << x << "," << y;
            ++compared;
        }
    }
    // Guards against the edge test skipping every pixel, which would let the loop pass without
    // comparing.
    EXPECT_GT(compared, 0);
    m_g->RunDeferredRequests();
}

TEST_P(GlScreenCapture, AHalfFadeOverWhiteGivesMidGrey)
{
    m_g->m_Capture.SetLevel(0.0f);
    m_g->m_Capture.FadeOut(0.0f, 128, 0);
    Frame([&] {
        CYr6Calc::FillRect2D(0xFFFFFFFF, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight,
                             0.0f);
        m_g->m_Capture.Draw(0);
    });
    ASSERT_EQ(m_g->m_Capture.Capture(1, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> picture = Picture(1);
    // Half the size is the start of the middle row, as both heights are even; half a width more is
    // its centre. At 480 x 272 that is 65280 + 240, row 136 and column 240.
    const uint16_t centre = picture[picture.size() / 2 + m_g->m_Window.m_width / 2];
    SCOPED_TRACE(testing::Message() << std::hex << centre);
    // 127/255 of white: red and blue 15 or 16 of 31, green 31 or 32 of 63.
    EXPECT_NEAR(centre >> 11, 15.5, 1.0);
    EXPECT_NEAR((centre >> 5) & 0x3F, 31.5, 1.0);
    EXPECT_NEAR(centre & 0x1F, 15.5, 1.0);
    m_g->RunDeferredRequests();
}

TEST_P(GlScreenCapture, TheFadeBarsDarkenOnlyTheTopAndBottomSixteenRows)
{
    m_g->m_Fade.Clear();
    m_g->m_Fade.StartOut();
    m_g->m_Fade.Update(500.0f);
    Frame([&] {
        CYr6Calc::FillRect2D(0xFFFFFFFF, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight,
                             0.0f);
        m_g->m_Fade.Draw();
    });
    ASSERT_EQ(m_g->m_Capture.Capture(1, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> picture = Picture(1);
    const int32_t width = m_g->m_Window.m_width;
    const int32_t height = m_g->m_Window.m_height;
    // The bar's height in window rows, multiplied before dividing to keep the integer exact. With
    // 272 virtual rows, a 544-row window has 32-row bars: rows 30 and 513 must be black, rows 33
    // and 510 white.
    const int32_t bar = 16 * height / CWindow::kVirtualHeight;
    const int32_t x = width / 2;
    // One row of each side of a bar's edge is left to the sampling.
    EXPECT_EQ(picture[0 * width + x], 0);
    EXPECT_EQ(picture[(bar - 2) * width + x], 0);
    EXPECT_EQ(picture[(bar + 1) * width + x], 0xFFFF);
    EXPECT_EQ(picture[(height / 2) * width + x], 0xFFFF);
    EXPECT_EQ(picture[(height - bar - 2) * width + x], 0xFFFF);
    EXPECT_EQ(picture[(height - bar + 1) * width + x], 0);
    EXPECT_EQ(picture[(height - 1) * width + x], 0);
    m_g->RunDeferredRequests();
}

// Follows one shatter through three stages: the field still whole, the pieces part of the way with
// the battle showing between them, and the battle alone once the fade has ended.
TEST_P(GlScreenCapture, TheShatterBreaksTheFieldAwayFromTheBattle)
{
    constexpr uint32_t kBattle = 0xFF2040C0;
    const auto field = [] {
        for (int i = 0; i < 16; ++i) {
            CYr6Calc::FillRect2D(BarColour(i), i * 30, 0, 30, CWindow::kVirtualHeight, 0.0f);
        }
    };
    const auto battle = [] {
        CYr6Calc::FillRect2D(kBattle, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight, 0.0f);
    };
    CScreenCapture& capture = m_g->m_Capture;
    Frame(field);
    ASSERT_EQ(capture.Capture(2, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> fieldPicture = Picture(2);

    capture.StartShatter(0.15f);
    Frame([&] { capture.Draw(0); });
    ASSERT_EQ(capture.Capture(2, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> whole = Picture(2);
    const int32_t width = m_g->m_Window.m_width;
    int same = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        same += whole[i] == fieldPicture[i] ? 1 : 0;
    }
    // The share is taken in integers: at 480 x 272, more than 124032 of the 130560 pixels must
    // match.
    EXPECT_GT(same, static_cast<int>(whole.size() * 95 / 100)) << "bar edges aside";

    capture.StartEncounterIn(1.5f);
    // Sets the level by hand to a point where both pictures must be visible. The battle is drawn
    // before the capture, so that the pieces lie over it.
    capture.SetLevel(50.0f);
    Frame([&] {
        battle();
        capture.Draw(1);
    });
    ASSERT_EQ(capture.Capture(2, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> falling = Picture(2);
    // 0x2040C0 as R5G6B5.
    constexpr uint16_t battle565 = (0x20 >> 3) << 11 | (0x40 >> 2) << 5 | 0xC0 >> 3;
    int battlePixels = 0;
    int fieldPixels = 0;
    for (size_t i = 0; i < falling.size(); ++i) {
        battlePixels += falling[i] == battle565 ? 1 : 0;
        // Counts field pixels still at their old place. A pixel of the battle's colour, 0x2218, is
        // left out even if the field had the same value there, so no pixel counts for both.
        fieldPixels += falling[i] == fieldPicture[i] && falling[i] != battle565 ? 1 : 0;
    }
    EXPECT_GT(battlePixels, 0);
    EXPECT_GT(fieldPixels, 0);

    // Steps the fade until it reports its end. The capture then has no type, and its Draw must
    // leave the battle's corner and centre untouched.
    while (capture.IsFadingIn()) {
        capture.UpdateFade(33.0f);
    }
    ASSERT_EQ(capture.m_nType, CScreenCapture::kTypeNone);
    Frame([&] {
        battle();
        capture.Draw(1);
    });
    ASSERT_EQ(capture.Capture(2, 1, 0, 0, 512, 0), 1);
    const std::vector<uint16_t> after = Picture(2);
    EXPECT_EQ(after[0], battle565);
    EXPECT_EQ(after[after.size() / 2 + width / 2], battle565);
    m_g->RunDeferredRequests();
}

// The names read "480x272" and "960x544"; an "x" joins the numbers because GoogleTest allows only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Sizes, GlScreenCapture,
                         testing::Values(WindowSize{480, 272}, WindowSize{960, 544}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
