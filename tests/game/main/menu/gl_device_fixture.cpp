/*
 * Brings up just enough of the global object to draw on an OpenGL device, and takes it down again
 * after each test. A failed assertion leaves SetUp early, yet TearDown still runs, so it has to
 * cope with a half-built state.
 */
#include "gl_device_fixture.h"

#include "game/main/menu/cfreetypefont.h"
#include "gl_capture.h"
#include "host/device/host_device.h"
#include "support/font_file_writer.h"
#include "system/cmatrix.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

void GlDeviceTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    ASSERT_EQ(CPU::Init(96 * 1024 * 1024), 1);
    FileSystemInit();
    ASSERT_NE(NewGlobal(), nullptr);
    m_g = g_pGlobal;
    CWindow& window = m_g->m_Window;
    window.ResetState();
    window.SetClock(&m_clock);
    window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
    ASSERT_EQ(window.CreateDevice(&m_g->m_TexMgr, gl_capture::kWidth, gl_capture::kHeight, 0, 0),
              1);
    CWindow::MainWindow().m_active = 1;
    m_g->m_mIdentity = MakeIdentityMatrix();
}

void GlDeviceTest::TearDown()
{
    // Still null when SetUp stopped before the global object was made.
    if (m_g != nullptr) {
        // Windows, font and textures go before the device they were used with, and all of them
        // before DeleteGlobal.
        m_g->RemoveAllWindows();
        m_g->m_Font.Release();
        m_g->m_TexMgr.Shutdown();
        m_g->m_Window.Release();
    }
    g_FreeTypeFont.Release();
    DeleteGlobal();
    ClearFileCache();
    FileBuffersRelease();
    CPU::sm_isdraw.store(0);
    CPU::End();
    SetDataRootFolder(nullptr);
    m_temp.Leave();
}

// The caller fills m_nTexSFont first, as its address is handed to the load.
void GlDeviceTest::LoadFont()
{
    m_temp.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
    ASSERT_EQ(m_g->m_Font.Load(&m_g->m_Window, "./data/system/pspfont.dat", &m_g->m_nTexSFont), 1);
    m_g->m_Font.m_nSize = 16;
    ASSERT_TRUE(g_FreeTypeFont.IsOpen()) << "no Japanese face (fonts-wqy-zenhei)";
}
