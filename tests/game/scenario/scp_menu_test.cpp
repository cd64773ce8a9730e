/*
 * Drives the script commands for menus, emotion balloons and look points, one frame at a time, and
 * checks what they leave behind. A test writes commands as script text, which is loaded as
 * function 0 and run on character 1's thread; a marker behind them tells whether the thread got
 * past them within the frame. The results are then read from the menu blocks, the save data and
 * the balloon icons. Assert boxes gather in s_boxes, while refused operands are looked for on
 * stderr. Menus and save data carry over from one script to the next inside a test, so several
 * checks build on an earlier step.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

constexpr uint32_t kModeNoFastForward = 0x800000; // the save data's fast-forward lock

// The scene fixture with the shared line buffers and the eight script
// menus made as a new game makes them.
class ScpMenu : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        m_g->m_StringPool.CreateCommonStringsBuffer();
        m_g->InitScriptMenus();
        m_g->m_Emotion.Clear();
    }

    CYr6Menu& Menu(int n) { return m_g->m_aScriptMenu[n]; }
    // The reference is to the live block. A value needed for a later comparison has to be copied
    // first, as the style test does with menu 5.
    CWindowWork& Block(int n) { return *m_g->m_aScriptMenu[n].m_; }
    // Runs `code` then a marker on character 1's thread for one frame;
    // answers whether the thread reached the marker.
    bool RunToMarker(const std::string& code)
    {
        // The marker sets work 5 to 1, so a command that yields, ends the thread or misjudges its
        // operand length leaves the work at 0. The closing idle keeps the thread from running past
        // the script.
        Load(0, {code + "\nset_work 5 [1]\nidle"});
        // Cleared before each start, otherwise the 1 of an earlier run in the same test would pass
        // for this one.
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        return Work(5) == 1;
    }
    // The box texts shown so far, joined.
    static std::string Boxes()
    {
        std::string all;
        for (const std::string& box : s_boxes) {
            all += box + "\n";
        }
        return all;
    }
};

// One menu command's position operands and the expected window position. Since -1 marks a centred
// axis, a real expected position must not be negative.
struct PositionCase {
    uint16_t x, y;
    int wantX, wantY; // -1: centred
};

TEST_F(ScpMenu, MenuPositionsConvertFromTheBytecodeScreen)
{
    // Worked through for the fourth row: 14 * 480 / 640 is 10.5, cut to 10, and the command then
    // moves it to 11. In the last row 100 * 480 / 640 gives 75.
    const PositionCase cases[] = {
        {10, 300, 10, 300},     // x 10 passes both as given
        {320, 240, 240, 136},   // x * 480 / 640, y * 272 / 480
        {0xFFFF, 240, -1, 136}, // only y converts
        {14, 0, 11, 0},         // a converted x of 10 becomes 11
        {100, 0xFFFF, 75, -1},  // only x converts
    };
    for (const PositionCase& c : cases) {
        ASSERT_TRUE(
            RunToMarker("menu 0 " + std::to_string(c.x) + " " + std::to_string(c.y) + " 1 Yes\\n"));
        const CWindowWork& w = Block(0);
        // The 3 is the number of letters in "Yes". With a glyph width of 16, for instance, 3 *
        // 16.5 * 0.5 is 24.75, cut to 24; with the 32 of border that makes 56, so x would be 240 -
        // 28 = 212.
        const int centredX = 240 - (static_cast<int>(3 * (w.m_nGlyphWidth + 0.5) * 0.5) + 32) / 2;
        const int centredY = 136 - (w.m_nLineHeight + w.m_nTitleMargin + 28) / 2;
        EXPECT_EQ(w.m_nX, c.wantX < 0 ? centredX : c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(w.m_nY, c.wantY < 0 ? centredY : c.wantY) << c.x << "," << c.y;
    }
}

struct ItemsCase {
    const char* items;
    std::vector<std::string> lines;
};

TEST_F(ScpMenu, ItemTextsMakeLinesOfTheEndedOnes)
{
    // A line counts only once its end is read, which is why the second row loses "No". The ends
    // are \n, byte 1 and byte 0x0A; a backslash before another letter drops both characters, and
    // other control bytes stay in the text.
    const ItemsCase cases[] = {
        {"Yes\\nNo\\n", {"Yes", "No"}},
        {"Yes\\nNo", {"Yes"}},
        {"Yes%01No%01", {"Yes", "No"}},
        {"Yes%0ANo%0A", {"Yes", "No"}},
        {"a\\qb\\n", {"ab"}},
        {"%82%A0%02x\\n", {"\x82\xA0\x02x"}}, // a two-byte character and a control byte
    };
    for (const ItemsCase& c : cases) {
        ASSERT_TRUE(RunToMarker(std::string("menu 0 10 20 1 ") + c.items)) << c.items;
        const CWindowWork& w = Block(0);
        ASSERT_EQ(w.m_nLineCount, static_cast<int>(c.lines.size())) << c.items;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(std::string(Menu(0).GetLineText(static_cast<int>(i))), c.lines[i]) << c.items;
        }
        EXPECT_TRUE(m_g->IsWindowListed(&Menu(0))) << c.items;
        EXPECT_EQ(w.m_nResult, CYr6Menu::kNone);
        EXPECT_TRUE(Menu(0).IsCancelEnabled());
    }
    // Opening a menu sets this lock; wait_menu takes it away once a choice is made.
    EXPECT_NE(m_g->m_SaveData.m_Mode & kModeNoFastForward, 0u);
}

// Each line is closed with its own \n, so n lines give exactly n line ends: Lines(2) is L0\nL1\n.
std::string Lines(int n)
{
    std::string items;
    for (int i = 0; i < n; ++i) {
        items += "L" + std::to_string(i) + "\\n";
    }
    return items;
}

TEST_F(ScpMenu, SixteenLinesOpenAndASeventeenthEndAssertsAndIsSkipped)
{
    // Sixteen is the most the menu command takes, and twelve of them are visible at once. The 0
    // before the items turns cancelling off.
    ASSERT_TRUE(RunToMarker("menu 2 10 20 0 " + Lines(16)));
    EXPECT_EQ(Block(2).m_nLineCount, 16);
    EXPECT_EQ(Block(2).m_nVisibleLines, 12);
    EXPECT_TRUE(s_boxes.empty()) << Boxes();
    EXPECT_EQ(m_g->m_nScriptMenu, 2);
    EXPECT_FALSE(Menu(2).IsCancelEnabled());

    ASSERT_TRUE(RunToMarker("menu 0 10 20 0 " + Lines(18))) << "the rest of the text is skipped";
    EXPECT_EQ(Block(0).m_nLineCount, 16);
    EXPECT_STREQ(Menu(0).GetLineText(15), "L15");
    // One box for eighteen lines: the seventeenth end raises it, and the eighteenth is skipped
    // without another.
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("menu() 17/16"), std::string::npos) << s_boxes[0];
    EXPECT_NE(s_boxes[0].find("client/game/scenario/cscript_scp_menu.cpp("), std::string::npos)
        << "our own source file and line: " << s_boxes[0];

    ASSERT_TRUE(RunToMarker("menu 0 10 20 0 " + Lines(13)));
    EXPECT_EQ(Block(0).m_nLineCount, 13);
    EXPECT_EQ(Block(0).m_nVisibleLines, 12) << "it scrolls";
}

TEST_F(ScpMenu, CentringKeepsTheMenuTenPixelsFromTheTop)
{
    // The margin is set before the command runs and enters its centring, making the menu tall
    // enough to reach the limit.
    Block(0).m_nTitleMargin = 20;
    ASSERT_TRUE(RunToMarker("menu 0 0xFFFF 0xFFFF 1 " + Lines(16)));
    const CWindowWork& w = Block(0);
    // Checks that plain centring really would land above 10, as the next line would prove nothing
    // otherwise. With a line height of 20, for instance, 136 - (240 + 20 + 28) / 2 is -8. The
    // height counts the 12 visible lines, not all 16.
    ASSERT_LT(136 - (w.m_nLineHeight * 12 + w.m_nTitleMargin + 28) / 2, 10);
    EXPECT_EQ(w.m_nY, 10);
}

TEST_F(ScpMenu, ALongLineIsCutOnACharacterBoundary)
{
    const std::string ascii(40, 'x');
    // 32 single bytes, then a two-byte character that would end at byte 34.
    const std::string mixed = std::string(32, 'a') + "%82%A0b";
    ASSERT_TRUE(RunToMarker("menu 0 10 20 1 " + ascii + "\\n" + mixed + "\\n"));
    // A line holds 33 bytes at most, so 7 of the 40 are dropped.
    EXPECT_EQ(std::string(Menu(0).GetLineText(0)), std::string(33, 'x'));
    // Only one byte is left after the 32 letters, so the two-byte character is dropped whole
    // rather than split, and the b behind it is not moved up into the gap.
    EXPECT_EQ(std::string(Menu(0).GetLineText(1)), std::string(32, 'a'));
}

TEST_F(ScpMenu, MenuNumbersOfEightOrMoreAreRefused)
{
    // A known value other than the refused numbers, so that a command which stored its operand
    // before checking it would show.
    m_g->m_nScriptMenu = 1;
    const struct {
        const char* code;
        const char* line;
    } cases[] = {
        {"menu 8 10 20 1 Yes\\n", "CScript::ScpMenu: menu 8 refused"},
        {"close_menu 9", "scp_close_menu: menu 9 refused"},
        {"menu_prepare 8", "scp_menu_cmd 0: menu 8 refused"},
        {"menu_add 8 Yes", "scp_menu_cmd 1: menu 8 refused"},
        {"menu_show 9 -1 -1 1", "scp_menu_cmd 2: menu 9 refused"},
        {"menu_disable 200 0", "scp_menu_cmd 3: menu 200 refused"},
    };
    for (const auto& c : cases) {
        // Each command in a scene of its own: a fault line is said once a scene.
        Script().m_ScriptFaults.Close("scene");
        // Capturing starts after the close above, so that anything the close itself says is not
        // taken for this command's line.
        testing::internal::CaptureStderr();
        const bool reached = RunToMarker(c.code);
        const std::string log = testing::internal::GetCapturedStderr();
        // A refused command must still step over its operands, or the thread would go on from the
        // wrong byte and miss the marker.
        EXPECT_TRUE(reached) << c.code;
        EXPECT_EQ(m_g->m_nScriptMenu, 1) << c.code;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.code << log;
    }
}

TEST_F(ScpMenu, TheMenuCommandBuildsAndPlacesAMenuLineByLine)
{
    m_g->m_aMenuEnable[1][4] = 0;
    // The last two texts sit on either side of the limit: 31 bytes are taken, 32 are not. The line
    // number of menu_disable counts from 0, so 2 is the line of c's.
    ASSERT_TRUE(RunToMarker("menu_prepare 1\nmenu_add 1 First\nmenu_add 1 0123456789\n"
                            "menu_add 1 " +
                            std::string(31, 'c') + "\nmenu_add 1 " + std::string(32, 'd') +
                            "\nmenu_disable 1 2\nmenu_show 1 -1 -1 1"));
    const CWindowWork& w = Block(1);
    EXPECT_EQ(w.m_nLineCount, 3) << "the 32-byte line asserts and is not added";
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("menu文字数オーバー"), std::string::npos) << s_boxes[0];
    EXPECT_EQ(m_g->m_aMenuEnable[1][4], 1) << "prepare enables every line of menus 0 and 1";
    EXPECT_EQ(m_g->m_aMenuEnable[1][2], 0);
    EXPECT_EQ(m_g->m_nScriptMenu, 1);
    EXPECT_TRUE(m_g->IsWindowListed(&Menu(1)));
    // Longest 31: x = 240 - (31 * 8 + 32) / 2, y = 120 - (3 * 20 + 32) / 2.
    EXPECT_EQ(w.m_nX, 100);
    EXPECT_EQ(w.m_nY, 74);

    // The line-by-line menus share one line buffer: preparing again takes it back.
    ASSERT_TRUE(RunToMarker("menu_prepare 1\nmenu_add 1 Alpha\nmenu_add 1 0123456789\n"
                            "menu_add 1 Beta\nmenu_show 1 -1 -1 0"));
    // The longest line is now 10 bytes: 240 - (10 * 8 + 32) / 2 = 184. There are three lines as
    // before, so y stays 74.
    EXPECT_EQ(Block(1).m_nX, 184);
    EXPECT_EQ(Block(1).m_nY, 74);
    EXPECT_EQ(Block(1).m_nVisibleLines, 3);
}

TEST_F(ScpMenu, TheMenuCommandAssertsPastThirtyTwoLines)
{
    std::string code = "menu_prepare 0";
    for (int i = 0; i < 33; ++i) {
        code += "\nmenu_add 0 x" + std::to_string(i);
    }
    ASSERT_TRUE(RunToMarker(code + "\nmenu_show 0 5 6 1"));
    // Menus built line by line hold 32 lines, twice what the menu command takes; only the 33rd
    // raises the box.
    EXPECT_EQ(Block(0).m_nLineCount, 32);
    EXPECT_EQ(Block(0).m_nVisibleLines, 12);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("menu行数オーバー"), std::string::npos) << s_boxes[0];
}

TEST_F(ScpMenu, StyleAndCursorAlwaysActOnMenuZero)
{
    // Both menus are opened first, so that a change to the wrong one can be seen.
    ASSERT_TRUE(RunToMarker("menu 0 10 20 1 " + Lines(3) + "\nmenu 5 10 20 1 " + Lines(3)));
    const int outer = Block(0).m_nOuterHeight;
    const int inner = Block(0).m_nInnerHeight;
    // A copy, not a reference, because it has to keep the state from before the style and cursor
    // commands.
    const CWindowWork five = Block(5);
    ASSERT_TRUE(RunToMarker("menu_style 5 3\nmenu_cursor 5 2"));
    EXPECT_EQ(Block(0).m_bStyle, 3);
    EXPECT_EQ(Block(0).m_nShadow, 0);
    EXPECT_EQ(Block(0).m_nOuterHeight, outer - 14);
    EXPECT_EQ(Block(0).m_nInnerHeight, inner - 14);
    EXPECT_EQ(Block(0).m_nCursor, 2);
    EXPECT_EQ(Block(5).m_bStyle, five.m_bStyle);
    EXPECT_EQ(Block(5).m_nOuterHeight, five.m_nOuterHeight);
    EXPECT_EQ(Block(5).m_nCursor, five.m_nCursor);

    // Mode 0 brings the shadow back but not the 14 pixels of height that mode 3 took. Mode 7 runs
    // last, so the style still being 0 shows that it was ignored.
    ASSERT_TRUE(RunToMarker("menu_style 5 0\nmenu_style 5 7"));
    EXPECT_EQ(Block(0).m_bStyle, 0);
    EXPECT_EQ(Block(0).m_nShadow, 1);
    EXPECT_EQ(Block(0).m_nOuterHeight, outer - 14) << "other modes change nothing";
}

TEST_F(ScpMenu, WaitMenuYieldsUntilAChoiceAndStoresIt)
{
    struct Case {
        int32_t result;
        uint16_t flags;
        bool waits;
    };
    // A result alone does not end the wait: with the dimmed flag set, even choice 1 is left
    // waiting.
    const Case cases[] = {
        {CYr6Menu::kNone, 0, true},    {CYr6Menu::kDisabled, 0, true},
        {1, kWorkDimmed, true},        {1, 0, false},
        {CYr6Menu::kCancel, 0, false},
    };
    for (const Case& c : cases) {
        // The operand of wait_menu is the work that receives the choice, not a menu number; the
        // menu waited for is number 4, opened just before.
        Load(0, {"menu 4 10 20 1 Yes\\nNo\\n\nwait_menu 3\nset_work 5 [1]\nidle"});
        // 99 is none of the results used here, so it shows whether wait_menu has stored anything.
        m_g->m_SaveData.SetWork(3, 99);
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        ASSERT_EQ(Work(5), 0) << "the menu was only opened";
        // Stands in for the player's choice, written straight into the block between two frames.
        Block(4).m_nResult = c.result;
        Block(4).m_wFlags |= c.flags;
        Frame();
        EXPECT_EQ(Work(5), c.waits ? 0 : 1) << c.result;
        EXPECT_EQ(Work(3), c.waits ? 99 : c.result) << c.result;
        if (!c.waits) {
            EXPECT_EQ(Menu(4).GetWorkFlags() & (kWorkShown | kWorkFocus), 0);
            EXPECT_EQ(m_g->m_SaveData.m_Mode & kModeNoFastForward, 0u);
        }
        Block(4).m_wFlags = 0; // closed again
    }
}

TEST_F(ScpMenu, CloseMenuFadesOneOrAll)
{
    ASSERT_TRUE(RunToMarker("menu 0 10 20 1 A\\n\nmenu 1 10 20 1 B\\n\nmenu 2 10 20 1 C\\n"));
    for (int n = 0; n < 3; ++n) {
        // The flags of a fully open menu are set by hand, so that closing has something to fade.
        Block(n).m_wFlags = kWorkShown | kWorkOpen;
    }
    ASSERT_TRUE(RunToMarker("close_menu 1"));
    EXPECT_EQ(Menu(0).GetWorkFlags() & kWorkClosing, 0);
    EXPECT_NE(Menu(1).GetWorkFlags() & kWorkClosing, 0);
    // 255 stands for all menus; 0 and 2 are the ones still open.
    ASSERT_TRUE(RunToMarker("close_menu 255"));
    EXPECT_NE(Menu(0).GetWorkFlags() & kWorkClosing, 0);
    EXPECT_NE(Menu(2).GetWorkFlags() & kWorkClosing, 0);
}

TEST_F(ScpMenu, BalloonsRunUntilStoppedAndStopAllStopsEveryOwner)
{
    // The operands are owner, x and z offset in thousandths, first and last picture, time per
    // picture and number of rounds. Pictures 3 to 5 at 100 each make the total of 300 checked
    // below.
    ASSERT_TRUE(RunToMarker("emotion 2 500 -1500 3 5 100 0\nemotion 3 0 0 1 1 50 2\n"
                            "emotion 40 0 0 1 1 50 0"));
    const stEmotionIcon* icons = m_g->m_Emotion.m_aIcon;
    EXPECT_EQ(icons[0].m_wOwner, 2);
    EXPECT_FLOAT_EQ(icons[0].m_fOffsetX, 0.5f);
    EXPECT_FLOAT_EQ(icons[0].m_fOffsetZ, -1.5f);
    EXPECT_EQ(icons[0].m_btFirst, 3);
    EXPECT_EQ(icons[0].m_btLast, 5);
    EXPECT_EQ(icons[0].m_dwFrameTotal, 300u);
    EXPECT_EQ(icons[1].m_wOwner, 3);
    EXPECT_EQ(icons[2].m_btPhase, stEmotionIcon::kFree) << "character 40 is refused";

    // Copies are advanced, so the manager's own icons stay in the appearing phase that the stop
    // checks below start from.
    stEmotionIcon endless = icons[0];
    stEmotionIcon counted = icons[1];
    for (uint32_t t = 0; t < 20000; t += 33) {
        endless.Advance(t);
        counted.Advance(t);
    }
    EXPECT_EQ(endless.m_btPhase, stEmotionIcon::kLooping) << "count 0 stays";
    EXPECT_EQ(counted.m_btPhase, stEmotionIcon::kFree) << "count 2 fades out by itself";

    ASSERT_TRUE(RunToMarker("stop_emotion 3"));
    EXPECT_EQ(icons[0].m_btPhase, stEmotionIcon::kAppearing);
    EXPECT_EQ(icons[1].m_btPhase, stEmotionIcon::kVanishing);
    ASSERT_TRUE(RunToMarker("stop_emotion 0xFFFF"));
    EXPECT_EQ(icons[0].m_btPhase, stEmotionIcon::kVanishing);
}

TEST_F(ScpMenu, LookPointFlagsAreSetAndClearedWithinTheCount)
{
    // Three records of 36 bytes, while the script is told of two. The third is there so that a
    // write past the count lands in memory the test can check.
    std::vector<uint8_t> points(3 * 36, 0);
    points[36 + 28] = 0x01;
    points[36 + 29] = 0x80;
    CScript& script = Script();
    script.m_pLookPoints = points.data();
    script.m_nLookPoints = 2;
    // The flags are stored low byte first and joined to those already set: 0x10 with 0x01 gives
    // 0x11, and 0x04 with 0x80 gives 0x84. Clearing the same bits must bring back the starting
    // values.
    ASSERT_TRUE(RunToMarker("set_look_point_flags 1 0x0410\nset_look_point_flags 2 0xFFFF"));
    EXPECT_EQ(points[36 + 28], 0x11);
    EXPECT_EQ(points[36 + 29], 0x84);
    EXPECT_EQ(points[2 * 36 + 28], 0) << "past the count";
    ASSERT_TRUE(RunToMarker("clear_look_point_flags 1 0x0410\nclear_look_point_flags 2 0xFFFF"));
    EXPECT_EQ(points[36 + 28], 0x01);
    EXPECT_EQ(points[36 + 29], 0x80);
    // The script holds only a plain pointer into the vector, which is gone when the test body
    // ends.
    script.m_pLookPoints = nullptr;
    script.m_nLookPoints = 0;
}

TEST_F(ScpMenu, ScanModeStepsOverEveryFormAndTouchesNothing)
{
    // The eighteen lines would raise a box if the menu were really built. Reaching idle shows that
    // the scan found the right length for each command.
    Load(0, {"menu 0 10 20 1 " + Lines(18) +
             "\nwait_menu 3\nclose_menu 255\n"
             "emotion 2 0 0 1 1 50 0\nstop_emotion 0xFFFF\nset_look_point_flags 0 1\n"
             "clear_look_point_flags 0 1\nmenu_prepare 0\nmenu_add 0 Yes\n"
             "menu_show 0 -1 -1 1\nmenu_disable 0 1\nmenu_style 0 3\nmenu_cursor 0 1\n"
             "byte 0xCE 9 0\nidle"});
    EXPECT_TRUE(ScanToIdle(1));
    EXPECT_FALSE(m_g->IsWindowListed(&Menu(0)));
    EXPECT_EQ(m_g->m_Emotion.m_aIcon[0].m_btPhase, stEmotionIcon::kFree);
    EXPECT_TRUE(s_boxes.empty()) << Boxes();
}

TEST_F(ScpMenu, AnItemTextWithoutTerminatorEndsTheThread)
{
    // Written as raw bytes and started directly, because RunToMarker would add further commands
    // behind the unfinished text. The positions 10 and 20 are stored low byte first.
    Load(0, {"byte 0x5E 0 0 10 0 20 0 1 0x59 0x65 0x73"});
    testing::internal::CaptureStderr();
    // A reference, so the state read after the frame is the thread's current one.
    const ScriptThread& t = Start(1, 0, 0);
    Frame();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(t.m_bActive, ScriptThread::kStateRunning);
    EXPECT_FALSE(m_g->IsWindowListed(&Menu(0)));
}

} // namespace
