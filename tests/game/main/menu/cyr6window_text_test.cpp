/*
 * Checks what a window records when it draws text, both from a coded string and from its line
 * buffer. Each test opens a draw list, draws, copies the recorded commands and closes the list
 * before judging the vertices. Positions follow from the window set up in the fixture, at 40, 30
 * with four visible lines, and from the class-3 font metrics.
 */
#include "game/main/menu/cyr6window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "menu_fixture.h"
#include "system/log_capture.h"

namespace {

class WindowTextTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // The font is loaded before the window is set up, so it is ready for each test's text.
        LoadFont(WriteFontFile(MakeTestFont()));
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        Capture([&] { m_window.Init(&m_g->m_Window); });
        m_window.SetWindowByChars(40, 30, 20, 4);
    }
    CYr6Window m_window;
};

} // namespace

TEST_F(WindowTextTest, CodedTextDrawsItsRunsInTheirColours)
{
    Open();
    // The code #3C switches to palette entry 3 and #0C back to entry 0. The codes take no width:
    // the two-character runs start at 0, 14 and 28.
    m_window.PutCodedText(0, 0, "ab#3Ccd#0Cef", 0, 400, 1.0f, 1.0f);
    std::vector<stCueCommand> draws = Draws();
    Close();
    ASSERT_EQ(draws.size(), 3u);
    const int cell = 7; // half the class-3 glyph
    const uint32_t colours[3] = {m_g->m_aUiColour[0], m_g->m_aUiColour[3], m_g->m_aUiColour[0]};
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<DeviceVertex2D> strip = Vertices2D(draws[i]);
        EXPECT_FLOAT_EQ(strip[0].x, static_cast<float>(i * 2 * cell)) << "run " << i;
        EXPECT_EQ(strip[0].diffuse & 0xFFFFFF, colours[i] & 0xFFFFFF) << "run " << i;
    }
}

TEST_F(WindowTextTest, CodedTextDrawsIconsBetweenItsRuns)
{
    m_window.m_->m_nIconTex = static_cast<int16_t>(m_icon);
    Open();
    m_window.PutCodedText(0, 0, "ab#5Icd", 0, 400, 1.0f, 1.0f);
    std::vector<stCueCommand> draws = Draws();
    Close();
    ASSERT_EQ(draws.size(), 3u) << "icon, then the runs before and after it";
    const std::vector<DeviceVertex2D> icon = Vertices2D(draws[0]);
    float left = icon[0].x;
    float top = icon[0].y;
    for (const DeviceVertex2D& v : icon) {
        left = std::min(left, v.x);
        top = std::min(top, v.y);
    }
    // The icon is recorded first although it sits mid-text. A column counts 8 pixels here, not the
    // 7 of a text cell, so the left edge is 40 + 16 + 16 = 72.
    EXPECT_FLOAT_EQ(left, 40.0f + 16.0f + 2 * 8) << "two columns in, from the text origin";
    EXPECT_FLOAT_EQ(top, 30.0f + 16.0f);
}

TEST_F(WindowTextTest, CodedTextStopsAfterTheLastVisibleLine)
{
    Open();
    // Three kinds of line end split this into five lines; the window shows four, so e is never
    // drawn.
    m_window.PutCodedText(0, 0, "a\nb\\nc\001d\ne", 0, 400, 1.0f, 1.0f);
    std::vector<stCueCommand> draws = Draws();
    Close();
    EXPECT_EQ(draws.size(), 4u) << "four visible lines";
}

TEST_F(WindowTextTest, DrawTextDrawsTheVisibleLinesOfTheBuffer)
{
    ASSERT_TRUE(m_window.AllocLineBuffer(3, 20));
    CYr6Window::SetText(&m_window, "one\ntwo\nsix");
    m_window.m_->m_nTopLine = 1;
    Open();
    m_window.DrawText(56, 46);
    std::vector<stCueCommand> draws = Draws();
    Close();
    // Top line 1 of 3 with 4 visible: lines 1 and 2 (each a shadow and the
    // text), nothing past the buffer. A strip starts at its glyphs' bottom
    // left, 14 pixels below the line's top in class 3.
    std::vector<float> tops;
    for (const stCueCommand& draw : draws) {
        tops.push_back(Vertices2D(draw)[0].y);
    }
    // The first visible line has its top at 46, so its glyph bottom is 46 + 14 = 60, and the next
    // is 18 lower at 78. Each shadow is recorded before its text and lies one pixel further down.
    EXPECT_EQ(tops, (std::vector<float>{61.0f, 60.0f, 79.0f, 78.0f}));
}
