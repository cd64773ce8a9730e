/*
 * Checks how a row of minigame buttons turns pad words into cursor moves and decisions, how a
 * single button steps through its states, and how the choice menus size themselves. A word is
 * first reduced to a direction that moves the cursor past disabled buttons; only then are decide
 * and cancel looked at, and the outcome is read with GetDecided. Most tests use a row that is
 * already open, so no opening animation has to run first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/message_fixture.h"
#include "game/main/minigame/cminigamemenu.h"

namespace {

constexpr uint32_t kWheelUp = 0x80000;
constexpr uint32_t kWheelDown = 0x100000;

// A row of four buttons in index order; every button enabled and normal,
// the row open with the cursor on `cursor`.
class TestRow : public CMiniGameMenu {
public:
    // A cursor of -1 gives a row with nothing selected.
    explicit TestRow(int cursor = 1)
    {
        for (CMiniGameButton& b : m_aButtons) {
            b.m_wFlags = CMiniGameButton::kSelectable | CMiniGameButton::kShown;
            b.m_bState = CMiniGameButton::kStateNormal;
        }
        // The base class works through this pointer into the object's own array, so a copied
        // TestRow would still point at the buttons of the original.
        m_pButtons = m_aButtons;
        m_nCount = 4;
        m_wFlags = kOpen;
        // Both are set alike, so the row does not start out with a cursor change waiting to be
        // handled.
        m_nCursor = m_nPrevCursor = static_cast<int16_t>(cursor);
    }
    CMiniGameButton m_aButtons[4];
};

class MiniGameRows : public MessageTest {};

TEST_F(MiniGameRows, DirectionNibblesFollowTheCodeTable)
{
    // Indexed by the low four bits: 1 up, 2 down, 4 right, 8 left. Code 1 steps back, 2 steps
    // forward and 0 stays. Opposite directions cancel, so 7 (up, down, right) leaves right and
    // gives 2. When one of each axis remains, the vertical one wins: 5 (up, right) gives 1 and 10
    // (down, left) gives 2.
    const int expected[16] = {0, 1, 2, 0, 2, 1, 2, 2, 1, 1, 2, 1, 0, 1, 2, 0};
    for (uint32_t nibble = 0; nibble < 16; ++nibble) {
        // The extra 0x40 shows that bits above the nibble have no influence.
        EXPECT_EQ(CMiniGameMenu::DirectionCode(nibble | 0x40), expected[nibble]) << nibble;
    }
}

TEST_F(MiniGameRows, NewPressWordsMoveAndDecide)
{
    struct Case {
        uint32_t word;
        uint16_t rowFlags;
        int cursorAfter;
        bool result;
        int decided;
    };
    const uint16_t open = CMiniGameMenu::kOpen;
    const uint16_t cancel = CMiniGameMenu::kOpen | CMiniGameMenu::kCancelAllowed;
    // All rows start with the cursor on button 1. The result is true only when the word ended the
    // choice; a plain move returns false. A row that is closing, hidden or still opening ignores
    // the word altogether, moves included.
    const Case cases[] = {
        {0x0, open, 1, false, -1},
        {0x1, open, 0, false, -1},      // up
        {0x2, open, 2, false, -1},      // down
        {0x8, open, 0, false, -1},      // left
        {0x4, open, 2, false, -1},      // right
        {0x3, open, 1, false, -1},      // up and down together
        {0xC, open, 1, false, -1},      // left and right together
        {kWheelUp, open, 0, false, -1}, // the wheel counts as up
        {kWheelDown, open, 2, false, -1},
        {0x40, open, 1, true, 1},
        {0x10000, open, 1, true, 1},    // a click decides too
        {0x2 | 0x40, open, 2, true, 2}, // the move comes first
        {0x10, open, 1, false, -1},     // no cancel without the flag
        {0x20000, open, 1, false, -1},
        {0x10, cancel, 1, true, -2},
        {0x20000, cancel, 1, true, -2},
        {0x40, open | CMiniGameMenu::kClosing, 1, false, -1},
        {0x40, open | CMiniGameMenu::kHidden, 1, false, -1},
        {0x40, CMiniGameMenu::kOpening, 1, false, -1},
        {0x1, CMiniGameMenu::kOpening, 1, false, -1},
    };
    for (const Case& c : cases) {
        // A new row for each case, since Input changes the cursor and the decided value.
        TestRow row;
        row.m_wFlags = c.rowFlags;
        EXPECT_EQ(row.Input(c.word), c.result) << std::hex << c.word;
        EXPECT_EQ(row.m_nCursor, c.cursorAfter) << std::hex << c.word;
        EXPECT_EQ(row.GetDecided(), c.decided) << std::hex << c.word;
    }
}

TEST_F(MiniGameRows, CancelAlsoWorksWithoutACursor)
{
    // Cancel does not depend on a selected button, so a row without a cursor can still be left.
    TestRow row(-1);
    row.m_wFlags = CMiniGameMenu::kOpen | CMiniGameMenu::kCancelAllowed;
    EXPECT_TRUE(row.Input(0x10));
    EXPECT_EQ(row.GetDecided(), CMiniGameMenu::kCancelled);
    TestRow click(-1);
    click.m_wFlags = CMiniGameMenu::kOpen | CMiniGameMenu::kCancelAllowed;
    EXPECT_TRUE(click.Input(0x20000));
    EXPECT_EQ(click.GetDecided(), -2);
    // Without the cancel flag the same press does nothing, and the decided value stays at -1.
    TestRow plain(-1);
    EXPECT_FALSE(plain.Input(0x10));
    EXPECT_EQ(plain.GetDecided(), -1);
}

TEST_F(MiniGameRows, TheWheelIsTakenOutOfTheGlobalWord)
{
    // The word passed to Input and the global word are separate. Input clears from the global one
    // just the wheel bit it was given, so the other wheel bit and 0x40 survive the first call.
    m_g->m_Pad.m_dwMenuWord = kWheelUp | kWheelDown | 0x40;
    TestRow row;
    row.Input(kWheelUp);
    EXPECT_EQ(m_g->m_Pad.m_dwMenuWord, kWheelDown | 0x40u);
    row.Input(kWheelDown);
    EXPECT_EQ(m_g->m_Pad.m_dwMenuWord, 0x40u);
}

TEST_F(MiniGameRows, DecidingOnADisabledButtonAnswersWithoutAButton)
{
    TestRow row;
    row.m_aButtons[1].SetFlags(CMiniGameButton::kDisabled);
    // True together with -1 means that decide was pressed but no button was chosen. A caller must
    // therefore look at GetDecided and not use the return value alone as a valid index.
    EXPECT_TRUE(row.Input(0x40));
    EXPECT_EQ(row.GetDecided(), -1);
}

TEST_F(MiniGameRows, TheCursorSkipsButtonsThatAreNotEnabled)
{
    TestRow row(0);
    // Button 1 is ruled out by a flag that is set and button 2 by one that is missing; both have
    // to be skipped. From 0 the next stop is therefore 3.
    row.m_aButtons[1].SetFlags(CMiniGameButton::kDisabled);
    row.m_aButtons[2].ClearFlags(CMiniGameButton::kSelectable);
    EXPECT_TRUE(row.MoveCursor(0x2));
    EXPECT_EQ(row.m_nCursor, 3);
    EXPECT_TRUE(row.MoveCursor(0x2));
    EXPECT_EQ(row.m_nCursor, 0); // wraps past the end
    EXPECT_TRUE(row.MoveCursor(0x1));
    EXPECT_EQ(row.m_nCursor, 3); // and past the start
}

TEST_F(MiniGameRows, WithNoEnabledButtonTheCursorEndsWhereItBegan)
{
    TestRow row(2);
    for (CMiniGameButton& b : row.m_aButtons) {
        b.SetFlags(CMiniGameButton::kDisabled);
    }
    // The search must stop after one full round, or it would never end here. It still returns
    // true, because the return value tells whether a direction was given and not whether the
    // cursor moved.
    EXPECT_TRUE(row.MoveCursor(0x1));
    EXPECT_EQ(row.m_nCursor, 2);
    EXPECT_TRUE(row.MoveCursor(0x2));
    EXPECT_EQ(row.m_nCursor, 2);
    EXPECT_FALSE(row.MoveCursor(0x0));
}

TEST_F(MiniGameRows, AMovedCursorHighlightsTheNewButtonAndRestoresTheOld)
{
    TestRow row(1);
    // The old button is given the highlighted state and an enlarged sprite by hand, so that
    // restoring it has something to undo.
    row.m_aButtons[1].m_bState = CMiniGameButton::kStateHighlighted;
    row.m_aButtons[1].m_Sprite.SetScale(1.5f, 1.5f);
    row.Input(0x2);
    EXPECT_EQ(row.m_aButtons[2].m_bState, CMiniGameButton::kStateHighlighted);
    EXPECT_EQ(row.m_aButtons[2].m_fScale, 1.0f);
    EXPECT_EQ(row.m_aButtons[1].m_bState, CMiniGameButton::kStateNormal);
    EXPECT_EQ(row.m_aButtons[1].m_Sprite.m_fScaleX, 1.0f);
    // The previous cursor catches up within the same Input call, so the change is handled once.
    EXPECT_EQ(row.m_nPrevCursor, 2);
}

TEST_F(MiniGameRows, ButtonsStepThroughTheirStates)
{
    CMiniGameButton b;
    EXPECT_EQ(b.m_wFlags, 0);
    EXPECT_EQ(b.m_bState, 0);
    b.SetFlags(CMiniGameButton::kShown);
    b.SetState(CMiniGameButton::kStateAppearing);
    b.Highlight(); // not while appearing
    EXPECT_EQ(b.m_bState, CMiniGameButton::kStateAppearing);
    // A step of 16 is enough to finish appearing. The timer keeps its 16 afterwards and goes back
    // to 0 only with the next change, here Highlight.
    b.Step(16.0f);
    EXPECT_EQ(b.m_bState, CMiniGameButton::kStateNormal);
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_EQ(b.m_fTimer, 16.0f);
    b.Highlight();
    EXPECT_EQ(b.m_bState, CMiniGameButton::kStateHighlighted);
    EXPECT_EQ(b.m_fTimer, 0.0f);
    b.SetState(CMiniGameButton::kStateEnding);
    b.MakeNormal(); // not while ending
    EXPECT_EQ(b.m_bState, CMiniGameButton::kStateEnding);
    // The end of the closing state clears the flags as well, so the button is neither shown nor
    // enabled until it is set up again.
    b.Step(16.0f);
    EXPECT_EQ(b.m_bState, CMiniGameButton::kStateNone);
    EXPECT_EQ(b.m_wFlags, 0);
    EXPECT_EQ(b.m_fScale, 0.0f);
}

TEST_F(MiniGameRows, ChoiceMenusOpenOnTheirFirstItemWideEnoughForEveryLine)
{
    // The games' menus are 8 columns wide; "Explanation" needs 11.
    struct Case {
        int kind;
        int items;
        const char* cursorText;
        int columns;
    };
    const Case cases[] = {
        {0, 4, " Begin", 8},
        {1, 2, " No", 8},
        {2, 2, " Yes", 8},
        {3, 3, " Begin", 11},
    };
    for (const Case& c : cases) {
        CMiniGameSelect5 menu;
        menu.OpenChoice(c.kind, 40, 50);
        ASSERT_NE(menu.m_, nullptr);
        EXPECT_EQ(menu.m_->m_nLineCount, c.items) << c.kind;
        EXPECT_EQ(menu.m_->m_nX, 40);
        EXPECT_EQ(menu.m_->m_nColumns, c.columns) << c.kind;
        const char* text = menu.GetItemText(menu.GetCursorIndex());
        ASSERT_NE(text, nullptr) << c.kind;
        EXPECT_STREQ(text, c.cursorText) << c.kind;
        // The menu is a local of this pass, so it is taken out of m_g before it is released and
        // goes out of scope; otherwise m_g could be left with a pointer to a dead window.
        m_g->RemoveWindow(&menu);
        menu.Release();
    }
}

} // namespace
