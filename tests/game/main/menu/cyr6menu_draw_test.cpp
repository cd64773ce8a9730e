/*
 * Checks where and in what colour a menu draws its separators, highlight bar, hand cursor and
 * text. The fixture builds one menu, writes its work fields directly and turns each draw command
 * into a bounding box or a list of vertices. Expected positions are worked out from the window
 * origin (100, 40), the 16-pixel frame and the line and glyph heights the menu chose for itself.
 */
#include "game/main/menu/cyr6menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/main/cglobal.h"
#include "menu_fixture.h"
#include "support/font_file_writer.h"
#include "system/log_capture.h"

namespace {

// A 6-item menu at (100, 40), all lines visible, item 3 disabled, the
// cursor on item 2, open with focus, drawing from the fixture's sheets.
class MenuDrawingTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        Capture([&] { ASSERT_TRUE(m_menu.Setup(6, 16, 6, nullptr, nullptr, m_enable)); });
        const char* const items[6] = {"New", "Load", "Settings", "Extra", "Credits", "Quit"};
        for (int i = 0; i < 6; ++i) {
            m_menu.AddItem(items[i], 0, i == 3 ? 0 : 1);
        }
        m_menu.AutoSize(100, 40, 0, 0, 1, 2);
        // These fields are set by hand after AutoSize because no clock step runs here to fade the
        // menu in. Without the sheets, flags and alpha the tests would depend on the opening
        // animation.
        m_menu.m_->m_nFrameTex = static_cast<int16_t>(m_sheet);
        m_menu.m_->m_nIconTex = static_cast<int16_t>(m_icon);
        m_menu.m_->m_wFlags = kWorkShown | kWorkOpen | kWorkFocus;
        m_menu.m_->m_fAlpha = 255.0f;
        m_menu.m_->m_dwColour = 0xFFFFFFFF;
    }
    void TearDown() override
    {
        // AutoSize lists the menu with the shell, and m_menu lives until the fixture is destroyed,
        // after TearDown. Unlisting it here keeps the shell from holding a pointer to a dead menu.
        m_g->RemoveAllWindows();
        MenuDrawTest::TearDown();
    }

    // Gives one bounding box per draw command, in the order drawn, so a test can check both the
    // count and the place of each piece.
    std::vector<Box> Boxes(const std::function<void()>& draw)
    {
        Open();
        draw();
        std::vector<Box> boxes;
        for (const stCueCommand& command : Draws()) {
            boxes.push_back(BoundsOf(Vertices2D(command)));
        }
        Close();
        return boxes;
    }

    // The top of line i's band.
    float BandY(int i) const
    {
        const CWindowWork& w = *m_menu.m_;
        return static_cast<float>(40 + 16 + i * w.m_nLineHeight -
                                  (w.m_nLineHeight - w.m_nGlyphHeight) / 2);
    }

    // Lent to Setup, so it is declared before the menu and is destroyed after it.
    uint8_t m_enable[6] = {};
    CYr6Menu m_menu;
};

} // namespace

TEST_F(MenuDrawingTest, SeparatorsLieBetweenTheLinesAcrossTheWholeWidth)
{
    std::vector<Box> rules = Boxes([&] { m_menu.DrawSeparators(); });
    ASSERT_EQ(rules.size(), 5u);
    const float right = static_cast<float>(100 + m_menu.m_->m_nOuterWidth);
    for (int i = 1; i <= 5; ++i) {
        const Box& rule = rules[i - 1];
        EXPECT_NEAR(rule.x0, 100, 0.51) << "rule " << i;
        EXPECT_NEAR(rule.x1, right, 0.51) << "rule " << i;
        EXPECT_NEAR(rule.y0, BandY(i), 0.51) << "rule " << i;
        EXPECT_NEAR(rule.y1, BandY(i) + 2, 0.51) << "rule " << i;
    }
    m_menu.m_->m_bStyle = 6;
    EXPECT_TRUE(Boxes([&] { m_menu.DrawSeparators(); }).empty());
}

TEST_F(MenuDrawingTest, TheHighlightBarCrossesTheCursorRowAndGoesWithoutACursor)
{
    std::vector<Box> bars = Boxes([&] { m_menu.DrawHighlight(); });
    ASSERT_EQ(bars.size(), 1u);
    // The bar stops 12 pixels short of the outer edge on both sides.
    EXPECT_NEAR(bars[0].x0, 112, 0.51);
    EXPECT_NEAR(bars[0].x1, static_cast<float>(100 + m_menu.m_->m_nOuterWidth - 12), 0.51);
    EXPECT_NEAR(bars[0].y0, BandY(2), 0.51);
    EXPECT_NEAR(bars[0].y1, BandY(2) + static_cast<float>(m_menu.m_->m_nLineHeight), 0.51);
    m_menu.m_->m_nCursor = -1;
    EXPECT_TRUE(Boxes([&] { m_menu.DrawHighlight(); }).empty());
}

TEST_F(MenuDrawingTest, TheHandSitsLeftOfTheWindowAndBobsWithTheClockWave)
{
    const CWindowWork& w = *m_menu.m_;
    const float top = static_cast<float>(40 + 2 * w.m_nLineHeight - w.m_nLineHeight / 2);
    m_g->m_Clock.m_fWave = 0.0f;
    // With -1 for both coordinates the hand takes its place from the window and the cursor row. It
    // is 32 pixels wide and starts 8 left of the window's edge at 100.
    std::vector<Box> hands = Boxes([&] { m_menu.DrawCursor(-1, -1, 1.0f); });
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(hands[0].x0, 92, 0.51);
    EXPECT_NEAR(hands[0].x1, 124, 0.51);
    EXPECT_NEAR(hands[0].y0, top, 0.51);
    EXPECT_NEAR(hands[0].y1, top + 32, 0.51);
    m_g->m_Clock.m_fWave = 1.0f;
    hands = Boxes([&] { m_menu.DrawCursor(-1, -1, 1.0f); });
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_NEAR(hands[0].y0, top + 3, 0.51);

    m_menu.ClearWorkFlags(kWorkFocus);
    EXPECT_TRUE(Boxes([&] { m_menu.DrawCursor(-1, -1, 1.0f); }).empty()) << "no focus";
}

TEST_F(MenuDrawingTest, ADisabledLineIsDrawnInColourSixAndTheOthersInTheStyleColour)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    m_g->m_aUiColour[0] = 0xFF102030;
    m_g->m_aUiColour[6] = 0xFF405060;
    m_g->m_aUiColour[16] = 0xFF708090;
    const CWindowWork& w = *m_menu.m_;
    const float textTop = static_cast<float>(40 + 16 + (w.m_nLineHeight - w.m_nGlyphHeight) / 2);
    for (uint8_t style : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "style " << int{style});
        m_menu.m_->m_bStyle = style;
        const uint32_t base = style == 3 ? 0xFF708090 : 0xFF102030;
        Open();
        m_menu.DrawText(100 + 16, 40 + 16);
        // Zero marks a line that drew no coloured vertex, so a missing line fails the comparison
        // below.
        std::vector<uint32_t> lineColour(6, 0);
        for (const stCueCommand& draw : Draws()) {
            for (const DeviceVertex2D& v : Vertices2D(draw)) {
                if ((v.diffuse & 0xFFFFFF) == 0) {
                    continue; // the shadow
                }
                const auto line = static_cast<int>((v.y - textTop + 0.5f) / w.m_nLineHeight);
                ASSERT_TRUE(line >= 0 && line < 6) << v.y;
                lineColour[line] = v.diffuse;
            }
        }
        Close();
        for (int line = 0; line < 6; ++line) {
            EXPECT_EQ(lineColour[line], line == 3 ? 0xFF405060u : base) << "line " << line;
        }
    }
}
