/*
 * Builds a temp root with settings, window sheets and a font, starts the global object in it on
 * the OpenGL device, and loads the font over a letter sheet. Tests then draw through Frame, which
 * returns the captured pixels.
 */
#include "gl_started_fixture.h"

#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "gl_capture.h"
#include "support/font_file_writer.h"
#include "support/window_sheet_writer.h"
#include "system/cconfig.h"
#include "system/log_capture.h"

void GlStartedTest::SetUp()
{
    NullGlobalTest::SetUp();
    ASSERT_TRUE(m_temp.Enter());
    m_temp.WriteFile("config.ini", m_configIni);
    m_temp.WriteFile("data/etc/c_waku3.itp", WriteFrameSheet());
    m_temp.WriteFile("data/etc/c_icon1.itp", WriteIconSheet());
    m_temp.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
    SetConfigFolder(m_temp.m_root);
    ASSERT_EQ(StartOnGl(), 1) << m_startLog;
    ASSERT_EQ(m_g->m_Window.m_width, gl_capture::kWidth);
    CWindow::MainWindow().m_active = 1;
    m_g->m_Window.SetDataRoot("./data/"); // as the game's run sets it

    m_g->m_nTexSFont = static_cast<int16_t>(gl_capture::LetterSheet(m_g->m_TexMgr));
    ASSERT_GE(m_g->m_nTexSFont, 0);
    ASSERT_EQ(m_g->m_Font.Load(&m_g->m_Window, "./data/system/pspfont.dat", &m_g->m_nTexSFont), 1);
    m_g->m_Font.m_nSize = 16;
    m_g->m_aUiColour[0] = 0xFFFFFFFF;
    Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
}

// GoogleTest calls this even when SetUp failed, so the global object may be null. Windows and font
// are released before the base class tears that object down.
void GlStartedTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
        m_g->m_Font.Release();
    }
    NullGlobalTest::TearDown();
    SetConfigFolder("");
    m_temp.Leave();
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failed begin the
// draw and capture still run.
std::vector<uint16_t> GlStartedTest::Frame(const std::function<void()>& draw)
{
    CWindow& window = m_g->m_Window;
    EXPECT_TRUE(gl_capture::BeginFrame(window));
    draw();
    EXPECT_TRUE(gl_capture::FinishFrame(window));
    return gl_capture::Capture(window);
}
