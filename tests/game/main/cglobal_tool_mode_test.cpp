/*
 * Checks that tool mode can be torn down and built again on a game object whose fixture has
 * already loaded the item tables. Item record 7 serves as the probe: it is gone after
 * ReleaseToolMode and back after InitToolMode, which shows that the tables were read from the root
 * in use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "support/item_rules_fixture.h"
#include "tools/pack_tool.h"

namespace {

using ToolModeTest = ItemRulesTest;

TEST_F(ToolModeTest, ReleaseDropsTheTablesAndInitReadsThemUnderTheToolRoot)
{
    ASSERT_NE(m_proc->GetItemRecord(7), nullptr);
    m_g->ReleaseToolMode();
    EXPECT_EQ(m_proc->GetItemRecord(7), nullptr);

    // The window gets a different root first, so the later check proves that InitToolMode replaces
    // it and drops the trailing slash.
    std::strcpy(m_g->m_szRoot, "./data/");
    m_g->m_Window.SetDataRoot("./elsewhere/");
    // Stale values, so that the zeros found after the init can't be left over from the fixture.
    m_g->m_apPopup[2] = &m_g->m_MainMessage;
    m_g->m_nScriptMenu = 3;
    m_g->m_MainMessage.m_nShownValue = 9;
    EXPECT_EQ(m_g->InitToolMode(), 0);
    EXPECT_STREQ(m_g->m_Window.m_dataRoot, "./data");
    EXPECT_NE(m_proc->GetItemRecord(7), nullptr) << "the tables are read under the tool's root";
    for (CMessageWindow* popup : m_g->m_apPopup) {
        EXPECT_EQ(popup, nullptr);
    }
    EXPECT_EQ(m_g->m_nScriptMenu, 0);
    EXPECT_EQ(m_g->m_MainMessage.m_nShownValue, 0);
    for (const CYr6Menu& menu : m_g->m_aScriptMenu) {
        ASSERT_NE(menu.m_, nullptr);
        EXPECT_EQ(menu.m_->m_bKeep, 1);
    }
}

TEST_F(ToolModeTest, TheToolsRootIsTheDataRootAndItsSoundTableNamesSounds)
{
    m_g->ReleaseToolMode();
    std::strcpy(g_aszToolArg[0], "data/");
    EXPECT_EQ(m_g->InitToolMode(), 0);
    EXPECT_STREQ(m_g->m_Window.m_dataRoot, "data");
    EXPECT_NE(m_proc->GetItemRecord(7), nullptr);
    EXPECT_EQ(g_pPackToolSe, &m_g->m_Se);
    m_g->ReleaseToolMode();
    EXPECT_EQ(g_pPackToolSe, nullptr);
    // The argument is a global that outlasts this test, so it is emptied before the last init.
    g_aszToolArg[0][0] = '\0';
    EXPECT_EQ(m_g->InitToolMode(), 0);
}

} // namespace
