/*
 * Drives the battle's prompt widgets by hand and checks what they leave behind: the sliding help
 * bar, the arts name window, the popup window and a two-line menu. The help bar moves by the
 * milliseconds given to Update, whereas the arts name window compares its time with the global
 * clock, so those tests set the clock instead. Checks read widget fields or, for the details bar,
 * the draw commands that DrawsOf collects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/menu/cyr6menu.h"
#include "system/log_capture.h"

namespace {

using Prompts = BattleHudTest;

TEST_F(Prompts, TheHelpBarSlidesInDeceleratingAndBackFromWhereItWas)
{
    // Type 4 is 128 wide, so the bar rests at 480 - 128 = 352 after 250 ms. At half time a
    // constant speed would give 480 - 64 = 416; a smaller x proves the fast start.
    CBtHelpBar& bar = m_battle->m_HelpBar;
    bar.Open(4);
    EXPECT_EQ(bar.m_nX, 480);
    EXPECT_EQ(bar.m_nWidth, 128);
    bar.Update(125.0f);
    const int32_t halfway = bar.m_nX;
    EXPECT_LT(halfway, 480 - 64) << "the second half of the ease: fast first";
    bar.Update(125.0f);
    EXPECT_EQ(bar.m_nX, 352);
    EXPECT_EQ(bar.m_nState, CBtHelpBar::kShown);

    // Closing after 100 ms of a 250 ms slide has to start from the place reached. The way back
    // takes the same 100 ms, here 1 + 99; a jump to 352 first would fail the check after 1 ms.
    bar.Open(4);
    bar.Update(100.0f);
    const int32_t reached = bar.m_nX;
    bar.Close();
    bar.Update(1.0f);
    EXPECT_NEAR(bar.m_nX, reached, 2);
    bar.Update(99.0f);
    EXPECT_EQ(bar.m_nX, 480);
    EXPECT_EQ(bar.m_nState, CBtHelpBar::kHidden);

    bar.Open(1);
    EXPECT_EQ(bar.m_nWidth, 96);
    bar.Open(5);
    EXPECT_EQ(bar.m_nWidth, 96) << "Close keeps the width";
    // Hide needs no Update: the bar is off the screen and hidden at once.
    bar.Hide();
    EXPECT_EQ(bar.m_nState, CBtHelpBar::kHidden);
    EXPECT_EQ(bar.m_nX, 480);
}

TEST_F(Prompts, DetailsWithoutATargetDrawNothingBandIncluded)
{
    CBtHelpBar& bar = m_battle->m_HelpBar;
    bar.Open(CBtHelpBar::kTypeDetails);
    bar.Update(250.0f);
    // The bar has finished its slide, so an empty draw can only come from slot 3 holding no
    // target.
    m_battle->m_anTarget[3] = -1;
    EXPECT_TRUE(DrawsOf([&] { bar.Draw(*m_battle); }).empty());
    m_battle->m_anTarget[3] = 9;
    const std::vector<stCueCommand> draws = DrawsOf([&] { bar.Draw(*m_battle); });
    ASSERT_FALSE(draws.empty());
    const std::vector<Corner> band = CornersOf(draws[0]);
    const Box box = BoundsOf(Vertices2D(draws[0]));
    EXPECT_NEAR(box.x0, 320.0f, 0.01f);
    EXPECT_NEAR(box.x1, 480.0f, 0.01f);
    EXPECT_NEAR(box.Height(), 18.0f, 0.01f);
    for (const Corner& c : band) {
        // The band fades in from left to right: one RGB, with alpha 0 at x 320 and 0x80 at x 480.
        // Their midpoint, 400, tells the two sides apart.
        EXPECT_EQ(c.colour, c.x < 400.0f ? 0x00101030u : 0x80101030u);
    }
}

TEST_F(Prompts, AnArtsNameClosesAfterItsTimeOrStays)
{
    m_g->m_Clock.m_dwTime = 5000;
    CArtsNameWindow& name = m_battle->m_ArtsName;
    name.OpenText(" Attack  ", 2000.0f, 0);
    ASSERT_NE(name.m_, nullptr);
    EXPECT_TRUE(m_g->IsWindowListed(&name));
    EXPECT_EQ(name.m_->m_nY, 8);
    EXPECT_EQ(name.m_->m_nX, 240 - name.m_->m_nOuterWidth / 2);
    // Opened at 5000 for 2000 ms, the window is due at exactly 7000: one millisecond earlier it
    // must still be open.
    m_g->m_Clock.m_dwTime = 6999;
    name.Update();
    EXPECT_EQ(name.GetWorkFlags() & kWorkClosing, 0);
    m_g->m_Clock.m_dwTime = 7000;
    name.Update();
    EXPECT_NE(name.GetWorkFlags() & kWorkClosing, 0);

    // The window is still closing from the step before, so the last check also needs OpenText to
    // have cleared kWorkClosing.
    name.OpenText("TEAMRUSH chance!!", 0.0f, 1);
    EXPECT_EQ(name.m_->m_nY, 136 - name.m_->m_nOuterHeight / 2);
    m_g->m_Clock.m_dwTime = 100000;
    name.Update();
    EXPECT_EQ(name.GetWorkFlags() & kWorkClosing, 0) << "0 stays until closed";
}

TEST_F(Prompts, ALongArtsNameIsCutOnACharacterBoundary)
{
    // 62 single bytes and a two-byte character that would end at byte 64.
    std::string text(62, 'a');
    // A cut at 63 bytes would keep the lead byte 0x82 without its second byte, so the text has to
    // end before the character, at 62.
    text += "\x82\xa0";
    text += std::string(60, 'b');
    std::string log = Capture([&] { m_battle->m_ArtsName.OpenText(text.c_str(), 0.0f, 0); }).log;
    EXPECT_NE(log.find("cut to 62 bytes"), std::string::npos) << log;
    const CWindowWork& w = *m_battle->m_ArtsName.m_;
    ASSERT_NE(w.m_ppszMenu, nullptr);
    EXPECT_EQ(std::strlen(w.m_ppszMenu), 62u);
}

TEST_F(Prompts, APopupWithALineBreakSpansTwoLinesAndCentres)
{
    CPopupWindow& popup = m_battle->m_PopupWindow;
    popup.OpenPopup("Retreat?", -1, -1, 7);
    ASSERT_NE(popup.m_, nullptr);
    const int32_t oneLine = popup.m_->m_nInnerHeight;
    popup.OpenPopup("Retreat?\nThe battle ends.", -1, -1, 8);
    const CWindowWork& w = *popup.m_;
    EXPECT_GT(w.m_nInnerHeight, oneLine);
    EXPECT_EQ(w.m_nX, 240 - w.m_nOuterWidth / 2);
    EXPECT_EQ(w.m_nY, 136 - w.m_nOuterHeight / 2);
    EXPECT_EQ(w.m_nOuterWidth, w.m_nInnerWidth + 32);
    EXPECT_EQ(popup.m_nValue, 8);
    EXPECT_TRUE(m_g->IsWindowListed(&popup));
    popup.OpenPopup("Here", 30, 40, 0);
    EXPECT_EQ(popup.m_->m_nX, 30);
    EXPECT_EQ(popup.m_->m_nY, 40);
}

TEST_F(Prompts, InputValueAnswersTheStoredValueOfTheChosenLine)
{
    CYr6Menu menu;
    char lines[2 * 16] = {};
    uint32_t values[2] = {};
    ASSERT_TRUE(menu.Setup(2, 16, 2, lines, values, nullptr));
    menu.AddItem(" Yes", 1, 1);
    menu.AddItem(" No", 7, 1);
    menu.AutoSize(-1, 136, -1, -1, 1, 0);
    for (int i = 0; i < 5; ++i) {
        m_g->m_Clock.Step();
    }
    // The second line stores 7, which differs from its index 1, so answering the cursor instead of
    // the value would fail.
    menu.m_->m_nCursor = 1;
    m_g->m_Pad.m_dwMenuWord = kMenuDecide;
    EXPECT_EQ(menu.InputValue(), 7);
    m_g->m_Pad.m_dwMenuWord = kMenuCancel;
    EXPECT_EQ(menu.InputValue(), CYr6Menu::kCancel);
    m_g->m_Pad.m_dwMenuWord = 0;
    EXPECT_LT(menu.InputValue(), 0);
    menu.Destroy();
}

} // namespace
