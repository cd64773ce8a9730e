/*
 * Starts the game on OpenGL from a configuration written to a temporary root, loads the sample
 * field from files placed there, and captures single frames. The configuration must exist before
 * StartOnGl, which has to yield the expected window width.
 */
#include "gl_field_fixture.h"

#include <string>

#include <gtest/gtest.h>

#include "game/main/menu/gl_capture.h"
#include "system/cconfig.h"

void GlFieldTest::SetUp()
{
    NullGlobalTest::SetUp();
    ASSERT_TRUE(m_temp.Enter());
    m_temp.WriteFile("config.ini", "[Video]\nWindowWidth=960\nWindowHeight=544\nWindowMode=1\n");
    SetConfigFolder(m_temp.m_root);
    ASSERT_EQ(StartOnGl(), 1) << m_startLog;
    ASSERT_EQ(m_g->m_Window.m_width, gl_capture::kWidth);
    CWindow::MainWindow().m_active = 1;
    m_g->m_Window.SetDataRoot("./data/");
    m_g->m_Window.SetModelDir(".");
    m_g->m_pCompass = &m_compass;
    m_g->m_SaveData.InitPartyWork();
    m_g->m_pClock->m_wApplied = 33;
    m_g->m_nStepsLeft = 1;
}

void GlFieldTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when there may be no game. The map goes before the
    // base class tears down.
    if (m_g != nullptr) {
        m_g->ReleaseMap(&m_g->m_Map);
        m_g->m_pCompass = nullptr;
    }
    NullGlobalTest::TearDown();
    SetConfigFolder("");
    m_temp.Leave();
}

bool GlFieldTest::LoadField(const sample_field::stOptions& options)
{
    for (const auto& [path, bytes] : sample_field::Files(options)) {
        m_temp.WriteFile("data/" + path, bytes);
    }
    // A local copy gives LoadMap a writable buffer.
    std::string name = sample_field::kMapName;
    return m_g->LoadMap(&m_g->m_Map, name.data()) == 0;
}

std::vector<uint16_t> GlFieldTest::Frame(const std::function<void()>& more)
{
    CWindow& window = m_g->m_Window;
    EXPECT_TRUE(gl_capture::BeginFrame(window));
    m_g->DrawMap(&m_g->m_Map, 0);
    // An empty function tests false, so by default the frame holds the map alone.
    if (more) {
        more();
    }
    EXPECT_TRUE(gl_capture::FinishFrame(window));
    return gl_capture::Capture(window);
}
