/*
 * Times the camp's top menu as it opens and closes, and checks where its party panels stand and
 * which pages it refuses. OpenTop builds the party, the lock byte and the camp in the order the
 * menu needs and opens the page as a first opening. Step then moves the clock and every listed
 * window and keeps the elapsed milliseconds. The expected times are therefore ranges, wide enough
 * for an animation that can begin or end only on a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camp_fixture.h"
#include "game/main/cpadstate.h"

namespace {

// The top menu of a camp whose party list is built, set up as the camp's
// entry opens it; the clock steps 33, 33, 34 ms and steps every listed
// window.
class CampTopMenu : public CampTest {
protected:
    CCampMenu& OpenTop(std::initializer_list<uint16_t> party, uint8_t lock = 0)
    {
        SetParty(party);
        // Has to be set before the page opens, since the enable table checked after opening
        // already reflects it.
        m_g->m_SaveData.m_KeptBytes8[0] = lock;
        CCampMenu& camp = NewCamp();
        camp.m_pGlobal = m_g;
        camp.ClearPartyList();
        camp.BuildPartyList();
        camp.m_wPage = CCampMenu::kTopPage;
        for (int i = 0; i < CCampMenu::kPages; ++i) {
            camp.m_awPageTable[i] = static_cast<uint16_t>(i);
        }
        m_g->SetupHelpWindow();
        // Marks a first opening, in which the panels begin 40 pixels to the right of their places.
        camp.m_TopMenu.m_bFirstOpen = 1;
        camp.OpenTopPage();
        m_elapsed = 0;
        return camp;
    }
    void Step()
    {
        m_g->m_Clock.Step(0);
        m_elapsed += m_g->m_Clock.m_wStep;
    }
    // Gives the menu 60 steps, about two seconds, to open. A failed ASSERT here leaves only this
    // helper, so the calling test goes on.
    void StepUntilOpen(CCampTopMenu& top)
    {
        for (int i = 0; i < 60 && !(top.GetWorkFlags() & kWorkOpen); ++i) {
            Step();
        }
        for (int i = 0; i < 10; ++i) {
            Step(); // the panels finish their own fade
        }
        ASSERT_TRUE(top.GetWorkFlags() & kWorkOpen);
    }

    int m_elapsed = 0;
};

TEST_F(CampTopMenu, IconsSlideInOneAfterAnotherAndTheLitOneFurther)
{
    CCampTopMenu& top = OpenTop({0, 1, 2, 3}).m_TopMenu;
    ASSERT_EQ(top.m_->m_nCursor, 0);
    std::vector<int> started(CCampTopMenu::kEntries, -1);
    std::vector<int> arrived(CCampTopMenu::kEntries, -1);
    for (int n = 0; n < 30; ++n) {
        // The time before the step is noted, because an icon that moved did so within the step
        // that began then.
        const int before = m_elapsed;
        Step();
        for (int i = 0; i < CCampTopMenu::kEntries; ++i) {
            const CMenuIcon& icon = top.m_aIcon[i];
            // The lit icon goes all the way to 0, the others stop 16 pixels short of it. The exact
            // comparison below works only if the slide ends precisely on its goal.
            const float goal = i == 0 ? 0.0f : -16.0f;
            if (started[i] < 0 && icon.m_fTimer > 0.0f) {
                started[i] = before;
            }
            if (arrived[i] < 0 && icon.m_fX == goal) {
                arrived[i] = before;
            }
        }
    }
    for (int i = 0; i < CCampTopMenu::kEntries; ++i) {
        // Icon 3, for example, is due at 90 ms and may be seen to start from 90 up to 124, one
        // step later. Its arrival has two steps of slack, from 350 to 418.
        EXPECT_GT(started[i], 30 * i - 1) << "icon " << i << " waits its row's 30 ms";
        EXPECT_LE(started[i], 30 * i + 34) << "icon " << i;
        EXPECT_GE(arrived[i], 30 * i + 260) << "icon " << i << " slides for 260 ms";
        EXPECT_LE(arrived[i], 30 * i + 260 + 68) << "icon " << i;
        EXPECT_EQ(top.m_aIcon[i].m_nAlpha, 255) << "icon " << i;
    }
    EXPECT_TRUE(top.GetWorkFlags() & kWorkOpen);
}

TEST_F(CampTopMenu, PanelsSitByPartySize)
{
    struct Case {
        std::initializer_list<uint16_t> party;
        std::vector<int16_t> x;
    };
    // The gap between panels follows the party's size: 124 pixels for two, 128 for three and 92
    // beyond that. A fifth panel is at 0, listed but not shown.
    const Case cases[] = {
        {{0, 1}, {184, 308}},
        {{0, 1, 2}, {108, 236, 364}},
        {{0, 1, 2, 3, 4}, {108, 200, 292, 384, 0}},
    };
    for (const Case& c : cases) {
        CCampTopMenu& top = OpenTop(c.party).m_TopMenu;
        for (size_t i = 0; i < c.x.size(); ++i) {
            const CCampMiniStatusWindow& panel = top.m_aPanel[i];
            EXPECT_EQ(panel.m_nHomeX, c.x[i]) << c.x.size() << " members, panel " << i;
            EXPECT_EQ(panel.m_->m_nX, c.x[i] + 40) << "the first opening starts 40 px right";
            EXPECT_EQ(panel.m_bShown, i < 4 ? 1 : 0);
            EXPECT_EQ(m_g->IsWindowListed(&panel), 1);
        }
        // Twelve steps are 400 ms, enough for the 260 ms slide.
        for (int n = 0; n < 12; ++n) {
            Step();
        }
        EXPECT_EQ(top.m_aPanel[0].m_->m_nX, c.x[0]) << "slid in after 260 ms";
        m_g->RemoveAllWindows();
    }
}

TEST_F(CampTopMenu, ALockedPageIsRefusedAndCancelSlidesEveryIconOut)
{
    // 4 is 1 << 2, so only the bit of page 2 is set.
    CCampTopMenu& top = OpenTop({0, 1, 2, 3}, 4).m_TopMenu;
    EXPECT_EQ(top.m_abEnable[2], 0) << "lock bit 4 is page 2's";
    EXPECT_EQ(top.m_abEnable[1], 1);
    StepUntilOpen(top);
    top.m_->m_nCursor = 2;
    EXPECT_EQ(top.Input(kMenuDecide), CYr6Menu::kDisabled);
    top.m_->m_nCursor = 1;
    EXPECT_EQ(top.Input(kMenuDecide), 1);

    // The places are noted before closing because the lit icon and the others start from different
    // ones; each must end 40 pixels left of its own.
    std::vector<float> from;
    for (const CMenuIcon& icon : top.m_aIcon) {
        from.push_back(icon.m_fX);
    }
    top.Close();
    int closedAt = -1;
    m_elapsed = 0;
    for (int n = 0; n < 20 && closedAt < 0; ++n) {
        Step();
        // The work block may be gone once the menu has closed, so its absence counts as closed and
        // is tested before the flags.
        if (top.m_ == nullptr || (top.GetWorkFlags() & kWorkClosed)) {
            closedAt = m_elapsed;
        }
        // From 170 ms on the icons must have finished moving, although the menu itself stays until
        // the fade ends at 255 ms or on the step after.
        if (top.m_ != nullptr && m_elapsed >= 170) {
            for (int i = 0; i < CCampTopMenu::kEntries; ++i) {
                EXPECT_EQ(top.m_aIcon[i].m_fX, from[i] - 40.0f) << "icon " << i;
            }
        }
    }
    EXPECT_GE(closedAt, 255) << "closed only once the fade is over too";
    EXPECT_LE(closedAt, 255 + 34);
}

} // namespace
