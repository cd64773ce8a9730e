/*
 * Runs the blocking yes/no prompt inside the started shell and answers it with scripted keys. A
 * script maps moments of the run to key codes, and RunWithKeys plays it while a closure calls the
 * prompt and stores its answer in a local variable. Since the prompt does not return before it is
 * answered or the run ends, anything about its windows has to be observed from within the window
 * list meanwhile.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/main/cglobal.h"
#include "keyed_shell_fixture.h"

namespace {

// The yes/no prompt of the started shell, keys pressed by a script.
class YesNoTest : public KeyedShellTest {
protected:
    void SetUp() override
    {
        KeyedShellTest::SetUp();
        // The script presses raw key codes. They reach the menu only through the input slots bound
        // here.
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
    }

    static constexpr int kUpSlot = 2;
    static constexpr int kDecideSlot = 8;
    static constexpr int kCancelSlot = 9;
    static constexpr int kUp = 'W';
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';

    struct stAsked {
        // -99 is no possible answer, so a prompt that never returned would show.
        int answer = -99;
        bool timedOut = false;
    };
    stAsked Ask(int cancelAllowed, int yOffset, std::map<int, int> keys)
    {
        stAsked asked;
        asked.timedOut = RunWithKeys(std::move(keys), 60, [&](CGlobal& g) {
            asked.answer = g.ConfirmYesNo(cancelAllowed, "Overwrite?", &CGlobal::DrawPlainBackdrop,
                                          0, 0, yOffset);
        });
        return asked;
    }
};

TEST_F(YesNoTest, ScriptedKeysAnswerYesNoAndCancel)
{
    struct Case {
        const char* what;
        int cancelAllowed;
        std::map<int, int> keys;
        int answer;
        bool timedOut;
    };
    // The cursor starts on " No", so deciding at once gives 0 and one step up gives 1. The fourth
    // case ends on " Yes" on purpose: had the cancel been taken, the answer would be 0. The last
    // case has no keys and runs into the limit of 60.
    const Case cases[] = {
        {"deciding at once takes \" No\"", 1, {{6, kDecide}}, 0, false},
        {"up, then decide, takes \" Yes\"", 1, {{6, kUp}, {9, kDecide}}, 1, false},
        {"cancel answers no", 1, {{6, kCancel}}, 0, false},
        {"cancel is ignored when not allowed",
         0,
         {{6, kCancel}, {9, kUp}, {12, kDecide}},
         1,
         false},
        {"a quitting game answers no", 1, {}, 0, true},
    };
    for (const Case& c : cases) {
        const stAsked asked = Ask(c.cancelAllowed, 0, c.keys);
        EXPECT_EQ(asked.answer, c.answer) << c.what;
        EXPECT_EQ(asked.timedOut, c.timedOut) << c.what;
        if (!c.timedOut) {
            EXPECT_EQ(m_g->m_nModalDepth, 0) << c.what;
            EXPECT_EQ(m_g->IsReportOpen(), 0) << "the question is closed: " << c.what;
        }
    }
}

TEST_F(YesNoTest, TheMenuSitsUnderTheQuestion)
{
    // The menu is found in the window list while it runs.
    struct Probe : CRedraw {
        // The work makes the probe a window of its own, so that the list updates it while the
        // prompt blocks.
        Probe() { m_ = &work; }
        void Update() override
        {
            CGlobal& g = *g_pGlobal;
            for (CRedraw* w : g.m_WindowList.m_apWindowList) {
                // The cast gives null for an empty entry as well as for another kind of window, so
                // both are passed over.
                auto* menu = dynamic_cast<CYr6Menu*>(w);
                if (menu != nullptr && menu->m_ != nullptr) {
                    menuX = menu->m_->m_nX;
                    menuY = menu->m_->m_nY;
                    cursor = menu->m_->m_nCursor;
                }
            }
            const CWindowWork* report = g.m_ReportWindow.m_;
            if (report != nullptr) {
                // The values seen last are kept, so they can be checked after the prompt has
                // closed its windows.
                questionBottom = report->m_nY + report->m_nOuterHeight;
                questionTop = report->m_nY;
            }
        }
        CWindowWork work{};
        int menuX = -1, menuY = -1, cursor = -1, questionTop = -1, questionBottom = -1;
    } probe;
    m_g->AddWindow(&probe, 0, 0);
    Ask(1, 52, {{6, kDecide}});
    // The probe is a local object and must leave the list before the test ends.
    m_g->RemoveWindow(&probe);
    EXPECT_EQ(probe.questionTop, 60 + 52);
    EXPECT_EQ(probe.menuY, probe.questionBottom);
    EXPECT_EQ(probe.menuX, 198);
    EXPECT_EQ(probe.cursor, 1) << "the cursor starts on \" No\"";
}

TEST_F(YesNoTest, TheMenuAloneAnswersAndLeavesTheList)
{
    auto listed = [](CGlobal& g) {
        int n = 0;
        for (CRedraw* w : g.m_WindowList.m_apWindowList) {
            // The list has empty entries, so only the filled ones are counted. The shell may have
            // windows of its own listed, which is why the test compares two counts instead of
            // expecting 0.
            n += w != nullptr ? 1 : 0;
        }
        return n;
    };
    int answer = -99;
    int listedBefore = -1;
    int listedAfter = -1;
    RunWithKeys({{6, kUp}, {9, kDecide}}, 60, [&](CGlobal& g) {
        listedBefore = listed(g);
        answer = g.RunYesNoMenu(1, -1, -1, nullptr, -1);
        listedAfter = listed(g);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(listedAfter, listedBefore) << "the menu left the window list";
}

} // namespace
