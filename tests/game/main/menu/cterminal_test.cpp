/*
 * Runs the quest terminal in the started shell and checks its menu, request list, detail text and
 * opening and closing animation. Keys come from a script at set steps, and each call's answer is
 * kept together with whether the script gave up. The menu depends on the quest flags: reading
 * quest 1 accepts it and enables "Leave", and having it done adds a report line. The request list
 * and the animation need a screen that an earlier terminal call has set up, so those tests make
 * that call first.
 */
#include "game/main/menu/cterminal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cquestlog.h"
#include "keyed_shell_fixture.h"
#include "support/quest_table_writers.h"

namespace {

// The quest terminal in the started shell, keys pressed by a script, over
// quests 0-2 (quest 2 with a 20-line summary).
class TerminalTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        KeyedShellTest::SetUp();
        // The slots are bound to the same keys the scripts press; without this the key lists below
        // would have no effect.
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
        std::vector<QuestDefRow> rows(3);
        for (int q = 0; q < 3; ++q) {
            rows[q].number = static_cast<uint8_t>(q);
            rows[q].kind = 1;
            rows[q].title = "Quest " + std::to_string(q);
            rows[q].client = "Client";
            rows[q].summary = "Summary";
        }
        std::string summary = "L0";
        for (int i = 1; i < 20; ++i) {
            // The byte 1 separates lines. The escape ends before the L, which is no hex digit, so
            // the text reads L0 to L19 on 20 lines.
            summary += "\x01L" + std::to_string(i);
        }
        // Without a client the detail text of quest 2 has no client line, which the line count in
        // the scrolling test relies on.
        rows[2].client.clear();
        rows[2].summary = summary;
        const std::string bytes = WriteQuestTable(rows);
        // m_pTQuest points into this member, so the table lives as long as the fixture does.
        m_table.assign(bytes.begin(), bytes.end());
        m_g->m_pTQuest = m_table.data();
        m_g->m_nTQuestBytes = static_cast<int32_t>(m_table.size());
        m_terminal = &m_g->m_QuestLog.m_terminal;
    }
    void TearDown() override
    {
        // The terminal is taken down while the shell and the quest table still exist.
        m_terminal->Destroy();
        m_g->m_pTQuest = nullptr;
        m_g->m_nTQuestBytes = 0;
        KeyedShellTest::TearDown();
    }
    struct stRun {
        int answer = -99;
        bool timedOut = false;
    };
    stRun Open(int mode, std::map<int, int> keys)
    {
        // The default of -99 differs from -1, which is a real answer of RunTerminal, so a run that
        // never finished can be told apart.
        stRun run;
        run.timedOut = RunWithKeys(std::move(keys), 200, [&](CGlobal& g) {
            run.answer = g.m_QuestLog.RunTerminal(static_cast<uint8_t>(mode));
        });
        return run;
    }
    // Reads the line count through the menu's work block, so it may be called only while the menu
    // is set up.
    std::vector<std::string> MenuLines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_terminal->m_menu.m_->m_nLineCount; ++i) {
            lines.emplace_back(m_terminal->m_menu.GetItemText(i));
        }
        return lines;
    }

    static constexpr int kUpSlot = 2;
    static constexpr int kDownSlot = 7;
    static constexpr int kDecideSlot = 8;
    static constexpr int kCancelSlot = 9;
    static constexpr int kUp = 'W';
    static constexpr int kDown = 'X';
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';

    std::vector<uint8_t> m_table;
    CTerminal* m_terminal = nullptr;
};

TEST_F(TerminalTest, FirstVisitCannotBeCancelledOrLeft)
{
    // Cancel is ignored, deciding the disabled "Leave" does nothing, and
    // "Check Requests" answers 0.
    const stRun run =
        Open(0, {{20, kCancel}, {30, kDown}, {40, kDecide}, {50, kUp}, {60, kDecide}});
    EXPECT_FALSE(run.timedOut);
    ASSERT_EQ(run.answer, CTerminal::kCheckRequests) << "the first visit stays";
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"Check Requests", "Leave"}));
    // Index 1 is "Leave" in the two-line menu, and it stays disabled because quest 1 is not yet
    // accepted.
    EXPECT_EQ(m_terminal->m_menuEnables[1], 0);
    EXPECT_NE(m_terminal->m_, nullptr) << "the screen stays up for the quest board";
    EXPECT_EQ(m_g->m_QuestLog.TestFlags(1, CQuestLog::kAccepted), 0);
}

TEST_F(TerminalTest, ReadingQuestOneAcceptsItAndEnablesLeave)
{
    // This first call leaves the terminal screen up, and RunRequestList then works on it.
    ASSERT_EQ(Open(0, {{20, kDecide}}).answer, CTerminal::kCheckRequests);
    // Quest 2 stands first in the list, so the script has to move down once to reach quest 1.
    // Decide opens its details at 30, the cancel at 50 closes them and the one at 70 leaves the
    // list.
    const uint16_t quests[] = {2, 1};
    int answer = 0;
    const bool timedOut =
        RunWithKeys({{20, kDown}, {30, kDecide}, {50, kCancel}, {70, kCancel}}, 200,
                    [&](CGlobal&) { answer = m_terminal->RunRequestList(quests, 2); });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(answer, CYr6Menu::kCancel);
    EXPECT_NE(m_g->m_QuestLog.TestFlags(1, CQuestLog::kAccepted), 0);
    EXPECT_EQ(m_g->m_QuestLog.TestFlags(2, CQuestLog::kAccepted), 0) << "never opened";
    EXPECT_EQ(m_terminal->m_menuEnables[1], 1);
    EXPECT_STREQ(m_g->m_QuestLog.m_detailText[0], "[Client] Client");

    // Now "Leave" may be chosen: the screen goes away.
    const stRun left = Open(0, {{20, kDown}, {30, kDecide}});
    EXPECT_FALSE(left.timedOut);
    EXPECT_EQ(left.answer, CTerminal::kClosed);
    EXPECT_EQ(m_terminal->m_, nullptr);

    // And cancel leaves on the next visit.
    const stRun cancelled = Open(0, {{20, kCancel}});
    EXPECT_FALSE(cancelled.timedOut);
    EXPECT_EQ(cancelled.answer, CTerminal::kClosed);
    EXPECT_EQ(m_terminal->m_, nullptr);
}

TEST_F(TerminalTest, ReportLineOnlyWhenQuestOneWasDoneAtTheFirstBuild)
{
    // The flags are set before the menu is first built. The report line then sits in the middle,
    // so a single step down reaches it.
    m_g->m_QuestLog.SetFlags(1, CQuestLog::kAccepted | CQuestLog::kDone);
    const stRun run = Open(0, {{20, kDown}, {30, kDecide}});
    EXPECT_EQ(run.answer, CTerminal::kReportToHQ);
    EXPECT_EQ(MenuLines(), (std::vector<std::string>{"Check Requests", "Report to HQ", "Leave"}));
    // Reports answer closed; other modes only set the screen up.
    EXPECT_EQ(Open(2, {}).answer, CTerminal::kClosed);
    // Mode 1 has no choice to answer, hence -1.
    EXPECT_EQ(Open(1, {}).answer, -1);
    EXPECT_EQ(Open(3, {}).answer, CTerminal::kClosed);
    EXPECT_EQ(m_terminal->m_, nullptr) << "mode 3 closes the screen";
}

TEST_F(TerminalTest, DetailWindowScrollsWithinTheText)
{
    // Quest 2: officer line, empty line, 20 summary lines.
    CTerminalQuestWindow& details = m_terminal->m_details;
    details.m_pGlobal = m_g;
    details.m_nQuest = 2;
    details.m_nTop = 0;
    details.Rebuild();
    // 1 + 1 + 20 = 22 lines in all.
    EXPECT_EQ(details.m_nTotal, 22);
    details.CursorUp();
    EXPECT_EQ(details.m_nTop, 0);
    // Twenty steps are more than the text allows: with nine lines in view the top stops at 22 - 9
    // = 13.
    for (int i = 0; i < 20; ++i) {
        details.CursorDown();
    }
    EXPECT_EQ(details.m_nTop, 13);
    // The last visible line is number 13 + 8 = 21 counted from 0; two lines precede the summary,
    // so it holds L19.
    EXPECT_STREQ(m_g->m_QuestLog.m_detailText[8], "L19");
    details.PageUp();
    EXPECT_EQ(details.m_nTop, 4);
    EXPECT_STREQ(m_g->m_QuestLog.m_detailText[0], "L2");
}

TEST_F(TerminalTest, OpeningAndClosingAnimation)
{
    // Sets the screen up without running its menu, so that the test can drive Update by hand.
    ASSERT_EQ(Open(1, {}).answer, -1);
    m_g->m_Clock.m_wStep = 34;
    m_terminal->m_nState = CTerminal::kStateOpen;
    std::vector<int> states;
    // Ends at the idle state, or after 40 updates if it never comes. The check for an empty list
    // keeps back() from being called before anything is recorded.
    for (int i = 0; i < 40 && (states.empty() || states.back() != CTerminal::kStateIdle); ++i) {
        m_terminal->Update();
        if (states.empty() || states.back() != m_terminal->m_nState) {
            states.push_back(m_terminal->m_nState);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{2, 3, 100, 0}));
    // The top byte of the colour is its alpha; 255 is fully opaque.
    EXPECT_EQ(m_terminal->m_sprite[1].GetColour() >> 24, 255u) << "the face faded in";

    m_terminal->Finish();
    // The list still ends with the idle state from the opening, which would stop the next loop
    // before its first update.
    states.clear();
    for (int i = 0; i < 40 && (states.empty() || states.back() != CTerminal::kStateIdle); ++i) {
        m_terminal->Update();
        if (states.empty() || states.back() != m_terminal->m_nState) {
            states.push_back(m_terminal->m_nState);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{11, 100, 0}));
    // Closing squeezes the first sprite to no width at all.
    EXPECT_EQ(m_terminal->m_sprite[0].m_fScaleX, 0.0f);
}

} // namespace
