/*
 * Checks how a menu turns latched pad words and pointer positions into cursor moves, answers,
 * sounds and notifies, and how it stores and sizes its items. Input tests open a recording menu,
 * press raw bits through the pad latch, then call Input directly or go through the shell's
 * MenuInput or Control. The last test runs the shell's modal loop on a key press. Menus sized by
 * AutoSize are listed with the shell, so each test takes its menu out again before the local
 * object dies.
 */
#include "game/main/menu/cyr6menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/shell_fixture.h"
#include "keyed_shell_fixture.h"
#include "menu_fixture.h"
#include "support/fake_input_source.h"
#include "system/log_capture.h"

namespace {

// Raw pad bits the latch turns into menu words.
constexpr uint32_t kRawDecide = 0x8;
constexpr uint32_t kRawCancel = 0x2;
constexpr uint32_t kRawPrevTab = 0x10;
constexpr uint32_t kRawNextTab = 0x20;
constexpr uint32_t kRawClick = 0x4000;

// A menu that notes the sound of every answer it plays and every notify.
class RecordingMenu : public CYr6Menu {
public:
    void PlayMenuSound(int32_t code, int32_t play) override
    {
        // Works out the sound with the menu's own flags before the base class plays it. A negative
        // result means silence; 0 counts as a sound.
        int sound = MenuSoundOf(code, play, m_->m_dwSoundFlags);
        if (sound >= 0) {
            m_sounds.push_back(sound);
        }
        CYr6Menu::PlayMenuSound(code, play);
    }
    // Static, because the menu stores a plain function with an owner pointer. The same function
    // serves as notify and as tab handler, and the window argument tells the calls apart.
    static void Notified(void* owner, int32_t tab, int32_t item, CYr6Window* window)
    {
        static_cast<RecordingMenu*>(owner)->m_notifies.push_back({tab, item, window});
    }

    struct stNote {
        int32_t tab;
        int32_t item;
        CYr6Window* window;
    };
    std::vector<int> m_sounds;
    std::vector<stNote> m_notifies;
};

} // namespace

// The started global object with a 10-item menu of 4 visible lines whose
// item 2 is disabled. Input words go through the pad latch and the pointer
// through the fake host window.
class MenuInputTest : public StartedWindowTest {
protected:
    static constexpr int kItems = 10;

    // Listed, opened with focus and faded in; then `state` (top << 16 |
    // cursor) and one quiet input pass, so that the menu's previous values
    // agree with its start.
    void OpenMenu(RecordingMenu& menu, uint8_t cancelAllowed, uint32_t state)
    {
        ASSERT_TRUE(menu.Setup(kItems, 16, 4, nullptr, m_values, m_enable));
        for (int i = 0; i < kItems; ++i) {
            char text[32];
            std::snprintf(text, sizeof(text), "Item %d", i);
            menu.AddItem(text, 0x10000000u + static_cast<uint32_t>(i), i == 2 ? 0 : 1);
        }
        menu.AutoSize(20, 20, 0, 0, cancelAllowed, 0);
        // The fade-in needs clock steps, and a menu that is not fully open takes no input. The
        // assertion below makes sure five are enough.
        for (int i = 0; i < 5; ++i) {
            m_g->m_Clock.Step();
        }
        ASSERT_EQ(menu.m_->m_wFlags & (kWorkShown | kWorkOpen | kWorkFocus),
                  kWorkShown | kWorkOpen | kWorkFocus);
        // Set only after the menu has opened, so opening it leaves no notes behind.
        menu.m_->m_Notify = {&RecordingMenu::Notified, &menu};
        menu.SetCursorState(state);
        // The last pointer position is static and shared by every menu. Setting it to the present
        // position keeps a pointer moved by an earlier case from counting as hovering in this one.
        CYr6Menu::s_nLastPointerX = m_host->m_cursorX;
        CYr6Menu::s_nLastPointerY = m_host->m_cursorY;
        ASSERT_EQ(menu.Input(Press(0)), CYr6Menu::kNone);
        // Drops whatever the quiet pass recorded, so that a test sees only its own input.
        menu.m_sounds.clear();
        menu.m_notifies.clear();
    }

    // The menu word of one logic step in which `raw` is newly pressed.
    uint32_t Press(uint32_t raw)
    {
        // The empty step releases everything first. Without it, pressing the same bit twice in a
        // row would look like a held button and not a new press.
        m_g->m_Pad.Apply(0, 0, 0);
        m_g->m_Pad.Apply(raw, 0, 0);
        return m_g->m_Pad.m_dwMenuWord;
    }

    // Puts the pointer in the middle of line `line`'s rectangle.
    void PointAt(const CYr6Menu& menu, int line)
    {
        // The rectangle holds left, top, right and bottom in host window pixels, the unit of the
        // pointer. The index is a visible line, not an item.
        const int32_t* r = menu.m_aLineRect[line];
        m_host->m_cursorX = (r[0] + r[2]) / 2;
        m_host->m_cursorY = (r[1] + r[3]) / 2;
    }

    // Every menu opened by one test shares these two arrays. OpenMenu fills them with the same
    // contents each time, so a second menu leaves the first one's items unchanged.
    uint32_t m_values[kItems] = {};
    uint8_t m_enable[kItems] = {};
};

TEST_F(MenuInputTest, EachInputMovesTheCursorAnswersAndSoundsAsTheTableSays)
{
    // The item meant is top + cursor. From top 6, cursor 3 is item 9, the last of ten, so moving
    // down wraps to 0. An answer of 0 or more is the decided item; -1 is none, -2 cancel, -3 a
    // disabled item, -4 a jump tab and -5 a move.
    struct Case {
        const char* name;
        uint32_t start; // top << 16 | cursor
        int tabs;
        int jumpTab;
        uint32_t raw;
        int pointerLine; // -1: the pointer stays
        int cursor;
        int top;
        int answer;
        int sound; // -1: none
    };
    const Case cases[] = {
        {"up on the first line wraps", 0, 1, -1, kPadUp, -1, 3, 6, -5, 4},
        {"down on the last item wraps", 6 << 16 | 3, 1, -1, kPadDown, -1, 0, 0, -5, 4},
        {"page down on the last page", 6 << 16 | 1, 1, -1, kPadRight, -1, 3, 6, -5, 4},
        {"page up on the first page", 2, 1, -1, kPadLeft, -1, 0, 0, -5, 4},
        {"page down from the first page", 1, 1, -1, kPadRight, -1, 1, 4, -5, 4},
        {"up and down together match no direction", 1, 1, -1, kPadUp | kPadDown, -1, 1, 0, -1, -1},
        {"a click below the last item", 7 << 16, 1, -1, kRawClick, 3, 0, 7, -1, -1},
        {"a click on an item decides it", 0, 1, -1, kRawClick, 1, 1, 0, 1, 1},
        {"hovering moves the cursor", 0, 1, -1, 0, 3, 3, 0, -1, 4},
        {"the wheel moves the cursor and answers nothing", 0, 1, -1, kPadWheelBack, -1, 1, 0, -1,
         4},
        {"decide", 1, 1, -1, kRawDecide, -1, 1, 0, 1, 1},
        {"decide on a disabled item", 2, 1, -1, kRawDecide, -1, 2, 0, -3, 3},
        {"cancel", 1, 1, -1, kRawCancel, -1, 1, 0, -2, 2},
        {"decide with a jump tab", 1, 2, 1, kRawDecide, -1, -1, 0, -4, -1},
        {"next tab with two tabs", 6 << 16 | 2, 2, -1, kRawNextTab, -1, 0, 0, -5, 18},
        {"next tab with one tab", 0, 1, -1, kRawNextTab, -1, 0, 0, -5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, so cursor, tab and recorded notes start afresh.
        RecordingMenu menu;
        OpenMenu(menu, 1, c.start);
        menu.m_->m_nTabCount = c.tabs;
        menu.m_->m_nJumpTab = c.jumpTab;
        // Set together with the jump tab so that the case starts with the two equal, as OpenMenu
        // leaves the other previous values.
        menu.m_->m_nPrevJumpTab = c.jumpTab;
        if (c.pointerLine >= 0) {
            PointAt(menu, c.pointerLine);
        }
        EXPECT_EQ(menu.Input(Press(c.raw)), c.answer);
        EXPECT_EQ(menu.m_->m_nCursor, c.cursor);
        EXPECT_EQ(menu.m_->m_nTopLine, c.top);
        EXPECT_EQ(menu.m_sounds, c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound});
        EXPECT_EQ(m_g->m_Pad.m_dwMenuWord & (kMenuWheelForward | kMenuWheelBack), 0u)
            << "a wheel turn is taken out of the shell's word";
        // Deciding with a jump tab set changes to that tab and leaves no item under the cursor.
        // Only the notify is installed in this test, so the single call with a null window comes
        // from it.
        if (c.jumpTab >= 0) {
            EXPECT_EQ(menu.m_->m_nTab, 1);
            ASSERT_EQ(menu.m_notifies.size(), 1u);
            EXPECT_EQ(menu.m_notifies[0].tab, 1);
            EXPECT_EQ(menu.m_notifies[0].item, -1);
            EXPECT_EQ(menu.m_notifies[0].window, nullptr);
        }
        m_g->RemoveWindow(&menu);
    }
}

TEST_F(MenuInputTest, AMoveNotifiesTheOwnerOnceAndATabChangeCallsTheTabHandler)
{
    RecordingMenu menu;
    OpenMenu(menu, 1, 0);
    menu.m_->m_nTabCount = 3;
    // With both handlers installed, a null window marks the tab handler's call and the menu's own
    // address marks the notify.
    menu.m_->m_Tab = {&RecordingMenu::Notified, &menu};
    ASSERT_EQ(menu.Input(Press(kPadDown)), CYr6Menu::kMoved);
    ASSERT_EQ(menu.m_notifies.size(), 1u);
    EXPECT_EQ(menu.m_notifies[0].item, 1);
    EXPECT_EQ(menu.m_notifies[0].window, &menu);
    EXPECT_NE(menu.m_->m_wFlags & kWorkMoved, 0) << "moved by a direction";

    menu.m_notifies.clear();
    ASSERT_EQ(menu.Input(Press(kRawPrevTab)), CYr6Menu::kMoved);
    ASSERT_EQ(menu.m_notifies.size(), 2u) << "the tab handler, then the notify";
    EXPECT_EQ(menu.m_notifies[0].tab, 2) << "previous tab from 0 wraps to the last";
    EXPECT_EQ(menu.m_notifies[0].window, nullptr);
    EXPECT_EQ(menu.m_notifies[1].window, &menu);

    menu.m_notifies.clear();
    EXPECT_EQ(menu.Input(Press(0)), CYr6Menu::kNone);
    EXPECT_TRUE(menu.m_notifies.empty()) << "nothing moved since the last pass";
    m_g->RemoveWindow(&menu);
}

TEST_F(MenuInputTest, ThroughTheShellWithoutCancelCancelJumpAndMoveAnswerNothing)
{
    RecordingMenu menu;
    // Cancel is not allowed here. That also makes the shell swallow the move and jump answers,
    // which the same inputs give when Input is called directly.
    OpenMenu(menu, 0, 1);
    EXPECT_EQ(m_g->MenuInput(&menu, 0), CYr6Menu::kNone) << "no word";
    Press(kRawCancel);
    EXPECT_EQ(m_g->MenuInput(&menu, 0), CYr6Menu::kNone);
    EXPECT_TRUE(menu.m_sounds.empty()) << "no cancel sound where cancel is not allowed";
    Press(kPadDown);
    EXPECT_EQ(m_g->MenuInput(&menu, 0), CYr6Menu::kNone);
    EXPECT_EQ(menu.m_->m_nCursor, 2) << "the move itself happened";
    menu.m_->m_nJumpTab = 0;
    Press(kRawDecide);
    EXPECT_EQ(m_g->MenuInput(&menu, 0), CYr6Menu::kNone);
    menu.m_->m_nJumpTab = -1;
    menu.SetCursorState(3);
    // Control runs the same pass and keeps its answer.
    Press(kRawDecide);
    menu.Control();
    EXPECT_EQ(menu.m_->m_nResult, 3);
    m_g->m_dwInputHold = 1;
    // Reset first, so that any answer written during the held pass would show.
    menu.m_->m_nResult = -1;
    menu.Control();
    EXPECT_EQ(menu.m_->m_nResult, -1) << "the shell holds the input";
    m_g->m_dwInputHold = 0;
    m_g->RemoveWindow(&menu);
}

TEST_F(MenuInputTest, AMenuTakesNoInputUnlessOpenAndUndimmedWithoutAModalWindow)
{
    RecordingMenu menu;
    OpenMenu(menu, 1, 1);
    menu.SetWorkFlags(kWorkDimmed);
    EXPECT_EQ(menu.Input(Press(kRawDecide)), CYr6Menu::kNone);
    menu.ClearWorkFlags(kWorkDimmed);
    RecordingMenu other;
    // Both menus are open at this point. Only the fade-out started by Close below makes the first
    // one refuse input.
    OpenMenu(other, 1, 0);
    other.Close();
    EXPECT_EQ(menu.Input(Press(kRawDecide)), CYr6Menu::kNone) << "another window fades out";
    // Taking the window off the list ends the block at once, without waiting for its fade.
    m_g->RemoveWindow(&other);
    EXPECT_EQ(menu.Input(Press(kRawDecide)), 1);
    m_g->RemoveWindow(&menu);
}

TEST_F(MenuInputTest, TheCursorStateHoldsTopAndCursorAndClampKeepsThemInTheItems)
{
    RecordingMenu menu;
    OpenMenu(menu, 1, 0);
    // The top line sits in the high 16 bits and the cursor in the low 16, so this state means item
    // 5 + 2 = 7.
    menu.SetCursorState(5 << 16 | 2);
    uint32_t state = menu.GetCursorState();
    EXPECT_EQ(state >> 16, 5u);
    EXPECT_EQ(state & 0xFFFF, 2u);
    EXPECT_EQ(menu.GetCursorIndex(), 7);
    menu.SetCursorState(0);
    menu.SetCursorState(state);
    EXPECT_EQ(menu.m_->m_nTopLine, 5);
    EXPECT_EQ(menu.m_->m_nCursor, 2);
    // The low half is read as a signed 16-bit number, which lets a state hold "no cursor".
    menu.SetCursorState(0xFFFF);
    EXPECT_EQ(menu.m_->m_nCursor, -1) << "sign-extended";
    EXPECT_EQ(menu.GetCursorIndex(), -1);

    // Each value is limited by itself. The top may not pass 10 items - 4 visible lines = 6, while
    // cursor and result may go up to the last item, 9.
    menu.SetCursorState(9 << 16 | 12);
    menu.m_->m_nResult = 15;
    menu.ClampCursor();
    EXPECT_EQ(menu.m_->m_nTopLine, 6);
    EXPECT_EQ(menu.m_->m_nCursor, 9);
    EXPECT_EQ(menu.m_->m_nResult, 9);
    m_g->RemoveWindow(&menu);
}

TEST_F(MenuInputTest, AddItemRefusesAFullBufferAndCutsALongTextOnACharacterBoundary)
{
    // Three lines of 8 bytes, each with room for 7 characters and the terminator. The values array
    // has one element more than the menu has items, so a write by the refused fourth item would
    // show.
    char lines[3 * 8] = {};
    uint32_t values[4] = {};
    RecordingMenu menu;
    ASSERT_TRUE(menu.Setup(3, 8, 3, lines, values, nullptr));
    std::string log = Capture([&] {
                          menu.AddItem("ABCDEFGHIJ", 7, 1);
                          // Eight bytes of text, where a plain cut at 7 would keep the first byte
                          // of the last character and lose its second. The next text has exactly 7
                          // bytes and fits whole.
                          menu.AddItem("ABCDEF\x82\xA0", 8, 1);
                          menu.AddItem("ABCDE\x82\xA0", 9, 1);
                          menu.AddItem("Extra", 10, 1);
                      }).log;
    EXPECT_STREQ(menu.GetLineText(0), "ABCDEFG");
    EXPECT_STREQ(menu.GetLineText(1), "ABCDEF") << "the two-byte character is not split";
    EXPECT_STREQ(menu.GetLineText(2), "ABCDE\x82\xA0");
    EXPECT_EQ(menu.GetLineText(3), nullptr);
    EXPECT_EQ(menu.m_->m_nLineCount, 3);
    EXPECT_EQ(values[2], 9u);
    EXPECT_EQ(values[3], 0u) << "the refused item stored nothing";
    EXPECT_NE(log.find("\"ABCDEFGHIJ\" cut"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Extra\" refused"), std::string::npos) << log;

    // Clearing resets the caller's values as well as the count. This menu was never given to
    // AutoSize, so there is no window to remove at the end.
    menu.ClearItems();
    EXPECT_EQ(menu.m_->m_nLineCount, 0);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[2], 0u);
}

TEST_F(MenuInputTest, TheValueGateDisablesItemsWithoutTheirTopBitsWhenThereAreNoEnableBytes)
{
    uint32_t values[2] = {};
    RecordingMenu menu;
    // Without enable bytes the third argument of AddItem has nowhere to be kept, and the value
    // alone can disable an item.
    ASSERT_TRUE(menu.Setup(2, 16, 2, nullptr, values, nullptr));
    menu.AddItem("Low", 0x0FFFFFFF, 1);
    menu.AddItem("High", 0x10000000, 1);
    EXPECT_FALSE(menu.IsItemDisabled(0)) << "no gate";
    menu.SetWorkFlags(kWorkValueGate);
    // 0x0FFFFFFF is the largest value with its top four bits clear and 0x10000000 the smallest
    // with one of them set, so the two items lie on either side of the limit.
    EXPECT_TRUE(menu.IsItemDisabled(0));
    EXPECT_FALSE(menu.IsItemDisabled(1));
}

TEST_F(MenuInputTest, AutoSizeFitsTheLongestLineAndCentresOnANegativePosition)
{
    RecordingMenu menu;
    ASSERT_TRUE(menu.Setup(3, 32, 3, nullptr, nullptr, nullptr));
    menu.AddItem("Yes", 0, 1);
    menu.AddItem("A longer line", 0, 1);
    menu.AddItem("No", 0, 1);
    // Zero width and height ask for a fit to the text, and the last argument is the starting
    // cursor. The longest line has 13 characters, and 13 x 14.5 x 0.5 = 94.25 is cut to 94.
    menu.AutoSize(-1, -1, 0, 0, 1, 1);
    const CWindowWork& w = *menu.m_;
    EXPECT_EQ(w.m_nColumns, 13);
    EXPECT_EQ(w.m_nInnerWidth, static_cast<int>(13 * 14.5 * 0.5));
    // A negative position centres the outer frame on (240, 136), the middle of a 480 x 272 screen.
    EXPECT_EQ(w.m_nX, 240 - w.m_nOuterWidth / 2);
    EXPECT_EQ(w.m_nY, 136 - w.m_nOuterHeight / 2);
    EXPECT_EQ(w.m_nCursor, 1);
    EXPECT_TRUE(m_g->IsWindowListed(&menu));
    EXPECT_EQ(menu.IsCancelEnabled(), 1);
    EXPECT_NE(w.m_wFlags & kWorkFocus, 0);
    // Line rectangles are kept in host pixels and cover the inner width only, 16 in from the
    // frame's left edge.
    EXPECT_EQ(menu.m_aLineRect[0][0], m_g->m_Window.ScaleX(w.m_nX + 16));
    EXPECT_EQ(menu.m_aLineRect[0][2], m_g->m_Window.ScaleX(w.m_nX + w.m_nInnerWidth + 16));
    EXPECT_EQ(menu.m_aLineRect[2][1], m_g->m_Window.ScaleY(w.m_nY + 16 + 2 * w.m_nLineHeight));

    // A size that is not zero is taken as the outer size. The frame takes 16 on each side, so 200
    // x 100 leaves 168 x 68 inside.
    menu.AutoSize(10, 10, 200, 100, 0, 0);
    EXPECT_EQ(w.m_nOuterWidth, 200);
    EXPECT_EQ(w.m_nInnerWidth, 168);
    EXPECT_EQ(w.m_nOuterHeight, 100);
    EXPECT_EQ(w.m_nInnerHeight, 68);
    m_g->RemoveWindow(&menu);
}

// The shell's modal menu loop on a real menu, its input from a key the
// player presses once the menu is open.
using MenuModalTest = KeyedShellTest;

TEST_F(MenuModalTest, TheModalLoopRunsUntilTheMenuDecides)
{
    RecordingMenu menu;
    ASSERT_TRUE(menu.Setup(3, 16, 3, nullptr, nullptr, nullptr));
    menu.AddItem("Yes", 0, 1);
    menu.AddItem("Maybe", 0, 1);
    menu.AddItem("No", 0, 1);
    Capture([&] { menu.AutoSize(-1, -1, 0, 0, 0, 1); });
    // The fade-in has to be over before the loop starts, as the menu would not take the key
    // earlier.
    for (int i = 0; i < 5; ++i) {
        m_g->m_Clock.Step();
    }
    // No menu answer has this value, so it shows whether the loop returned one.
    int result = -99;
    RunInFrame([&](CGlobal& g) {
        // The key goes down before the call because RunMenuModal does not return until the menu
        // has answered.
        m_input.PressVirtualKey(g.m_Input.m_keyCodes[8]);
        result = g.RunMenuModal(&menu, 0, 0, 0, 0, 0, 0);
    });
    EXPECT_EQ(result, 1) << "the item under the cursor";
    EXPECT_EQ(menu.m_sounds, std::vector<int>{1});
    EXPECT_EQ(menu.m_->m_wFlags & kWorkShown, 0) << "the loop hides the menu";
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    m_g->RemoveWindow(&menu);
}
