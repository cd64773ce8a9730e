#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "menu/menu_fixture.h"

namespace {

class HelpWindow : public StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        m_menu.m_pGlobal = m_g;
        ASSERT_EQ(m_menu.Init(&m_g->m_Window), 1);
        m_menu.m_->m_pdwValues = m_values;
        m_menu.m_->m_nTab = 3;
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_menu.Destroy();
            m_g->DestroyHelpWindow();
        }
        StartedWindowTest::TearDown();
    }
    CWindowWork& Help() { return *m_g->m_InfoWindow.m_; }

    CYr6Window m_menu;
    uint32_t m_values[3] = {0xABCD1234, 0x00050FFF, 0xF0001ABC};
};

TEST_F(HelpWindow, FirstCallbackInitialisesTheWindowAndRowsGiveTheirValues)
{
    ASSERT_EQ(m_g->m_InfoWindow.m_, nullptr);
    m_g->SetHelpWindowItem(0, 0, &m_menu);
    ASSERT_NE(m_g->m_InfoWindow.m_, nullptr) << "the first callback initialises it";
    CWindowWork* first = m_g->m_InfoWindow.m_;
    EXPECT_EQ(Help().m_bHelpMode, 0);
    EXPECT_EQ(Help().m_dwHelpValue, 0x1234u);
    EXPECT_EQ(Help().m_nHelpPage, 3);

    m_g->SetHelpWindowSlot(0, 1, &m_menu);
    EXPECT_EQ(m_g->m_InfoWindow.m_, first) << "later ones reuse it";
    EXPECT_EQ(Help().m_bHelpMode, 1);
    EXPECT_EQ(Help().m_dwHelpValue, 0x0FFFu);

    m_g->SetHelpWindowItem(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 0);
    EXPECT_EQ(Help().m_dwHelpValue, 0u) << "a negative row shows 0";

    m_g->SetHelpWindowMagic(0, -1, &m_menu);
    EXPECT_EQ(Help().m_bHelpMode, 4);
    EXPECT_STREQ(m_g->m_InfoWindow.GetText(), "");
}

TEST_F(HelpWindow, BattleMenusKeepTheValueWithFlagBit8)
{
    m_g->SetHelpWindowFromBattle(0, 2, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0xABCu) << "the low 12 bits";
    m_menu.SetWorkFlags(0x100);
    EXPECT_EQ(m_menu.GetWorkFlags() & 0x100, 0x100);
    m_g->SetHelpWindowFromBattle(0, 0, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0xABCu) << "flag bit 8 leaves the value alone";
    m_g->SetHelpWindowFromBattle(0, -1, &m_menu);
    EXPECT_EQ(Help().m_dwHelpValue, 0u);
}

TEST_F(HelpWindow, SetupPlacesTheOneLineWindowAtTheBottom)
{
    m_g->SetupHelpWindow();
    ASSERT_NE(m_g->m_InfoWindow.m_, nullptr);
    EXPECT_EQ(Help().m_nX, -8);
    EXPECT_EQ(Help().m_nY, 226);
    EXPECT_EQ(Help().m_nInnerWidth, 480);
    EXPECT_EQ(Help().m_nInnerHeight, 22);
    m_menu.SetHelpMode(6);
    EXPECT_EQ(m_menu.m_->m_bHelpMode, 6);
}

} // namespace
