#include "game/main/menu/cposwindow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/main/cglobal.h"
#include "menu_fixture.h"

namespace {

// A place-name window whose town table is a map of names with their shop
// kind byte behind them.
class TablePosWindow : public CPosWindow {
public:
    void Name(int32_t place, const std::string& name, int8_t kind)
    {
        m_names[place] = name + '\0' + static_cast<char>(kind);
    }

protected:
    const char* GetPlaceName(int32_t place) override
    {
        auto it = m_names.find(place);
        return it != m_names.end() ? it->second.c_str() : nullptr;
    }

private:
    std::map<int32_t, std::string> m_names;
};

} // namespace

using PosWindowTest = StartedWindowTest;

TEST_F(PosWindowTest, AnEmptyOrMissingNameShowsNothing)
{
    TablePosWindow window;
    window.Name(1, "", 3);
    EXPECT_EQ(window.Open(1), 0);
    EXPECT_EQ(window.Open(2), 0);
    EXPECT_FALSE(m_g->IsWindowListed(&window));
}

TEST_F(PosWindowTest, TheShopLineWidensAShortNameAndTallensTheWindow)
{
    struct Case {
        const char* name;
        int8_t kind;
        const char* line; // null: no shop line
        int columns;
        int innerHeight;
        int outerHeight;
    };
    // Class 3 two pixels smaller: lines of 16 pixels, glyphs of 12.
    const Case cases[] = {
        {"Rolf", 9, "Sundry/Food/Clothes", 14 + 2, 16 + 8, 44 + 4},
        {"Rolf", 0, nullptr, 4 + 2, 16 + 2, 44},
        {"Rolf", 17, nullptr, 4 + 2, 16 + 2, 44},
        {"Rolf", -1, nullptr, 4 + 2, 16 + 2, 44},
        {"Grancel Castle", 1, "Weapon/Armor", 14 + 2, 24, 48},
        {"Bose", 16, "-----", 4 + 2, 24, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " kind " << int{c.kind});
        TablePosWindow window;
        window.Name(7, c.name, c.kind);
        ASSERT_EQ(window.Open(7), 1);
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
        EXPECT_EQ(w.m_afZoom[1], static_cast<float>(8 + w.m_nOuterHeight / 2));
        EXPECT_EQ(w.m_afZoom[2], static_cast<float>(w.m_nX + w.m_nOuterWidth));
        EXPECT_EQ(w.m_wFlags, kWorkZoom);
        EXPECT_EQ(w.m_dwColour, 0x00FFFFFFu);
        EXPECT_TRUE(m_g->IsWindowListed(&window));
        EXPECT_EQ(window.IsAutoRemove(), 0);
        window.Destroy();
    }
}

TEST_F(PosWindowTest, TheWindowClosesAfterOneAndAHalfSecondsAtFullOpacityThenLeavesTheList)
{
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused clock" : "running clock");
        TablePosWindow window;
        window.Name(3, "Rolf", 0);
        ASSERT_EQ(window.Open(3), 1);
        if (paused) {
            m_g->m_Clock.Pause();
        }
        int fadeIn = 0;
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
        EXPECT_GT(opaqueMs, 1500u);
        EXPECT_LE(opaqueMs - lastMs, 1500u);
        int steps = 0;
        while (!(window.m_->m_wFlags & kWorkClosed) && steps < 10) {
            m_g->m_Clock.Step();
            ++steps;
        }
        EXPECT_LE(steps, 6) << "fades out in a few steps";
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
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CPosWindow::ShowPlace(*m_g, 5), 0);
    EXPECT_EQ(m_g->m_pPosWindow, window);
    CPosWindow::FreePlaceWindow(*m_g);
    EXPECT_EQ(m_g->m_pPosWindow, nullptr);
}
