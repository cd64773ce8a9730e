#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/title/gl_title_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"

namespace {

constexpr uint32_t kRawDecide = 0x8;

// The play command's sample data root under the real logo and title scenes
// on the OpenGL device, stepped by whole frames with the keyboard scripted.
class GlTitlePlayTest : public GlTitleTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        StartScenes();
        m_g->m_SaveData.m_SystemLoaded = 1;
    }

    // The capture, also written as a PNG file beside CTest's log.
    std::vector<uint16_t> CaptureAs(const char* name)
    {
        std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
        EXPECT_TRUE(gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name));
        return frame;
    }
};

int Luma565(uint16_t p)
{
    return (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2;
}

// `rgb` under black of alpha 63 (a quarter, truncated).
uint32_t UnderQuarterBlack(uint32_t rgb)
{
    const auto dim = [](uint32_t c) { return c * (255 - 63) / 255; };
    return dim(rgb >> 16 & 0xFF) << 16 | dim(rgb >> 8 & 0xFF) << 8 | dim(rgb & 0xFF);
}

// Window pixels of the screen-unit rectangle [x0, x1) x [y0, y1) not within
// one step of `rgb`.
int32_t CountFar(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 uint32_t rgb)
{
    return gl_capture::PixelsWhere(2 * x0, 2 * y0, 2 * x1, 2 * y1,
                                   [&](size_t at) { return !NearColour(frame[at], rgb); })
        .count;
}

TEST_F(GlTitlePlayTest, TheLogoMovieTheIntroWithItsBandThenTheTopMenuAfterADecidePress)
{
    const int decide = KeyForPadBit(*m_g, m_input, kRawDecide);
    ASSERT_NE(decide, 0) << "a key gives the decide bit";
    Capture([&] { CGlobal::LogoScene(*m_g, 0); });
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pLogoData != nullptr; }));
    for (int i = 0; i < 4; ++i) {
        Capture([&] { m_g->Frame(); });
    }
    ASSERT_NE(m_g->m_pLogoData, nullptr) << "the logo still plays";
    std::vector<uint16_t> frame = CaptureAs("title_logo.png");
    // The 480 x 272 movie fills the screen: the game's name fading in on
    // black at its place.
    const stLettering logoName = play_data::LogoMovieName();
    EXPECT_EQ(CountFar(frame, 0, 0, 480, logoName.y - 2, 0), 0) << "black above the name";
    EXPECT_EQ(CountFar(frame, 0, logoName.y + logoName.pixelHeight + 2, 480, 272, 0), 0)
        << "black below it";
    EXPECT_GT(CountFar(frame, logoName.x, logoName.y, 480 - logoName.x,
                       logoName.y + logoName.pixelHeight, 0),
              1000)
        << "the name's letters";

    ASSERT_TRUE(FramesUntil([&] {
        return Title() != nullptr && Title()->m_nState == 1 && Title()->m_nSubState == 3;
    })) << "the intro's prompt is shown";
    frame = CaptureAs("title_intro.png");
    // The intro picture above the band, its name lettered across the
    // middle of its upper half.
    const uint32_t picture = play_data::kPictureRgb;
    const stLettering name = play_data::PictureTitle();
    EXPECT_EQ(CountFar(frame, 0, 0, 480, name.y - 4, picture), 0) << "the picture above its name";
    EXPECT_EQ(CountFar(frame, 0, name.y + name.pixelHeight + 4, 480, 224, picture), 0)
        << "and below it";
    EXPECT_GT(CountFar(frame, 0, name.y, 480, name.y + name.pixelHeight, picture), 1000)
        << "the name's letters";
    EXPECT_EQ(CountFar(frame, 0, 248, 480, 272, picture), 0) << "the picture below the band";
    // The band darkens the picture by a quarter across the screen, units
    // 224-248 down; the pulsing prompt's words lie on it between 128 and 352.
    const uint32_t band = UnderQuarterBlack(picture);
    EXPECT_EQ(CountFar(frame, 0, 224, 128, 248, band), 0) << "the band left of the prompt";
    EXPECT_EQ(CountFar(frame, 352, 224, 480, 248, band), 0) << "and right of it";
    EXPECT_GT(CountFar(frame, 128, 224, 352, 248, band), 200) << "the prompt's words";

    // A decide press ends the intro; the menu phase fades the model in, the
    // logo band after it, and the top menu's strips slide to rest.
    m_input.PressVirtualKey(decide);
    Capture([&] { m_g->Frame(); });
    m_input.ReleaseAll();
    ASSERT_TRUE(FramesUntil([&] { return TopMenuAtRest(); }))
        << "the top menu at rest under the full logo band";
    Capture([&] { m_g->Frame(); });
    frame = CaptureAs("title_menu.png");

    // The logo band covers units 9-46 down across the screen; linear
    // filtering at twice the size blends its top row and left column with
    // the sheet's wrapped edge, so its colour is checked inside them, right
    // of the game's name lettered at its left.
    const gl_capture::Lit bandRows = gl_capture::LitIn(frame, 480, 0, 481, 120);
    EXPECT_EQ(bandRows.y0, 18);
    EXPECT_EQ(bandRows.y1, 91);
    const stLettering logo = play_data::LogoBandTitle();
    EXPECT_EQ(gl_capture::PixelsWhere(
                  2 * 160, 19, gl_capture::kWidth, 86,
                  [&](size_t at) { return !NearColour(frame[at], play_data::kLogoBandRgb); })
                  .count,
              0)
        << "the logo band's colour";
    EXPECT_GT(gl_capture::PixelsWhere(2 * logo.x, 18, 2 * 160, 86,
                                      [&](size_t at) { return Luma565(frame[at]) > 100; })
                  .count,
              500)
        << "the game's name on the band";
    EXPECT_EQ(CountFar(frame, 0, 0, 480, 9, 0), 0) << "black above the band";
    EXPECT_EQ(CountFar(frame, 240, 46, 480, 272, 0), 0) << "black right of the menu";

    // Without the cleared game the items are New Game, Continue, Settings
    // and Quit; the cursor (Continue) rests at x -1, the others at -11,
    // item j at y 107 + 30 j.
    const CTitleTopMenu& menu = Title()->m_TopMenu;
    ASSERT_EQ(menu.m_->m_nLineCount, 4);
    const int cursor = menu.m_->m_nCursor;
    ASSERT_EQ(cursor, 1);
    for (int j = 0; j < 4; ++j) {
        const int left = j == cursor ? -1 : -11;
        const int top = 107 + 30 * j;
        // Away from the cursor glyph, which lies over the left of the cursor
        // strip and the one above it; a texel row of the sheet parts the
        // strips (which point sampling at twice the size may show as one
        // window row more or less).
        const gl_capture::Lit strip =
            gl_capture::PixelsWhere(60, 2 * top, gl_capture::kWidth, 2 * (top + 30),
                                    [&](size_t at) { return frame[at] != 0; });
        EXPECT_EQ(strip.x1 + 1, 2 * (left + 118)) << "item " << j << "'s right edge";
        EXPECT_NEAR(strip.Height(), 56, 1) << "item " << j;
        // The strip's colour right of its word.
        if (j == cursor) {
            // The cursor strip glows: each channel its sheet colour and more.
            const uint16_t got = gl_capture::At(frame, left + 115, top + 15);
            const uint16_t base = gl_capture::Packed565(play_data::kStripRgb);
            EXPECT_GT(got >> 11, base >> 11) << got;
            EXPECT_GE((got >> 5) & 0x3F, (base >> 5) & 0x3F) << got;
        } else {
            EXPECT_EQ(
                CountFar(frame, left + 113, top + 1, left + 118, top + 29, play_data::kStripRgb), 0)
                << "item " << j;
        }
    }
    EXPECT_EQ(CountFar(frame, 0, 107 + 30 * 4, 240, 272, 0), 0) << "no fifth item";
    // The cursor glyph: the light strokes of the icon sheet's hand (the
    // block of cells 128, 129, 144 and 145), 24 units square, from x -2, 8
    // units above the cursor strip, left of the words; the hand lies low in
    // the block, its finger at the strip's middle.
    EXPECT_GT(gl_capture::PixelsWhere(0, 2 * 137, 2 * 22, 2 * 160,
                                      [&](size_t at) {
                                          const uint16_t p = frame[at];
                                          return (p >> 11) >= 20 && ((p >> 5) & 0x3F) >= 40 &&
                                                 (p & 0x1F) >= 18;
                                      })
                  .count,
              20)
        << "the hand";
}

} // namespace
