#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "support/texture_writer.h"

namespace {

// The started global object in a temp root that holds the loading icon sheet.
class LoadingIconTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_temp.WriteFile("data/etc/c_load00.itp",
                         WriteItp(1004, MakeTexturePicture(32, 16, 4, true)));
    }
    void TearDown() override
    {
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }

    TempRoot m_temp;
};

TEST_F(LoadingIconTest, TheSheetIsNotLoadedWhileALoadByNameRuns)
{
    m_g->m_nTexLoading = -1; // as the run sets it before its first loading screen
    m_g->m_TexMgr.m_bLoadBusy = 1;
    EXPECT_EQ(m_g->LoadLoadingIcon(7), 1);
    EXPECT_EQ(m_g->m_nLoadingValue, 7);
    EXPECT_EQ(m_g->m_nTexLoading, -1);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), -1);

    m_g->m_TexMgr.m_bLoadBusy = 0;
    EXPECT_EQ(m_g->LoadLoadingIcon(8), 1);
    ASSERT_GE(m_g->m_nTexLoading, 0);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), m_g->m_nTexLoading);
    EXPECT_EQ(m_g->ReleaseLoadingIcon(), 1);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("c_load00"), -1);
}

} // namespace
