#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/menu/gl_started_fixture.h"
#include "game/main/title/ctitlemenu.h"
#include "support/movie_writer.h"
#include "support/play_data_writer.h"
#include "system/log_capture.h"

namespace {

// The play command's sample data root under the real logo and title scenes
// on the OpenGL device, stepped by whole frames.
class GlTitlePlayTest : public GlStartedTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        m_g->m_Window.ShowMainWindow();
        m_g->m_Clock.Resume();
        m_g->m_SaveData.m_SystemLoaded = 1;
    }
    void TearDown() override
    {
        if (m_g != nullptr && m_g->m_pTitleData != nullptr) {
            Capture([&] { m_g->TitleRelease(); });
        }
        if (m_g != nullptr && m_g->m_pLogoData != nullptr) {
            Capture([&] { m_g->LogoRelease(); });
        }
        GlStartedTest::TearDown();
    }

    // Frames until `done` holds; false when it did not within 600.
    template <class Done> bool FramesUntil(Done done)
    {
        for (int i = 0; i < 600; ++i) {
            if (done()) {
                return true;
            }
            Capture([&] { m_g->Frame(); });
        }
        return false;
    }
};

// Green and blue of packed pixels (the movie's column and row) within one
// step: the picture is sampled linearly.
bool SameColumnAndRow(uint16_t got, const TestRgb& c)
{
    const uint16_t want = gl_capture::Packed565(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
    return std::abs(((got >> 5) & 0x3F) - ((want >> 5) & 0x3F)) <= 1 &&
           std::abs((got & 0x1F) - (want & 0x1F)) <= 1;
}

TEST_F(GlTitlePlayTest, TheLogoMovieThenTheIntroPictureWithItsPromptBand)
{
    Capture([&] { CGlobal::LogoScene(*m_g, 0); });
    ASSERT_TRUE(FramesUntil([&] { return m_g->m_pLogoData != nullptr; }));
    for (int i = 0; i < 4; ++i) {
        Capture([&] { m_g->Frame(); });
    }
    ASSERT_NE(m_g->m_pLogoData, nullptr) << "the logo still plays";
    std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
    // The 480 x 272 movie fills the screen: each unit shows its own column
    // and row, across all four strips.
    for (auto [x, y] : {std::pair{0, 0}, {127, 40}, {128, 40}, {300, 136}, {479, 271}}) {
        EXPECT_TRUE(SameColumnAndRow(gl_capture::At(frame, x, y), TestMovieColour(0, x, y)))
            << x << "," << y << ": " << gl_capture::At(frame, x, y);
    }

    ASSERT_TRUE(FramesUntil([&] {
        const auto* title = static_cast<const CTitleMenu*>(m_g->m_pTitleData);
        return title != nullptr && title->m_nState == 1 && title->m_nSubState == 3;
    })) << "the intro's prompt is shown";
    frame = gl_capture::Capture(m_g->m_Window);
    const uint16_t picture = gl_capture::Packed565(TitlePictureColour());
    EXPECT_EQ(gl_capture::CountOther(frame, 0, 0, gl_capture::kWidth, 440, picture), 0)
        << "the intro picture above the band";
    EXPECT_EQ(gl_capture::CountOther(frame, 0, 500, gl_capture::kWidth, 540, picture), 0)
        << "and below it";
    // The pulsing prompt over the band, units 128-352 across and 224-248 down.
    EXPECT_EQ(gl_capture::CountOther(frame, 256, 448, 704, 496, picture), 448 * 48)
        << "the prompt covers its rectangle";
    EXPECT_EQ(gl_capture::CountOther(frame, 0, 448, 256, 496, picture), 0)
        << "beside the prompt the picture shows";
}

} // namespace
