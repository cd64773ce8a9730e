/*
 * Drives the window that shows a town's name, with a line of shop kinds under it, using a loaded
 * town table and the game's clock. The fixture writes and loads the table, and the tests pass
 * Place values as row numbers. A window is opened and measured, then stepped by the clock through
 * fade-in, display and fade-out until Redraw takes it off the list. The last test covers the one
 * window that the global object keeps between calls.
 */
#include "game/main/menu/cposwindow.h"

#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "menu_fixture.h"
#include "support/item_table_writers.h"

namespace {

// The places of the town table the tests load.
enum Place { kEmpty, kRolf, kRolfNoShop, kRolfKind17, kRolfKindMinus1, kCastle, kBose, kPlaces };

// The started window test with a town table written to the data root and
// loaded by the item tables' reader.
class PosWindowTest : public StartedWindowTest {
protected:
    void LoadTowns()
    {
        // The rows must stay in the order of Place, because its values are passed as row numbers.
        // The unnamed row has kind 3, so it is the empty name that makes Open return 0 there, not
        // a kind of 0.
        m_temp.WriteFile("data/text/t_town._dt", TownTableWriter()
                                                     .Add("", 3)
                                                     .Add("Rolf", 9)
                                                     .Add("Rolf", 0)
                                                     .Add("Rolf", 17)
                                                     .Add("Rolf", -1)
                                                     .Add("Grancel Castle", 1)
                                                     .Add("Bose", 16)
                                                     .Bytes());
        ASSERT_TRUE(m_g->m_ItemProc.LoadTable(kTownTable, "./data/text/t_town._dt"));
    }
    void TearDown() override
    {
        // The release goes through m_g, so it comes before the base class tears down.
        if (m_g != nullptr) {
            m_g->m_ItemProc.Release();
        }
        StartedWindowTest::TearDown();
    }
};

} // namespace

TEST_F(PosWindowTest, AnEmptyOrMissingNameShowsNothing)
{
    LoadTowns();
    CPosWindow window;
    EXPECT_EQ(window.Open(kEmpty), 0);
    EXPECT_EQ(window.Open(kPlaces), 0) << "past the table's count";
    EXPECT_FALSE(m_g->IsWindowListed(&window));
}

TEST_F(PosWindowTest, TheShopLineWidensAShortNameAndTallensTheWindow)
{
    LoadTowns();
    struct Case {
        Place place;
        const char* name;
        int8_t kind;
        const char* line; // null: no shop line
        int columns;
        int innerHeight;
        int outerHeight;
    };
    // Class 3 two pixels smaller: lines of 16 pixels, glyphs of 12.
    const Case cases[] = {
        {kRolf, "Rolf", 9, "Sundry/Food/Clothes", 14 + 2, 16 + 8, 44 + 4},
        {kRolfNoShop, "Rolf", 0, nullptr, 4 + 2, 16 + 2, 44},
        {kRolfKind17, "Rolf", 17, nullptr, 4 + 2, 16 + 2, 44},
        {kRolfKindMinus1, "Rolf", -1, nullptr, 4 + 2, 16 + 2, 44},
        {kCastle, "Grancel Castle", 1, "Weapon/Armor", 14 + 2, 24, 48},
        {kBose, "Bose", 16, "-----", 4 + 2, 24, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " kind " << int{c.kind});
        CPosWindow window;
        ASSERT_EQ(window.Open(c.place), 1);
        // Both sides must agree on null, so a kind that should have no line fails here if it gets
        // one.
        EXPECT_EQ(CPosWindow::ShopLine(c.kind) == nullptr, c.line == nullptr);
        if (c.line != nullptr) {
            EXPECT_STREQ(CPosWindow::ShopLine(c.kind), c.line);
        }
        const CWindowWork& w = *window.m_;
        EXPECT_EQ(w.m_nColumns, c.columns);
        EXPECT_EQ(w.m_nInnerHeight, c.innerHeight);
        EXPECT_EQ(w.m_nOuterHeight, c.outerHeight);
        EXPECT_EQ(w.m_nX, (480 - w.m_nOuterWidth) / 2);
        EXPECT_EQ(w.m_nY, 8);
        // The vertical middle of the window: 8 + 48 / 2 = 32 with a shop line, 8 + 44 / 2 = 30
        // without.
        EXPECT_EQ(w.m_afZoom[1], static_cast<float>(8 + w.m_nOuterHeight / 2));
        EXPECT_EQ(w.m_afZoom[2], static_cast<float>(w.m_nX + w.m_nOuterWidth));
        // No open or closing flag is set yet and the colour's top byte is 0: the window starts
        // transparent and fades in as the clock steps.
        EXPECT_EQ(w.m_wFlags, kWorkZoom);
        EXPECT_EQ(w.m_dwColour, 0x00FFFFFFu);
        EXPECT_TRUE(m_g->IsWindowListed(&window));
        EXPECT_EQ(window.IsAutoRemove(), 0);
        window.Destroy();
    }
}

TEST_F(PosWindowTest, TheWindowClosesAfterOneAndAHalfSecondsAtFullOpacityThenLeavesTheList)
{
    LoadTowns();
    // Both passes expect the same timing, so pausing the clock must not hold the window on screen.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused clock" : "running clock");
        CPosWindow window;
        ASSERT_EQ(window.Open(kRolfNoShop), 1);
        if (paused) {
            m_g->m_Clock.Pause();
        }
        int fadeIn = 0;
        // The cap of 10 steps ends the loop if the window never opens; the count check below then
        // fails instead of the test hanging.
        while (!(window.m_->m_wFlags & kWorkOpen) && fadeIn < 10) {
            m_g->m_Clock.Step();
            ++fadeIn;
        }
        EXPECT_EQ(fadeIn, 4);
        uint32_t opaqueMs = 0;
        uint32_t lastMs = 0;
        while (!(window.m_->m_wFlags & kWorkClosing) && opaqueMs < 5000) {
            m_g->m_Clock.Step();
            lastMs = m_g->m_Clock.m_wRaw;
            opaqueMs += lastMs;
            EXPECT_EQ(window.m_->m_dwColour, 0xFFFFFFFFu);
        }
        // Closing must start on the very step that passes 1500 ms. With steps of 16 ms, 93 steps
        // give 1488 and the 94th gives 1504, so the total is above the limit and the total without
        // the last step is not.
        EXPECT_GT(opaqueMs, 1500u);
        EXPECT_LE(opaqueMs - lastMs, 1500u);
        int steps = 0;
        while (!(window.m_->m_wFlags & kWorkClosed) && steps < 10) {
            m_g->m_Clock.Step();
            ++steps;
        }
        EXPECT_LE(steps, 6) << "fades out in a few steps";
        // A closed window stays listed until its next Redraw, which also clears m_, so m_ must not
        // be read after that call.
        EXPECT_TRUE(m_g->IsWindowListed(&window));
        window.Redraw();
        EXPECT_FALSE(m_g->IsWindowListed(&window));
        EXPECT_EQ(window.m_, nullptr) << "its block went with it";
        if (paused) {
            m_g->m_Clock.Resume();
        }
    }
}

TEST_F(PosWindowTest, TheGlobalWindowIsTakenOnceFromTheTopOfTheArena)
{
    EXPECT_EQ(CPosWindow::ShowPlace(*m_g, 4), 0) << "no town table yet: no name";
    CPosWindow* window = m_g->m_pPosWindow;
    // The window is created even though the call returned 0, and later calls must reuse it.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CPosWindow::ShowPlace(*m_g, 5), 0);
    EXPECT_EQ(m_g->m_pPosWindow, window);

    LoadTowns();
    EXPECT_EQ(CPosWindow::ShowPlace(*m_g, kRolf), 1);
    EXPECT_TRUE(m_g->IsWindowListed(window));
    EXPECT_EQ(CPosWindow::ShowPlace(*m_g, kCastle), 1) << "another place replaces it";
    EXPECT_EQ(m_g->m_pPosWindow, window);
    EXPECT_EQ(window->m_nPlace, kCastle);
    CPosWindow::FreePlaceWindow(*m_g);
    EXPECT_EQ(m_g->m_pPosWindow, nullptr);
}
