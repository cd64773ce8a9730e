/*
 * Checks the records menu against small tables built in memory: how the cursor moves over a grid
 * of eight items a row, what the scroll bar and the hand are asked to draw, how the list is sorted
 * and which texts it hides. A test installs a table, runs Init on a local menu, sets its position
 * or unlock bits, acts, and takes the menu down again. The global object holds the table pointer
 * and the unlock bits, so menus made one after another in a test share them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/record/crecordmenu.h"
#include "support/record_table_writer.h"
#include "support/recording_extra_observer.h"

namespace {

// The records menu with its scroll bar calls noted.
class ProbeRecordMenu : public CRecordMenu {
public:
    // DrawScroll ends in this virtual call, so the override sees the final numbers without a
    // picture being drawn.
    void DrawScrollBar(int32_t, int32_t, uint32_t, int32_t, int32_t visible, int32_t count,
                       int32_t top) override
    {
        m_bars.push_back({visible, count, top});
    }
    void DrawCursor(float x, float y, float) override { m_hands.push_back({x, y}); }
    std::vector<std::vector<int32_t>> m_bars;
    std::vector<std::vector<float>> m_hands;
};

// The started shell with a "t_record" table of the test's choice.
class RecordMenuTest : public KeyedShellTest {
protected:
    void TearDown() override
    {
        // The table pointer is cleared because m_table dies with the fixture; the base class comes
        // last because these lines still use m_g.
        m_g->RemoveAllWindows();
        m_g->m_pTRecord = nullptr;
        m_g->m_nTRecordBytes = 0;
        KeyedShellTest::TearDown();
    }

    void UseTable(const std::vector<RecordRow>& rows)
    {
        // The global object gets a bare pointer into m_table, so the string must stay unchanged
        // while a menu uses it. A second call replaces the string and then sets pointer and size
        // anew.
        m_table = WriteRecordTable(rows);
        m_g->m_pTRecord = m_table.data();
        m_g->m_nTRecordBytes = static_cast<int32_t>(m_table.size());
    }
    void UseRecords(int n)
    {
        std::vector<RecordRow> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            rows[static_cast<size_t>(i)].name = "Record " + std::to_string(i);
            rows[static_cast<size_t>(i)].help = "Help " + std::to_string(i);
        }
        UseTable(rows);
    }
    void UnlockAll(int n)
    {
        for (int r = 0; r < n; ++r) {
            // One bit a record, lowest first: record 10 is bit 2 of byte 1. The OR keeps bits
            // already set, so a test that wants a record locked again assigns the byte itself.
            m_g->m_abRecordBits[r / 8] |= static_cast<uint8_t>(1u << (r % 8));
        }
    }
    // Sets the top line and cursor (both in items) of an initialised menu.
    static void Place(CRecordMenu& menu, int top, int cursor)
    {
        // The top item goes in the high 16 bits and the cursor, counted from that top, in the low
        // 16: top 16 and cursor 3 give 0x100003, which stands on item 19.
        menu.SetCursorState(static_cast<uint32_t>(top) << 16 | static_cast<uint32_t>(cursor));
    }

    // Takes the menu and its two windows down.
    void TakeDown(CRecordMenu& menu)
    {
        // The windows leave the global object before they are destroyed and before the menu, a
        // local of the test, goes out of scope.
        m_g->RemoveAllWindows();
        menu.Destroy();
        menu.m_TitleWnd.Destroy();
        menu.m_PointWnd.Destroy();
    }

    std::string m_table;
};

TEST_F(RecordMenuTest, GridMovesFollowTheRowsAndWrapWithinARow)
{
    struct Case {
        const char* what;
        int records;
        int top, cursor; // before, in items
        void (CRecordMenu::*move)();
        int newTop, newCursor;
    };
    // A scroll changes both numbers, since the cursor is relative to the top. With 64 records, top
    // 16 and cursor 27 are item 43 in row 5; down leads to item 51 in row 6, which under top 32 is
    // cursor 19. With 20 records the last row holds only items 16 to 19, so item 15 has nothing
    // right below it and down lands on 19.
    const Case cases[] = {
        {"down from the last of 3 rows stays", 20, 0, 16, &CRecordMenu::CursorDown, 0, 16},
        {"right on the last item wraps to its row's first", 20, 0, 19, &CRecordMenu::PageDown, 0,
         16},
        {"left on a short row's first goes to its last", 20, 0, 16, &CRecordMenu::PageUp, 0, 19},
        {"left on a full row's first goes to its eighth", 20, 0, 8, &CRecordMenu::PageUp, 0, 15},
        {"right on a row's eighth goes to its first", 20, 0, 7, &CRecordMenu::PageDown, 0, 0},
        {"down to row 6 from row 5 below top row 2 scrolls to the last top row", 64, 16, 27,
         &CRecordMenu::CursorDown, 32, 19},
        {"down within the top two rows keeps the top", 64, 16, 3, &CRecordMenu::CursorDown, 16, 11},
        {"up from the top row shows the row above second", 64, 16, 3, &CRecordMenu::CursorUp, 0,
         11},
        {"down below a short last row takes its last item", 20, 0, 15, &CRecordMenu::CursorDown, 0,
         19},
    };
    for (const Case& c : cases) {
        UseRecords(c.records);
        CRecordMenu menu;
        menu.Init();
        ASSERT_NE(menu.m_, nullptr);
        Place(menu, c.top, c.cursor);
        (menu.*c.move)();
        EXPECT_EQ(menu.m_->m_nTopLine, c.newTop) << c.what;
        EXPECT_EQ(menu.m_->m_nCursor, c.newCursor) << c.what;
        TakeDown(menu);
    }
}

TEST_F(RecordMenuTest, TheScrollBarCountsRowsAndShowsOnlyPastFourRows)
{
    for (int n : {20, 64}) {
        UseRecords(n);
        ProbeRecordMenu menu;
        menu.Init();
        Place(menu, 16, 0);
        menu.DrawScroll();
        if (n == 20) {
            EXPECT_TRUE(menu.m_bars.empty()) << "3 rows fit";
        } else {
            ASSERT_EQ(menu.m_bars.size(), 1u);
            // The menu counts items but the bar counts rows: 4 visible, 64 / 8 = 8 in all, and top
            // item 16 is row 2.
            EXPECT_EQ(menu.m_bars[0], (std::vector<int32_t>{4, 8, 2}));
        }
        TakeDown(menu);
    }
}

// The hand's 32-pixel block stands on the screen at the cell's point, left
// of and above the icon it points at (icon c at the window's left + 48
// (c mod 8) + 24 and top + 40 (c div 8) + 20); measured from the window's
// corner instead it would fall on the icon below and right of the chosen one.
TEST_F(RecordMenuTest, TheHandStandsLeftOfAndAboveTheChosenIcon)
{
    UseRecords(20);
    ProbeRecordMenu menu;
    menu.Init();
    // The cursors differ in both row and column: 9 is column 1 of row 1, its icon 72 right of and
    // 60 below the window's corner, and 19 is column 3 of the short last row.
    for (int cursor : {0, 9, 19}) {
        Place(menu, 0, cursor);
        // Hands noted by earlier draws are dropped, so the size check counts one Draw.
        menu.m_hands.clear();
        menu.Draw();
        ASSERT_EQ(menu.m_hands.size(), 1u) << "cursor " << cursor;
        const float iconLeft = static_cast<float>(menu.m_->m_nX + 48 * (cursor % 8) + 24);
        const float iconTop = static_cast<float>(menu.m_->m_nY + 40 * (cursor / 8) + 20);
        const float handX = menu.m_hands[0][0];
        const float handY = menu.m_hands[0][1];
        EXPECT_LT(handX, iconLeft) << "cursor " << cursor;
        EXPECT_GT(handX + 32.0f, iconLeft) << "cursor " << cursor << ": the hand reaches it";
        EXPECT_LT(handY, iconTop) << "cursor " << cursor;
        EXPECT_GT(handY + 32.0f, iconTop) << "cursor " << cursor << ": the hand reaches it";
    }
    TakeDown(menu);
}

TEST_F(RecordMenuTest, ListSortsByKeyThenPointsAndHidesTextsOfLockedRecords)
{
    std::vector<RecordRow> rows(3);
    // Records 1 and 2 share sort key 1, so their points decide, 20 before 30; record 0 has key 2
    // and comes last although its 25 points lie between them. The list is therefore 2, 1, 0, ended
    // by -1.
    rows[0] = {0x3, 25, 0, 2, "Secret", "Secret help"};
    rows[1] = {0x3, 30, 0, 1, "Open", "Open help"};
    rows[2] = {0x0, 20, 0, 1, "Plain", "Plain help"};
    UseTable(rows);
    m_g->m_abRecordBits[0] = 0x2; // record 1 unlocked
    CRecordMenu menu;
    menu.Init();
    EXPECT_EQ(menu.m_anList[0], 2);
    EXPECT_EQ(menu.m_anList[1], 1);
    EXPECT_EQ(menu.m_anList[2], 0);
    EXPECT_EQ(menu.m_anList[3], -1);
    EXPECT_EQ(menu.m_afGrow[3], -30.0f) << "cells appear 10 ms apart";

    struct Case {
        int item;
        const char* title;
        const char* help;
    };
    // The item is a place in the sorted list, not a record number. Place 2 is record 0, locked
    // with flags 0x3, so both texts are hidden but its points still show; place 0 is record 2,
    // locked too but with flags 0, so it stays readable. Place 3 is past the end and clears the
    // texts.
    const Case cases[] = {
        {2, "\x81\x48", "  \x81\x48  \n25pt"}, // full-width question marks
        {1, "Open", "Open help\n30pt"},
        {0, "Plain", "Plain help\n20pt"},
        {3, "", ""},
    };
    for (const Case& c : cases) {
        CRecordMenu::UpdateTitle(&menu, 0, c.item, &menu);
        EXPECT_STREQ(m_g->m_InfoWindow.GetText(), c.help) << c.item;
        ASSERT_NE(menu.m_TitleWnd.m_, nullptr);
        EXPECT_STREQ(menu.m_TitleWnd.m_->m_ppszMenu, c.title) << c.item;
    }
    TakeDown(menu);
}

TEST_F(RecordMenuTest, AllUnlockedMessageShowsOncePerRunAndOnlyWithTheSwitch)
{
    UseRecords(3);
    UnlockAll(3);
    RecordingExtraObserver observer;
    // Each run uses a fresh menu but the same global object and observer, so a message held back
    // in the second extra-mode run cannot depend on the menu's own state.
    auto run30 = [&](bool extraMode) {
        CRecordMenu menu;
        RunInFrame([&](CGlobal&) {
            menu.Init();
            if (extraMode) {
                menu.SetExtraMode();
            }
            for (int i = 0; i < 40; ++i) {
                menu.CheckAllUnlocked();
            }
        });
        TakeDown(menu);
    };
    run30(false);
    EXPECT_TRUE(observer.m_speech.empty()) << "not outside the extra mode";
    // Assigning 0x3 leaves record 2 of the three locked.
    m_g->m_abRecordBits[0] = 0x3;
    run30(true);
    EXPECT_TRUE(observer.m_speech.empty()) << "not while a record is locked";
    UnlockAll(3);
    run30(true);
    run30(true);
    EXPECT_EQ(observer.m_speech, (std::vector<std::string>{"Wow, got them all! \x02"}));
}

} // namespace
