/*
 * Starts the global object on OpenGL from a config file written into a temp root, and undoes this
 * in reverse.
 */
#include "support/gl_root_fixture.h"

#include "game/main/cglobal.h"
#include "system/cconfig.h"

void GlRootTest::SetUp()
{
    NullGlobalTest::SetUp();
    ASSERT_TRUE(m_temp.Enter());
    m_temp.WriteFile("config.ini", "[Video]\nWindowWidth=960\nWindowHeight=544\nWindowMode=1\n");
    // StartOnGl comes after the file and folder are set.
    SetConfigFolder(m_temp.m_root);
    ASSERT_EQ(StartOnGl(), 1) << m_startLog;
    ASSERT_EQ(m_g->m_Window.m_width, 960);
    CWindow::MainWindow().m_active = 1;
    m_g->m_Window.SetDataRoot("./data/");
}

void GlRootTest::TearDown()
{
    NullGlobalTest::TearDown();
    SetConfigFolder("");
    m_temp.Leave();
}
