/*
 * Checks the text the help window builds for a mode and a value, how it fades, and how it draws
 * coded text. The first fixture sets a mode and a value on the global object's help window and
 * reads back the line built from the item rules' tables. Its last test drives the window by the
 * clock step instead, with no drawing. The second fixture writes the window's work block directly
 * and reads the recorded 2D draws. Both remove the windows before the base teardown, while the
 * global object that owns the help window is still there.
 */
#include "game/main/menu/cinfowindow.h"

#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/item_rules_fixture.h"
#include "system/log_capture.h"

namespace {

// The global object's help window on the item rules' tables: quartz 105
// (earth, value 2 for element 1) and 111 (water, no values), art 1 of
// element 0, and art 2 needing earth 1 and water 2 ... per t_magqrt.
class HelpLine : public ItemRulesTest {
protected:
    void SetUp() override
    {
        ItemRulesTest::SetUp();
        m_g->SetupHelpWindow();
        ASSERT_NE(m_g->m_InfoWindow.m_, nullptr);
    }
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        ItemRulesTest::TearDown();
    }
    std::string Line(uint8_t mode, int32_t value)
    {
        // The value is written after SetHelpMode, so whatever the mode change leaves in the field
        // is replaced before BuildLine reads it.
        CInfoWindow& help = m_g->m_InfoWindow;
        help.SetHelpMode(mode);
        help.m_->m_dwHelpValue = static_cast<uint32_t>(value);
        char line[512];
        help.BuildLine(line, sizeof(line));
        return line;
    }
};

TEST_F(HelpLine, ItemsQuartzAndRemovals)
{
    // 65535 is the removal entry and its wording depends on the mode, while -1 and 0 stand for no
    // item and give an empty line.
    EXPECT_EQ(Line(CInfoWindow::kModeQuartzItem, 65535), "Remove quartz.");
    EXPECT_EQ(Line(CInfoWindow::kModeItem, 65535), "Remove Equipment.");
    EXPECT_EQ(Line(CInfoWindow::kModeQuartzItem, -1), "");
    EXPECT_EQ(Line(CInfoWindow::kModeItem, 0), "");
    // Each element name follows its icon code. Quartz 105 has one value, 2 for element 1, so
    // "#105I2 " is added before the bracket closes; 111 has none and prints "None".
    EXPECT_EQ(Line(CInfoWindow::kModeItem, 105), "[#89IEarth:#105I2 ] Earth +2.")
        << "the description a space after the bracket";
    EXPECT_EQ(Line(CInfoWindow::kModeItem, 111), "[#90IWater:None]") << "no values";
    EXPECT_EQ(Line(CInfoWindow::kModeItem, 7), "") << "a sword: its description only";
}

TEST_F(HelpLine, ArtsStartWithTheirElement)
{
    EXPECT_EQ(Line(CInfoWindow::kModeArt, 1), "[#55I\x81\x40]") << "element 0: a full-width space";
    EXPECT_EQ(Line(CInfoWindow::kModeArt, 2), "[#55I\x81\x40#105I2 #106I1 ] Comes late.")
        << "the description a space after the bracket";
    EXPECT_EQ(Line(CInfoWindow::kModeArt, 0), "");
}

TEST_F(HelpLine, QuartzSlotsNameTheirLevelAndElement)
{
    // The value packs three parts: 0xFFFF in the low half marks an empty slot, bits 16 to 23 hold
    // the element and the top byte the level. Here that is 0x0203FFFF, element 3 (fire) at level
    // 2.
    const int32_t slot = 0xFFFF | 3 << 16 | 2 << 24;
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, slot),
              "Level 2 slot.\nCan equip fire attribute quartz.");
    // A whole value of 0 has its own text, whereas 3 << 16 is not 0 and its zero low half is
    // looked up as item 0, which has no line.
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, 0), "Usable arts");
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, 3 << 16), "") << "no low half: item 0";
    // Level 7 and element 9 each add an empty string, so only the line break between the two
    // sentences is left.
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, 0xFFFF | 9 << 16 | 7 << 24), "\n")
        << "a level and an element past the tables show nothing";
    // With this mode bit the level number gives way to open or unopened: level 2 reads "Open
    // slot." and level 0 "Unopened slot.". Element 0 reads as all attributes.
    m_save->SetMode2(0x80);
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, slot), "Open slot.\nCan equip fire attribute quartz.");
    EXPECT_EQ(Line(CInfoWindow::kModeSlot, 0xFFFF),
              "Unopened slot.\nCan equip all attributes quartz.");
    EXPECT_EQ(Line(CInfoWindow::kModeEquipSlot, 4), "Accessories can be equipped");
    EXPECT_EQ(Line(CInfoWindow::kModeEquipSlot, 5), "");
}

TEST_F(HelpLine, AFadeTakesAboutAHundredAndSixMilliseconds)
{
    CInfoWindow& help = m_g->m_InfoWindow;
    // With its flags cleared the window counts as not shown, so SetWindow lays it out and starts
    // the fade instead of only raising it.
    help.m_->m_wFlags = 0;
    help.SetWindow(16, 212, 412, 28, 0, 3, 0);
    // The limit lies between 106 and 107 ms. That fits a rate of 2.4 a millisecond towards 255:
    // 106 gives 254.4, still short, and 107 gives 256.8.
    m_g->m_Clock.m_wStep = 106;
    help.Update();
    EXPECT_EQ(help.GetWorkFlags() & kWorkOpen, 0);
    m_g->m_Clock.m_wStep = 1;
    help.Update();
    EXPECT_NE(help.GetWorkFlags() & kWorkOpen, 0);
    EXPECT_EQ(help.m_->m_dwColour, 0xFFFFFFFFu);

    // Laid out again while shown: only brought to the top, in place.
    help.SetWindow(40, 40, 100, 28, 1, 3, 0);
    // The position asked for, 40, is ignored while the window is open, but the new help mode is
    // taken and the help value goes back to -1.
    EXPECT_EQ(help.m_->m_nX, 16);
    EXPECT_EQ(help.m_->m_bHelpMode, 1);
    EXPECT_EQ(static_cast<int32_t>(help.m_->m_dwHelpValue), -1);

    help.Close();
    // One step of 107 ms covers the whole fade-out, after which the closed bit is the only flag
    // left.
    m_g->m_Clock.m_wStep = 107;
    help.Update();
    EXPECT_EQ(help.GetWorkFlags(), kWorkClosed);
}

} // namespace

#include "menu_fixture.h"

namespace {

// The help window laid out at (40, 30) on the started shell with a font,
// drawing through the recorded 2D list.
class HelpDraw : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        LoadFont(WriteFontFile(MakeTestFont()));
        Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
        m_g->SetupHelpWindow();
        ASSERT_NE(Help().m_->m_ppszMenu, nullptr);
        // Position and colour go straight into the work block, so the window draws at full colour
        // with no fade to wait for.
        Help().m_->m_nX = 40;
        Help().m_->m_nY = 30;
        Help().m_->m_nIconTex = static_cast<int16_t>(m_icon);
        Help().m_->m_dwColour = 0xFFFFFFFFu;
        Help().m_->m_nShadow = 0; // one draw a run
    }
    void TearDown() override
    {
        m_g->RemoveAllWindows();
        MenuDrawTest::TearDown();
    }
    CInfoWindow& Help() { return m_g->m_InfoWindow; }
    std::vector<stCueCommand> Coded(const char* text, int32_t* lines = nullptr)
    {
        Open();
        // PutCodedText returns the number of lines it handled. The draws must be read before
        // Close, and each Open starts a new recording, so calls don't add up.
        const int32_t drawn = Help().PutCodedText(0, 0, text, 0);
        if (lines != nullptr) {
            *lines = drawn;
        }
        std::vector<stCueCommand> draws = Draws();
        Close();
        return draws;
    }
    float LeftOf(const stCueCommand& draw) { return BoundsOf(Vertices2D(draw)).x0; }
};

TEST_F(HelpDraw, AnIconCodeDrawsTheIconAndMovesTheTextOnSixteenPixels)
{
    EXPECT_EQ(Coded("ab").size(), 1u);
    // "#12I" selects icon 12 and prints no characters itself. The icon's left edge lies one pixel
    // before the text area, at 55, and the text follows at 72.
    const std::vector<stCueCommand> coded = Coded("#12Iab");
    ASSERT_EQ(coded.size(), 2u) << "the icon, then the text";
    // The text area starts 16 pixels into the window at x 40.
    EXPECT_FLOAT_EQ(LeftOf(coded[0]), 40.0f + 16.0f - 1.0f);
    EXPECT_FLOAT_EQ(LeftOf(coded[1]), 40.0f + 16.0f + 16.0f);
}

TEST_F(HelpDraw, ALineReachingSixtyFourColumnsEndsTheText)
{
    int32_t lines = 0;
    const std::string full(64, 'a');
    EXPECT_EQ(Coded((full + "\nnext").c_str(), &lines).size(), 1u);
    EXPECT_EQ(lines, 1) << "the later line is not drawn";
    Coded((std::string(63, 'a') + "\nnext").c_str(), &lines);
    EXPECT_EQ(lines, 2);
    // A lead byte with nothing after it ends the text before it.
    EXPECT_EQ(Coded("ab\x81").size(), 1u);
    EXPECT_TRUE(Coded("\x81").empty());
}

TEST_F(HelpDraw, TheTitleCarryOverHelpShowsItsLines)
{
    Help().SetHelpMode(CInfoWindow::kModeText);
    // This SetText is static, takes the window as its first argument and formats like printf. The
    // line break in the result makes two lines, hence two draws with the shadow off.
    CYr6Window::SetText(&Help(), "%s\n%s", "first", "second");
    Open();
    Help().DrawLines();
    const std::vector<stCueCommand> draws = Draws();
    Close();
    EXPECT_EQ(draws.size(), 2u);

    Help().SetText("one line");
    EXPECT_STREQ(Help().GetText(), "one line");
    Open();
    Help().DrawLines();
    EXPECT_EQ(Draws().size(), 1u);
    Close();
}

} // namespace
