/*
 * Tests the nested loops that the global object runs inside a frame: the window loop, the menu
 * loop and the modal wait. Each test starts a loop from within RunInFrame and feeds it a scripted
 * window, menu or check function that decides when it ends. Afterwards the result, the number of
 * frames or inputs, and the state the loop must put back, such as the modal depth and the mode
 * bits, are compared. Results start at -99, so a loop that never delivered one is noticed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "shell_fixture.h"

namespace {

// A window that closes (gives up its work block) at its n-th clock step.
class ClosingWindow : public CRedraw {
public:
    explicit ClosingWindow(int closeAt) : m_closeAt(closeAt) { m_ = &m_work; }
    void Update() override
    {
        // The count is compared for equality after the increment, so a closeAt of 0 never closes
        // the window, and updates after the closing one only go on counting.
        if (++m_updates == m_closeAt) {
            m_ = nullptr;
        }
    }
    int m_closeAt;
    int m_updates = 0;
    CWindowWork m_work{};
};

// A menu that answers the scripted inputs in turn, then keeps answering the
// last one.
class ScriptedMenu : public CYr6Menu {
public:
    explicit ScriptedMenu(std::vector<int> answers) : m_answers(std::move(answers))
    {
        m_ = &m_work;
    }
    int Input(uint32_t) override
    {
        ++m_calls;
        // Keeps the mode as it was at the latest input, because the loop has put the mode back by
        // the time the test can look.
        m_modeDuringLoop = g_pGlobal->m_SaveData.m_Mode;
        // With answers {-1, 3} the calls give -1, 3, 3 and so on. The list must hold at least one
        // answer, since size() - 1 would wrap on an empty one.
        size_t at = m_calls - 1 < m_answers.size() ? m_calls - 1 : m_answers.size() - 1;
        return m_answers[at];
    }
    std::vector<int> m_answers;
    size_t m_calls = 0;
    uint32_t m_modeDuringLoop = 0;
    CWindowWork m_work{};
};

using ModalLoopTest = ShellTest;

TEST_F(ModalLoopTest, WindowLoopWithoutAWorkBlockReturnsAtOnce)
{
    ClosingWindow window(1);
    // Undoes what the constructor set, so the window counts as closed before the loop begins, and
    // even a minimum of ten frames does not make it run.
    window.m_ = nullptr;
    uint32_t ticks = m_g->m_Window.m_halfTick;
    int result = -99;
    RunInFrame([&](CGlobal& g) { result = g.RunWindowModal(&window, 0, 0, 10); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_g->m_Window.m_halfTick, ticks + 1) << "only the frame itself was presented";
    EXPECT_EQ(m_g->m_nModalDepth, 0);
}

TEST_F(ModalLoopTest, LoopsRefuseANullWindowOrMenuWithoutEntering)
{
    int window = -99;
    int menu = -99;
    RunInFrame([&](CGlobal& g) {
        window = g.RunWindowModal(nullptr, 1, 0, 10);
        menu = g.RunMenuModal(nullptr, 0, 0, 0, 0x3, 0, 1);
    });
    EXPECT_EQ(window, 0);
    EXPECT_EQ(menu, CYr6Menu::kCancel);
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode, 0u) << "the modal mode bit was never set";
}

TEST_F(ModalLoopTest, WindowLoopRunsTheMinimumFramesAfterTheWindowClosed)
{
    // A closeAt of 0 keeps the window open during the updates that come before the loop. The real
    // closing step is set inside the frame, once the counter is back at zero.
    ClosingWindow window(0);
    m_g->AddWindow(&window, 0, 0);
    int result = -99;
    int nestedFrames = 0;
    RunInFrame([&](CGlobal& g) {
        window.m_updates = 0;
        window.m_closeAt = 3; // in the third nested frame
        uint32_t before = g.m_Window.m_halfTick;
        result = g.RunWindowModal(&window, 0, 0, 10);
        // One present ends the calling frame, one each nested frame.
        nestedFrames = static_cast<int>(g.m_Window.m_halfTick - before) - 1;
        EXPECT_EQ(g.m_nModalDepth, 0);
        EXPECT_TRUE(g.m_Window.IsDrawLocked()) << "the caller goes on in a begun frame";
    });
    EXPECT_EQ(result, 0);
    // The window stays listed after it closes, so its updates go on being counted: 3 up to the
    // close and 9 more frames make 12.
    EXPECT_EQ(window.m_updates, 12) << "one clock step a nested frame";
    EXPECT_EQ(nestedFrames, 12) << "closed in frame 3, then ten frames end with it closed";
    // The window is a local object, so it must leave the global list before it goes out of scope.
    m_g->RemoveWindow(&window);
}

TEST_F(ModalLoopTest, MenuLoopKeepsTheMenuOpenOnCancelUnlessCancelIsAllowed)
{
    struct Case {
        int allowCancel;
        std::vector<int> answers;
        int result;
        size_t inputs;
    };
    // Without allowCancel the four negative answers keep the loop going and the fifth input, 3,
    // ends it. With allowCancel, -1 and -5 are still passed over but -2 ends the loop at the third
    // input, so the 3 behind it is never asked for. The last case shows that 0 is a real answer
    // and not a sign to go on.
    const Case cases[] = {
        {0, {-1, -2, -5, -4, 3}, 3, 5},
        {1, {-1, -5, -2, 3}, -2, 3},
        {1, {0}, 0, 1},
    };
    for (const Case& c : cases) {
        ScriptedMenu menu(c.answers);
        int result = -99;
        RunInFrame(
            [&](CGlobal& g) { result = g.RunMenuModal(&menu, c.allowCancel, 0, 0, 0, 0, 0); });
        EXPECT_EQ(result, c.result) << "allowCancel " << c.allowCancel;
        EXPECT_EQ(menu.m_calls, c.inputs) << "allowCancel " << c.allowCancel;
        EXPECT_EQ(m_g->m_nModalDepth, 0);
    }
}

TEST_F(ModalLoopTest, MenuLoopSetsTheModalModeBitAndRestoresItsEarlierState)
{
    // Starting from 0x1 the loop must clear bit 0x20 again, but starting from 0x21 it must leave
    // it set. Clearing the bit without remembering its earlier state would fail the second round.
    for (uint32_t before : {0u, 0x20u}) {
        m_g->m_SaveData.m_Mode = before | 0x1;
        ScriptedMenu menu({1});
        RunInFrame([&](CGlobal& g) { g.RunMenuModal(&menu, 0, 0, 0, 0, 0, 0); });
        EXPECT_EQ(menu.m_modeDuringLoop, 0x21u);
        EXPECT_EQ(m_g->m_SaveData.m_Mode, before | 0x1);
    }
}

TEST_F(ModalLoopTest, MenuInputIsRefusedWhileMenusTakeNoInput)
{
    ScriptedMenu menu({4});
    // Under this mode bit the call answers -1 without asking the menu at all, which is why the
    // menu's call count has to stay 0.
    m_g->m_SaveData.m_Mode = 0x400;
    EXPECT_EQ(m_g->MenuInput(&menu, 1), -1);
    EXPECT_EQ(menu.m_calls, 0u);
    m_g->m_SaveData.m_Mode = 0;
    EXPECT_EQ(m_g->MenuInput(&menu, 1), 4);
    // The script repeats its last answer, so both calls below get -2 from the menu. Only the
    // second argument decides whether it is passed on or turned into -1.
    ScriptedMenu cancelling({-2});
    EXPECT_EQ(m_g->MenuInput(&cancelling, 0), -1);
    EXPECT_EQ(m_g->MenuInput(&cancelling, 1), -2);
}

TEST_F(ModalLoopTest, TimedWaitOfHalfASecondEndsInItsSixteenthFrameAndLowersTheDepth)
{
    RecordingWindow* window = AddListedWindow("W");
    (void)window;
    int result = -99;
    RunInFrame([&](CGlobal& g) {
        // Drops the updates logged earlier in this frame, so that only the steps of the wait are
        // counted.
        m_log.clear();
        result = g.RunModalWait(0, 0, 500.0f, nullptr);
        EXPECT_EQ(g.m_nModalDepth, 0);
    });
    EXPECT_EQ(result, 1);
    size_t steps = 0;
    for (const std::string& line : m_log) {
        steps += line == "W.Update" ? 1 : 0;
    }
    EXPECT_EQ(steps, 32u) << "sixteen frames of two clock steps";
}

TEST_F(ModalLoopTest, KeyWaitStopsWhenItsCheckSaysSo)
{
    // A static local can be used in the lambda without a capture. It is set back to 0 by hand
    // because it keeps its value if the test is run again in the same process.
    static int s_checks;
    s_checks = 0;
    int result = -99;
    RunInFrame([&](CGlobal& g) {
        // While the check returns false the wait goes on, and the time of 0 does not end it. The
        // third check returns true, and the 7 it wrote becomes the result.
        result = g.RunModalWait(0, 1, 0.0f, [](CPadState*, int* answer) {
            if (++s_checks < 3) {
                return false;
            }
            *answer = 7;
            return true;
        });
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(s_checks, 3);
}

TEST_F(ModalLoopTest, WaitWhileTheApplicationIsInactiveNeitherStepsNorEndsFrames)
{
    // The check of the second frame makes the application inactive; the
    // third idle sleep makes it active again.
    static int s_checks;
    s_checks = 0;
    int idleSleeps = 0;
    uint32_t playTime = 0;
    int32_t framesEnded = 0;
    uint32_t slept = m_clock.m_slept;
    m_clock.onSleep = [&] {
        // The idle sleeps are the 10 ms ones; the pacing sleeps of a present
        // are whole ticks here.
        uint32_t amount = m_clock.m_slept - slept;
        // The running total is brought up to date on each sleep, including those passed over
        // below. Otherwise the next difference would cover several sleeps and could miss the 10 ms
        // test.
        slept = m_clock.m_slept;
        CWindow& main = CWindow::MainWindow();
        if (main.m_active != 0 || amount != 10) {
            return;
        }
        // The first idle sleep takes the reference values and the third compares against them, so
        // two further idle rounds must have left the clock and the frame index untouched.
        if (++idleSleeps == 1) {
            playTime = m_g->m_Clock.m_dwTime;
            framesEnded = m_g->m_Window.m_frameTimeIndex;
        } else if (idleSleeps == 3) {
            EXPECT_EQ(m_g->m_Clock.m_dwTime, playTime) << "the clock stood";
            EXPECT_EQ(m_g->m_Clock.IsPaused(), 1);
            EXPECT_EQ(m_g->m_Window.m_frameTimeIndex, framesEnded) << "no frame was ended";
            main.m_active = 1;
        }
    };
    int result = -99;
    RunInFrame([&](CGlobal& g) {
        result = g.RunModalWait(0, 1, 0.0f, [](CPadState*, int* answer) {
            ++s_checks;
            if (s_checks == 2) {
                CWindow::MainWindow().m_active = 0;
            }
            if (s_checks < 3) {
                return false;
            }
            EXPECT_EQ(g_pGlobal->m_Clock.IsPaused(), 0) << "resumed once active";
            *answer = 5;
            return true;
        });
        EXPECT_EQ(g.m_nModalDepth, 0);
    });
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    m_clock.onSleep = nullptr;
    EXPECT_EQ(result, 5);
    EXPECT_EQ(idleSleeps, 3);
}

} // namespace
