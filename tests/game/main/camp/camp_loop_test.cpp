#include <gtest/gtest.h>

#include <string>

#include "camp_fixture.h"
#include "game/main/camp/camp_loop_state.h"
#include "system/log_capture.h"

namespace {

class CampLoop : public CampTest {};

TEST_F(CampLoop, CancelClosesTheMenuOnceEverythingHasFadedOut)
{
    const int textures = LiveTextures();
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
        if (camp == nullptr || camp->m_TopMenu.m_ == nullptr) {
            return;
        }
        if (camp->m_wPage != CCampMenu::kTopPage) {
            ++stepsOnPage;
        }
        cursor = camp->m_TopMenu.m_->m_nCursor;
        litEnd = camp->m_TopMenu.m_aIcon[cursor].m_fSlideEndX;
        page = camp->m_wPage;
    }
    CWindowWork work{};
    int stepsOnPage = 0;
    int cursor = -1;
    float litEnd = -99.0f;
    int page = -1;
};

TEST_F(CampLoop, AnEntryOpensItsPageAndComesBackLit)
{
    // Down three times, decide: page 3, whose screen is not built yet, goes
    // back to the top menu with the cursor on its entry.
    CampProbe probe;
    m_g->AddWindow(&probe, 0, 0);
    std::string log;
    NewCamp();
    RunWithKeys({{20, kDown}, {22, kDown}, {24, kDown}, {26, kDecide}}, 60,
                [&](CGlobal& g) { log = Capture([&] { g.CampMenu(); }).log; });
    FreeCamp();
    m_g->RemoveWindow(&probe);
    EXPECT_NE(log.find("the items page is not built yet"), std::string::npos) << log;
    EXPECT_GE(probe.stepsOnPage, 1);
    EXPECT_EQ(probe.page, CCampMenu::kTopPage);
    EXPECT_EQ(probe.cursor, 3);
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
        ++steps;
        input.ReleaseAll();
        if (steps >= 20 && steps < 40) {
            input.PressVirtualKey(CampTest::kShortcut);
            input.PressVirtualKey(CampTest::kCancel);
            closedWhileHeld = closedWhileHeld || (camp->GetWorkFlags() & kWorkClosing) != 0;
            ringShown = ringShown || g_pGlobal->m_byRingAlpha != 0;
        } else if (steps == 42) {
            input.PressVirtualKey(CampTest::kCancel);
        }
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
    EXPECT_EQ(RunCamp({}, 30), -99) << "the script's quit ends the loop";
    EXPECT_EQ(LiveTextures(), textures);
    // The camp's own windows left the list with its block (the teardown
    // empties the list).
}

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

} // namespace
