/*
 * Drives the shop's number entry by input words and checks its value, its answers, its change
 * callback and its limits. The shared fixture has a shop set up the menu, marks it open and feeds
 * it words one at a time, reading the value after each. The exchange window, built on the same
 * entry, is opened directly and destroyed by the tests that use it. The last test needs no window:
 * it only asks which sound a Yes makes for a shop's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/menu/cmenunum.h"
#include "game/main/menu/cmenunumexchange.h"
#include "game/main/menu/cyr6selectmenu.h"
#include "game/main/shop/cshopmenu.h"
#include "menu_fixture.h"
#include "system/log_capture.h"

namespace {

// Members are destroyed in reverse order, so the menu goes before the shop that set it up.
class MenuNum : public StartedWindowTest {
protected:
    void TearDown() override
    {
        // The menu is a fixture member and would outlive TearDown, so its window is given back
        // here while the started window system still exists.
        m_menu.Destroy();
        StartedWindowTest::TearDown();
    }
    // A shop's quantity entry, set up and open.
    void Ask(int32_t min, int32_t max, int32_t initial)
    {
        m_shop.AskQuantity(m_menu, 100, 80, 4, min, max, initial);
        ASSERT_NE(m_menu.m_, nullptr);
        m_menu.Open(1);
        // The open bit is set by hand so that Input takes words at once, without running frames
        // for the fade.
        m_menu.m_->m_wFlags |= kWorkOpen;
    }
    // The values after each input word.
    std::vector<int32_t> Press(std::initializer_list<uint32_t> words)
    {
        std::vector<int32_t> values;
        for (uint32_t w : words) {
            m_menu.Input(w);
            values.push_back(m_menu.m_nValue);
        }
        return values;
    }

    CShopMenu m_shop{};
    CMenuNum m_menu;
};

TEST_F(MenuNum, DigitsStepClampAndNeverWrap)
{
    // The word lists point at arrays that live only as long as the table below. A Case copied out
    // to outlive it would be left with a dangling list.
    struct Case {
        const char* what;
        int32_t min, max, initial;
        std::initializer_list<uint32_t> words;
        std::vector<int32_t> values;
    };
    // The cursor starts on the ones. In the second case left moves it to the tens, and up makes 95
    // + 10 = 105, held at 99. With a maximum of 350 there are three digits, so two lefts reach the
    // hundreds and the third sets 350.
    const Case cases[] = {
        {"maximum 0 stays 0",
         0,
         0,
         0,
         {kMenuUp, kMenuLeft, kMenuUp, kMenuRight, kMenuDown},
         {0, 0, 0, 0, 0}},
        {"95 plus ten is held at 99", 0, 99, 95, {kMenuLeft, kMenuUp}, {95, 99}},
        {"left past the top digit jumps to the maximum",
         1,
         350,
         12,
         {kMenuLeft, kMenuLeft, kMenuLeft},
         {12, 12, 350}},
        {"right past the ones jumps to the minimum", 3, 350, 120, {kMenuRight}, {3}},
        {"down is held at the minimum", 5, 99, 7, {kMenuDown, kMenuDown}, {6, 5}},
        {"up and left together move nothing", 0, 99, 40, {kMenuUp | kMenuLeft}, {40}},
        {"-1 starts at the maximum", 0, 250, -1, {kMenuDown}, {249}},
    };
    for (const Case& c : cases) {
        Ask(c.min, c.max, c.initial);
        EXPECT_EQ(Press(c.words), c.values) << c.what;
    }
}

TEST_F(MenuNum, AnswersMovesDecisionsAndCancel)
{
    Ask(0, 99, 10);
    EXPECT_EQ(m_menu.Input(kMenuUp), CYr6Menu::kMoved);
    EXPECT_EQ(m_menu.Input(kMenuWheelForward), CYr6Menu::kNone)
        << "the wheel steps without a move answer";
    // Both steps counted, 10 to 11 by the key and 11 to 12 by the wheel, although only the key was
    // answered as a move.
    EXPECT_EQ(m_menu.m_nValue, 12);
    EXPECT_EQ(m_menu.Input(kMenuDecide), 0) << "decided: the caller reads the value";
    EXPECT_EQ(m_menu.Input(kMenuCancel), CYr6Menu::kCancel);
    m_menu.m_->m_wFlags |= kWorkDimmed;
    EXPECT_EQ(m_menu.Input(kMenuDecide), CYr6Menu::kNone) << "a dimmed entry takes no input";
}

TEST_F(MenuNum, TheChangeCallbackRunsFirstThenOnlyOnChanges)
{
    // Being static, the vector can be used by the lambda without a capture; it is cleared because
    // it outlives a single run of the test.
    static std::vector<int32_t> s_reported;
    s_reported.clear();
    Ask(0, 99, 30);
    m_menu.m_->m_Notify = {
        [](void*, int32_t, int32_t value, CYr6Window*) { s_reported.push_back(value); }, nullptr};
    // The first word reports the starting 30 even though nothing is pressed, and later idle words
    // report nothing. Up gives 31, the wheel back 30, and right past the ones jumps to the minimum
    // 0.
    Press({0, 0, kMenuUp, 0, kMenuWheelBack, kMenuRight});
    EXPECT_EQ(s_reported, (std::vector<int32_t>{30, 31, 30, 0}));
}

TEST_F(MenuNum, AMaximumBeyondFourDigitsIsHeldAndLogged)
{
    std::string log = Capture([&] { Ask(0, 12000, 11000); }).log;
    EXPECT_NE(log.find("CShopMenu::AskQuantity: the maximum 12000 is held at 9999"),
              std::string::npos)
        << log;
    EXPECT_EQ(m_menu.m_nMax, 9999);
    EXPECT_EQ(m_menu.m_nDigitCount, 4);
    // Three lefts reach the thousands, cursor 3. The fourth sets the maximum and leaves the cursor
    // there instead of wrapping to the ones.
    EXPECT_EQ(Press({kMenuLeft, kMenuLeft, kMenuLeft, kMenuLeft}).back(), 9999);
    EXPECT_EQ(m_menu.m_nCursor, 3);

    CMenuNumExchange exchange;
    log = Capture([&] { exchange.Open(&m_shop, 140, 60, 4, 0, 20000, -1); }).log;
    EXPECT_NE(log.find("CMenuNumExchange::Open: the maximum 20000 is held at 9999"),
              std::string::npos)
        << log;
    // An initial -1 starts at the maximum after it has been held, so 9999 and not 20000.
    EXPECT_EQ(exchange.m_nValue, 9999);
    EXPECT_EQ(exchange.m_->m_nOuterWidth, 200);
    EXPECT_EQ(exchange.m_->m_nOuterHeight, 122);
    exchange.Destroy();
}

TEST_F(MenuNum, ExchangeSlidesInWithItsFade)
{
    CMenuNumExchange exchange;
    exchange.Open(&m_shop, 180, 60, 4, 0, 99, 0);
    // A zero speed keeps Update from changing the alpha set next, so the position can be checked
    // at exactly half the fade.
    exchange.m_->m_fFadeSpeed = 0.0f;
    exchange.m_->m_fAlpha = 127.5f;
    exchange.Update();
    // The window travels 40 pixels left from the x it was opened with. At 127.5 of 255 it has done
    // 20 of them, 180 to 160, and it rests at 140 once open.
    EXPECT_EQ(exchange.m_->m_nX, 160);
    exchange.m_->m_wFlags |= kWorkOpen;
    exchange.Update();
    EXPECT_EQ(exchange.m_->m_nX, 140);
    exchange.Destroy();
}

TEST_F(MenuNum, YesInAShopSoundsItsPayment)
{
    struct Case {
        uint8_t state;
        uint8_t pay;
        int sound;
    };
    // State 5 sounds 21 with the flag on or off, while state 2 without it is silent, given as -1.
    const Case cases[] = {{5, 1, 21}, {4, 1, 22}, {0, 1, 20}, {2, 0, -1}, {5, 0, 21}};
    for (const Case& c : cases) {
        CShopMenu shop{};
        EXPECT_EQ(shop.m_bPaySound, 1) << "set by default";
        shop.m_bState = c.state;
        shop.m_bPaySound = c.pay;
        EXPECT_EQ(CYr6SelectMenu::ShopYesSound(shop), c.sound)
            << "state " << int(c.state) << " pay " << int(c.pay);
    }
}

} // namespace
