/*
 * Runs the camp menu's loop from opening to result, and also calls a few of its parts directly,
 * such as the system page's answers and the change of sub-page. Small windows on the global window
 * list serve as probes and drivers: their Update runs along with the loop, so they can note the
 * menu's state, press keys or ask for a quit from inside it. Tests that build the menu themselves
 * must also take it down again, and must unlist their probes before these go out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "camp_fixture.h"
#include "game/main/camp/camp_loop_state.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

namespace {

class CampLoop : public CampTest {};

TEST_F(CampLoop, CancelClosesTheMenuOnceEverythingHasFadedOut)
{
    // Counted before the menu loads anything, so the same number afterwards means that what it
    // loaded was released.
    const int textures = LiveTextures();
    // Not a result the menu is expected to give, so a run that never sets it cannot pass for 0.
    int result = -1;
    const std::string log = Capture([&] { result = RunCamp({{20, kCancel}}, 200); }).log;
    EXPECT_EQ(result, 0) << log;
    EXPECT_NE(log.find("CampSize "), std::string::npos);
    EXPECT_EQ(LiveTextures(), textures) << "faces and sheets are released";
    EXPECT_EQ(m_g->m_nModalDepth, 0);
    EXPECT_EQ(m_g->m_pCampArtsList, nullptr);
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_InfoWindow), 0) << "the help line left with the menu";
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_TimeWindow), 0);
}

// A listed window that notes the camp's page and top-menu state every step.
struct CampProbe : CRedraw {
    CampProbe() { m_ = &work; }
    void Update() override
    {
        const CCampMenu* camp = g_pGlobal->m_pCampMenu;
        // The camp or its top menu may be absent on a step. Returning early avoids the null
        // pointers and keeps the last notes, which the tests read after the camp is freed.
        if (camp == nullptr || camp->m_TopMenu.m_ == nullptr) {
            return;
        }
        if (camp->m_wPage != CCampMenu::kTopPage) {
            ++stepsOnPage;
        }
        cursor = camp->m_TopMenu.m_->m_nCursor;
        litEnd = camp->m_TopMenu.m_aIcon[cursor].m_fSlideEndX;
        page = camp->m_wPage;
        chr = camp->SelectedChrId();
        // Stays true once seen, because the list is closed again by the time the test looks.
        craftsShown = craftsShown || (camp->m_CraftMenu.m_ != nullptr &&
                                      (camp->m_CraftMenu.m_->m_wFlags & kWorkShown) != 0);
    }
    CWindowWork work{};
    int stepsOnPage = 0;
    int cursor = -1;
    // Cannot be mistaken for 0, the slide end that the status test takes as lit.
    float litEnd = -99.0f;
    int page = -1;
    bool craftsShown = false;
    uint16_t chr = 255;
};

TEST_F(CampLoop, TheStatusPageSetsTheSBreakAndItsCancelComesBackLit)
{
    // Entry 0 opens the status page on the crafts list; deciding the
    // S-craft on its first line makes it the member's S-Break, and cancel
    // goes back to the top menu with the cursor on its entry.
    CampProbe probe;
    m_g->AddWindow(&probe, 0, 0);
    // The list offers craft 251 while the S-Break starts at 0, so finding 251 there afterwards
    // shows that the decide set it.
    m_g->m_SaveData.m_SCraftList[0][0] = 251;
    m_g->m_SaveData.m_SBreakCraft[0] = 0;
    NewCamp();
    // Nothing cancels the top menu itself, so the run goes on to its limit of 100 and the probe's
    // last notes show the state after the return from the status page.
    RunWithKeys({{26, kDecide}, {50, kDecide}, {70, kCancel}}, 100,
                [&](CGlobal& g) { g.CampMenu(); });
    FreeCamp();
    m_g->RemoveWindow(&probe);
    EXPECT_TRUE(probe.craftsShown) << "the crafts list opened";
    ASSERT_EQ(probe.chr, 0);
    EXPECT_EQ(m_g->m_SaveData.m_SBreakCraft[0], 251);
    EXPECT_GE(probe.stepsOnPage, 1);
    EXPECT_EQ(probe.page, CCampMenu::kTopPage);
    EXPECT_EQ(probe.cursor, 0);
    EXPECT_EQ(probe.litEnd, 0.0f) << "its icon is lit";
}

TEST_F(CampLoop, ALockedEntryOpensNothing)
{
    CampProbe probe;
    m_g->AddWindow(&probe, 0, 0);
    m_g->m_SaveData.m_KeptBytes8[0] = 4;
    NewCamp();
    // Entry 2 (lock bit 4) is chosen: the menu stays on the top page.
    RunWithKeys({{20, kDown}, {22, kDown}, {24, kDecide}}, 50, [&](CGlobal& g) { g.CampMenu(); });
    FreeCamp();
    EXPECT_EQ(probe.stepsOnPage, 0) << "the locked page never opened";
    // Shows that both downs arrived, so the count of 0 above comes from the lock and not from a
    // key that was missed.
    EXPECT_EQ(probe.cursor, 2);
    m_g->m_SaveData.m_KeptBytes8[0] = 0;
    m_g->RemoveWindow(&probe);
}

// Holds the notebook shortcut together with cancel for a while, then
// cancels alone; notes whether the menu began to close while the shortcut
// was held.
struct ShortcutDriver : CRedraw {
    ShortcutDriver(FakeInputSource& input) : input(input) { m_ = &work; }
    void Update() override
    {
        const CCampMenu* camp = g_pGlobal->m_pCampMenu;
        if (camp == nullptr) {
            return;
        }
        // Counted only while a camp exists, so the step numbers below are relative to the menu's
        // life.
        ++steps;
        // Everything is let go first, so each step holds exactly the keys its own branch presses.
        input.ReleaseAll();
        // Both keys are held for steps 20 to 39. Steps 40 and 41 hold nothing, which makes the
        // cancel at 42 a fresh press.
        if (steps >= 20 && steps < 40) {
            input.PressVirtualKey(CampTest::kShortcut);
            input.PressVirtualKey(CampTest::kCancel);
            closedWhileHeld = closedWhileHeld || (camp->GetWorkFlags() & kWorkClosing) != 0;
            ringShown = ringShown || g_pGlobal->m_byRingAlpha != 0;
        } else if (steps == 42) {
            input.PressVirtualKey(CampTest::kCancel);
        }
        // A way out for a menu that never takes the cancel: the loop ends and the step count, now
        // above 150, fails the test instead of hanging it.
        if (steps > 150) {
            g_pGlobal->m_Window.m_quit = 1;
        }
    }
    FakeInputSource& input;
    CWindowWork work{};
    int steps = 0;
    bool closedWhileHeld = false;
    bool ringShown = false;
};

TEST_F(CampLoop, TheNotebookShortcutHeldBlocksTheMenusInput)
{
    ShortcutDriver driver(m_input);
    m_g->AddWindow(&driver, 0, 0);
    NewCamp();
    int result = -1;
    RunInFrame([&](CGlobal& g) {
        result = g.CampMenu();
        // The driver may have asked for a quit to end the loop, and the request must not last
        // beyond this run.
        g.m_Window.m_quit = 0;
    });
    FreeCamp();
    m_g->RemoveWindow(&driver);
    EXPECT_TRUE(driver.ringShown) << "the shortcut's ring fades in over the menu";
    EXPECT_FALSE(driver.closedWhileHeld) << "cancel is not taken while the shortcut is held";
    EXPECT_LT(driver.steps, 150) << "cancel alone closes the menu";
    EXPECT_EQ(result, 0);
}

TEST_F(CampLoop, AQuitRequestEndsTheLoop)
{
    const int textures = LiveTextures();
    // With no key pressed only the limit of 30 can end the run, and -99 sets that apart from the 0
    // of a normal cancel.
    EXPECT_EQ(RunCamp({}, 30), -99) << "the script's quit ends the loop";
    EXPECT_EQ(LiveTextures(), textures);
    // The camp's own windows left the list with its block (the teardown
    // empties the list).
}

// The menu is set up and opened by hand, without its loop, so that each answer can be handed over
// directly. Answers 1 and 2 become the result and close the menu, 1 also sets mode bit 0x200000,
// and 8 leaves the loop state open.
TEST_F(CampLoop, TheSystemAnswersCloseTheMenuWithTheirResult)
{
    CCampMenu& camp = NewCamp();
    camp.m_pGlobal = m_g;
    ASSERT_EQ(camp.Init(&m_g->m_Window), 1);
    camp.Open(0);
    CampLoopState loop;
    CampSystemAnswer(*m_g, loop, 2);
    EXPECT_EQ(loop.result, 2);
    EXPECT_TRUE(loop.closing);
    EXPECT_TRUE(camp.GetWorkFlags() & kWorkClosing);
    EXPECT_TRUE(m_g->m_Capture.IsFadingOut());
    EXPECT_EQ(m_g->m_SaveData.TestMode(0x200000), 0u);

    // Each answer gets a fresh state, since the closing flag left by the one before would hide
    // whether this one set it.
    CampLoopState loaded;
    CampSystemAnswer(*m_g, loaded, 1);
    EXPECT_EQ(loaded.result, 1);
    EXPECT_NE(m_g->m_SaveData.TestMode(0x200000), 0u) << "a loaded game is marked";
    m_g->m_SaveData.m_Mode &= ~0x200000u;

    CampLoopState other;
    CampSystemAnswer(*m_g, other, 8);
    EXPECT_FALSE(other.closing) << "other answers are the page's own";
    camp.Destroy();
}

// The last listed window: the one drawn on top.
const CRedraw* TopWindow(const CGlobal& g)
{
    const CRedraw* top = nullptr;
    // The array can hold empty slots, so the last entry that is not null wins. An empty list
    // answers null.
    for (const CRedraw* w : g.m_WindowList.m_apWindowList) {
        top = w != nullptr ? w : top;
    }
    return top;
}

TEST_F(CampLoop, SetSubPageClosesHidesAndShowsTheWindowsOfItsSubStates)
{
    CCampMenu& camp = NewCamp();
    camp.m_pGlobal = m_g;
    ASSERT_EQ(camp.Init(&m_g->m_Window), 1);
    // Listed before the records open, so they would end up above it if the change of sub-page did
    // not keep the help line last.
    m_g->AddWindow(&m_g->m_InfoWindow, 0, 0);
    // The page and sub-page are written directly, so the test starts from a known state without
    // walking through the menu.
    camp.m_wPage = 5;
    camp.m_wSubPage = CCampMenu::kSubOptions;

    camp.SetSubPage(CCampMenu::kSubRecords, 0, 0);
    EXPECT_EQ(camp.m_wSubPage, CCampMenu::kSubRecords);
    EXPECT_EQ(camp.m_wPrevSubPage, CCampMenu::kSubOptions);
    EXPECT_EQ(m_g->IsWindowListed(&camp.m_RecordMenu), 1) << "the records opened";
    EXPECT_EQ(TopWindow(*m_g), &m_g->m_InfoWindow) << "the help line stays on top";
    camp.SetSubPage(CCampMenu::kSubRecords, 0, 0);
    EXPECT_EQ(camp.m_wPrevSubPage, CCampMenu::kSubOptions) << "the same sub-state changes nothing";

    // A page's first window kept while the next one takes the input: the
    // crafts list is hidden at once and shown again on the way back.
    CCampCraftMenu& crafts = camp.m_CraftMenu;
    crafts.m_pGlobal = m_g;
    ASSERT_EQ(crafts.Init(&m_g->m_Window), 1);
    m_g->AddWindow(&crafts, 0, 0);
    crafts.Open(1);
    // The crafts list was opened by hand, so the sub-page has to name it: SetSubPage acts on the
    // window of the state it leaves.
    camp.m_wSubPage = CCampMenu::kSubCrafts;
    // The 1 in second place keeps the crafts window listed but hidden. The way back passes its 1
    // in third place to show it again.
    camp.SetSubPage(CCampMenu::kSubEquipItems, 1, 0);
    EXPECT_EQ(crafts.GetWorkFlags() & (kWorkShown | kWorkFocus), 0);
    EXPECT_EQ(m_g->IsWindowListed(&crafts), 1) << "kept on the list";
    camp.SetSubPage(CCampMenu::kSubCrafts, 0, 1);
    EXPECT_NE(crafts.GetWorkFlags() & kWorkShown, 0) << "shown again";
    EXPECT_EQ(camp.m_wPrevSubPage, CCampMenu::kSubEquipItems);

    // Without keepOld the old window fades out.
    camp.SetSubPage(CCampMenu::kSubRecords, 0, 0);
    EXPECT_NE(crafts.GetWorkFlags() & kWorkClosing, 0);
    // Leaving the records has to close two windows, the list and its separate title.
    camp.SetSubPage(CCampMenu::kSubOptions, 0, 0);
    EXPECT_NE(camp.m_RecordMenu.GetWorkFlags() & kWorkClosing, 0);
    EXPECT_NE(camp.m_RecordMenu.m_TitleWnd.GetWorkFlags() & kWorkClosing, 0);
    camp.DestroyWindows();
    camp.Destroy();
}

// The same driver as in the test before, with the opposite outcome: while the flag is 0 the
// shortcut does not take over, so the cancel held with it reaches the menu.
TEST_F(CampLoop, TheNotebookShortcutWaitsForTheArtsPreview)
{
    // The preview key held (idle flag 0): the shortcut's ring never shows
    // and cancel goes through.
    ShortcutDriver driver(m_input);
    m_g->AddWindow(&driver, 0, 0);
    NewCamp();
    struct IdleClear : CRedraw {
        IdleClear() { m_ = &work; }
        void Update() override
        {
            if (g_pGlobal->m_pCampMenu != nullptr) {
                // Written again on each update, so the test does not depend on what the menu
                // itself stores there between steps.
                g_pGlobal->m_pCampMenu->m_bPreviewIdle = 0;
            }
        }
        CWindowWork work{};
    } idle;
    m_g->AddWindow(&idle, 0, 0);
    RunInFrame([&](CGlobal& g) {
        g.CampMenu();
        g.m_Window.m_quit = 0;
    });
    FreeCamp();
    m_g->RemoveWindow(&idle);
    m_g->RemoveWindow(&driver);
    EXPECT_FALSE(driver.ringShown);
    EXPECT_TRUE(driver.closedWhileHeld) << "the menu takes its cancel";
}

// Holds the shortcut and presses left on a blocked direction once.
struct BlockedDriver : CRedraw {
    BlockedDriver(FakeInputSource& input) : input(input) { m_ = &work; }
    void Update() override
    {
        if (g_pGlobal->m_pCampMenu == nullptr) {
            return;
        }
        ++steps;
        input.ReleaseAll();
        if (steps >= 20 && steps < 30) {
            input.PressVirtualKey(CampTest::kShortcut);
            // The shortcut is held alone for steps 20 to 23 and left joins it for 24 to 29. Six
            // steps of holding must still give one refusal.
            if (steps >= 24) {
                input.PressVirtualKey(CampTest::kLeft);
            }
        } else if (steps == 32) {
            input.PressVirtualKey(CampTest::kCancel);
        }
        if (steps > 150) {
            g_pGlobal->m_Window.m_quit = 1;
        }
    }
    FakeInputSource& input;
    CWindowWork work{};
    int steps = 0;
};

TEST_F(CampLoop, ABlockedNotebookDirectionRefusesWithASound)
{
    RecordingScriptSound sound;
    BlockedDriver driver(m_input);
    m_g->AddWindow(&driver, 0, 0);
    // Slot 0 blocks the direction that the driver's left key asks for. It is cleared again after
    // the run.
    m_g->m_abNotebookDirBlock[0] = 1;
    NewCamp();
    int result = -1;
    RunInFrame([&](CGlobal& g) {
        result = g.CampMenu();
        g.m_Window.m_quit = 0;
    });
    FreeCamp();
    m_g->RemoveWindow(&driver);
    m_g->m_abNotebookDirBlock[0] = 0;
    EXPECT_EQ(result, 0);
    EXPECT_LT(driver.steps, 150);
    // Other calls may be recorded during the run, so only those that match the refusal in full are
    // counted.
    const auto refusals = std::count(sound.m_calls.begin(), sound.m_calls.end(),
                                     std::string("SoundEffectPlay 3 1 0 100 0 35 0"));
    EXPECT_EQ(refusals, 1) << "once, when left was pressed";
    EXPECT_EQ(m_g->IsWindowListed(&m_g->m_ReportWindow), 0) << "no notebook was tried";
}

} // namespace
