/*
 * Opens the camp's sub menus the way the system page does and checks how they move, answer and
 * sound. OpenCamp prepares a camp and its help window, and Step advances the clock and adds up the
 * milliseconds that really passed, so animations are checked against elapsed time and not against
 * a number of frames. The tests cover the opening and closing of the system menu, the two-entry
 * choices with their enable bits, the cursor on return from a sub page, and hiding the windows.
 */
#include <gtest/gtest.h>

#include "camp_fixture.h"
#include "game/main/cpadstate.h"

namespace {

// The camp's sub menus opened as the system page opens them, stepped by the
// clock's 33, 33, 34 ms steps.
class CampSubMenu : public CampTest {
protected:
    // The party list is cleared before it is built, and the help window is set up before a menu
    // opens, because the tests read each entry's help text from it.
    CCampMenu& OpenCamp()
    {
        CCampMenu& camp = NewCamp();
        camp.m_pGlobal = m_g;
        camp.ClearPartyList();
        camp.BuildPartyList();
        m_g->SetupHelpWindow();
        m_elapsed = 0;
        return camp;
    }
    // The clock varies its step, so the time is taken from the step just made; three steps add up
    // to 100 ms.
    void Step()
    {
        m_g->m_Clock.Step(0);
        m_elapsed += m_g->m_Clock.m_wStep;
    }
    void TearDown() override
    {
        // Both pointers are tested because a test may end before it has a camp. The windows go
        // before the base fixture is torn down.
        if (m_g != nullptr && m_g->m_pCampMenu != nullptr) {
            m_g->m_pCampMenu->DestroyWindows();
        }
        CampTest::TearDown();
    }

    int m_elapsed = 0;
};

TEST_F(CampSubMenu, EntriesRiseAndFadeInThenTheLitOneSlidesAndClosingFadesInPlace)
{
    CCampMenu& camp = OpenCamp();
    camp.m_wSubPage = 0;
    camp.OpenSystemMenu();
    CCampSystemMenu& menu = camp.m_SystemMenu;
    ASSERT_NE(menu.m_, nullptr);
    // The window's corner is the entries' resting place. Entry 2, for instance, starts at y + 88
    // and comes to rest at y + 48.
    const float x = menu.m_->m_nX;
    const float y = menu.m_->m_nY;
    EXPECT_EQ(camp.m_wSubPage, CCampMenu::kSubSystem);
    for (int i = 0; i < CCampSystemMenu::kEntries; ++i) {
        EXPECT_FLOAT_EQ(menu.m_aIcon[i].m_fY, y + 40.0f + 24.0f * static_cast<float>(i));
        EXPECT_EQ(menu.m_aIcon[i].m_nAlpha, 0);
    }
    EXPECT_EQ(menu.m_aIcon[3].m_wCell, 4) << "cells 0, 1, 3, 4, 5";
    EXPECT_EQ(menu.m_aIcon[0].m_fSlideEndX, x + 16.0f) << "entry 0 is lit at the start";
    int openAt = -1;
    // The time limit keeps a menu that never opens from hanging the test; openAt then stays -1 and
    // fails the check below.
    while (openAt < 0 && m_elapsed < 600) {
        Step();
        EXPECT_FLOAT_EQ(menu.m_aIcon[0].m_fX, x) << "no slide before the menu is open";
        if (menu.GetWorkFlags() & kWorkOpen) {
            openAt = m_elapsed;
        }
    }
    // The 260 ms can only end on a whole step: eight steps from a fresh cycle come to 266 ms. The
    // upper bound leaves room for one more.
    EXPECT_GE(openAt, 260);
    EXPECT_LE(openAt, 300);
    for (int i = 0; i < CCampSystemMenu::kEntries; ++i) {
        EXPECT_FLOAT_EQ(menu.m_aIcon[i].m_fY, y + 24.0f * static_cast<float>(i));
        EXPECT_EQ(menu.m_aIcon[i].m_nAlpha, 255);
    }
    // Stops about halfway through the 160 ms slide, where the lit entry must be strictly between
    // its two ends.
    while (m_elapsed < openAt + 80) {
        Step();
    }
    EXPECT_GT(menu.m_aIcon[0].m_fX, x);
    EXPECT_LT(menu.m_aIcon[0].m_fX, x + 16.0f);
    while (m_elapsed < openAt + 200) {
        Step();
    }
    EXPECT_FLOAT_EQ(menu.m_aIcon[0].m_fX, x + 16.0f) << "the lit entry is out after 160 ms";
    EXPECT_FLOAT_EQ(menu.m_aIcon[1].m_fX, x);

    camp.CloseSystemMenu();
    const int closedFrom = m_elapsed;
    // Waits for the flags to equal the closed flag, so an open bit left standing would run into
    // the time limit and fail.
    while (menu.GetWorkFlags() != kWorkClosed && m_elapsed < closedFrom + 400) {
        Step();
        EXPECT_FLOAT_EQ(menu.m_aIcon[0].m_fX, x + 16.0f) << "entries fade where they stand";
        EXPECT_FLOAT_EQ(menu.m_aIcon[2].m_fY, y + 48.0f);
    }
    EXPECT_EQ(menu.GetWorkFlags(), kWorkClosed) << "exactly the closed flag";
    EXPECT_GE(m_elapsed - closedFrom, 160);
    EXPECT_LE(m_elapsed - closedFrom, 200);
}

TEST_F(CampSubMenu, TheChoicesRise49AndRefuseAnEntryWhoseValueIsNotEnabled)
{
    CCampMenu& camp = OpenCamp();
    camp.m_wSubPage = CCampMenu::kSubArtsList;
    // The second argument is the entry the cursor starts on, worked out from the sub page. The
    // crafts choice further down shows it: 12 - 11 puts the cursor on entry 1.
    camp.m_AorQMenu.Open(camp, camp.m_wSubPage - 15);
    CCampAorQMenu& choice = camp.m_AorQMenu;
    ASSERT_NE(choice.m_, nullptr);
    EXPECT_EQ(choice.m_->m_nX, 122);
    // Entry 1 rests at 48 + 24 = 72 and starts 49 below that, at 121.
    EXPECT_FLOAT_EQ(choice.m_aIcon[1].m_fY, 48.0f + 49.0f + 24.0f);
    EXPECT_EQ(choice.m_aIcon[0].m_wCell, 6);
    EXPECT_EQ(m_g->m_InfoWindow.GetText(), std::string("Use Arts."));
    EXPECT_EQ(m_g->m_adwMenuValues[1], 0xF0000000u) << "enabled on opening";
    while (!(choice.GetWorkFlags() & kWorkOpen) && m_elapsed < 600) {
        Step();
    }
    EXPECT_FLOAT_EQ(choice.m_aIcon[1].m_fY, 72.0f);
    choice.m_->m_nCursor = 1;
    // The low bits are the same in both tries; only the top four differ. Without them the decision
    // is refused, with them Input returns the entry's number, 1.
    m_g->m_adwMenuValues[1] = 0x0000002A;
    EXPECT_EQ(choice.Input(kMenuDecide), CYr6Menu::kDisabled);
    m_g->m_adwMenuValues[1] = 0xF000002A;
    EXPECT_EQ(choice.Input(kMenuDecide), 1);
    camp.m_wSubPage = 12;
    camp.m_EorCMenu.Open(camp, camp.m_wSubPage - 11);
    EXPECT_EQ(camp.m_EorCMenu.m_->m_nCursor, 1);
    EXPECT_EQ(m_g->m_InfoWindow.GetText(), std::string("View crafts."));
}

TEST_F(CampSubMenu, TheQuartzEntryOfTheArtsChoiceSoundsNothingOfItsOwn)
{
    const uint32_t flags = ~0x2u; // every menu sound but the decide sound
    // All flags are set, so the silence comes from the entry itself. Entry 0 gets whatever sound
    // the base menu chooses.
    EXPECT_EQ(CCampAorQMenu::SoundOf(1, 1, ~0u), -1);
    EXPECT_EQ(CCampAorQMenu::SoundOf(0, 1, ~0u), CYr6Menu::MenuSoundOf(0, 1, ~0u));
    // With the decide sound masked out, cancelling and moving still give their codes, 2 and 4.
    EXPECT_EQ(CCampAorQMenu::SoundOf(CYr6Menu::kCancel, 0, flags), 2);
    EXPECT_EQ(CCampAorQMenu::SoundOf(CYr6Menu::kMoved, 0, flags), 4);
}

TEST_F(CampSubMenu, BackFromTheOptionsOrTheRecordsTheCursorRestsOnTheirEntry)
{
    struct Case {
        uint16_t from;
        int cursor;
        const char* help;
    };
    for (const Case& c : {Case{CCampMenu::kSubOptions, 2, "Change game settings."},
                          Case{CCampMenu::kSubRecords, 3, "Show earned achievements."}}) {
        CCampMenu& camp = OpenCamp();
        camp.m_wSubPage = c.from;
        camp.OpenSystemMenu();
        EXPECT_EQ(camp.m_SystemMenu.m_->m_nCursor, c.cursor);
        EXPECT_EQ(m_g->m_InfoWindow.GetText(), std::string(c.help));
        // The lit entry's slide target has to follow the restored cursor and not stay with entry
        // 0.
        EXPECT_EQ(camp.m_SystemMenu.m_aIcon[c.cursor].m_fSlideEndX,
                  static_cast<float>(camp.m_SystemMenu.m_->m_nX) + 16.0f);
        // Each case makes a new camp, so this one's windows are taken down first.
        camp.DestroyWindows();
    }
}

TEST_F(CampSubMenu, HiddenCampWindowsStayListedAndKeepStepping)
{
    CCampMenu& camp = OpenCamp();
    camp.m_wPage = CCampMenu::kTopPage;
    // Each page is mapped to itself, so page numbers and table positions agree.
    for (int i = 0; i < CCampMenu::kPages; ++i) {
        camp.m_awPageTable[i] = static_cast<uint16_t>(i);
    }
    camp.OpenTopPage();
    camp.OpenSystemMenu();
    camp.SetWindowsVisible(false);
    EXPECT_EQ(camp.m_TopMenu.m_wSuppressed, 1);
    EXPECT_EQ(camp.m_TopMenu.m_aPanel[0].m_wSuppressed, 1);
    EXPECT_EQ(camp.m_SystemMenu.m_wSuppressed, 1);
    EXPECT_EQ(m_g->m_TimeWindow.m_wSuppressed, 1);
    // Read just after opening, while the menu is still fading in, so a single step is enough to
    // show a rise.
    const float alpha = camp.m_SystemMenu.m_->m_fAlpha;
    Step();
    EXPECT_GT(camp.m_SystemMenu.m_->m_fAlpha, alpha) << "still stepped";
    // Hiding sets only the suppress flag; the window stays in the list, which is why it goes on
    // being stepped.
    EXPECT_EQ(m_g->IsWindowListed(&camp.m_SystemMenu), 1);
    camp.SetWindowsVisible(true);
    EXPECT_EQ(camp.m_TopMenu.m_wSuppressed, 0);
    EXPECT_EQ(camp.m_SystemMenu.m_wSuppressed, 0);
    EXPECT_EQ(m_g->m_TimeWindow.m_wSuppressed, 0);
}

} // namespace
