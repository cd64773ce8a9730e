#pragma once

// The started global object on the null device for the shell's 2D
// benchmarks.

#include "game/main/cglobal.h"
#include "host/device/host_device.h"
#include "host/window/host_window.h"
#include "support/fake_frame_clock.h"
#include "support/font_file_writer.h"
#include "support/temp_root.h"
#include "system/cpu.h"

// The started global object on the null device in a temp root, with the
// font and the window sheets as start-up makes them.
class NullGlobal {
    static constexpr int32_t kArenaSize = 96 * 1024 * 1024;

public:
    bool Start()
    {
        if (!m_temp.Enter() || CPU::Init(kArenaSize) != 1) {
            return false;
        }
        m_temp.WriteFile("data/system/pspfont.dat", WriteFontFile(MakeTestFont()));
        CGlobal* global = NewGlobal();
        global->m_Window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Null));
        global->m_Window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
        global->m_Window.SetClock(&m_clock);
        if (global->Init() != 1) {
            return false;
        }
        CWindow::MainWindow().m_active = 1;
        global->m_StringPool.CreateCommonStringsBuffer();
        CTexMgr& texMgr = global->m_TexMgr;
        global->m_nTexWhite =
            static_cast<int16_t>(texMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        global->m_nTexSFont =
            static_cast<int16_t>(texMgr.CreateTexture("sfont", 256, 512, nullptr, nullptr, 0));
        global->m_nTexIcon =
            static_cast<int16_t>(texMgr.CreateTexture("icon", 256, 256, nullptr, nullptr, 0));
        if (global->m_Font.Load(&global->m_Window, "./data/system/pspfont.dat",
                                &global->m_nTexSFont) != 1) {
            return false;
        }
        global->m_Font.m_nSize = 16;
        m_started = true;
        return true;
    }
    ~NullGlobal()
    {
        if (g_pGlobal != nullptr) {
            if (m_started) {
                g_pGlobal->RemoveAllWindows();
                g_pGlobal->m_Font.Release();
            }
            g_pGlobal->m_Window.Release();
            DeleteGlobal();
        }
        CPU::End();
        m_temp.Leave();
    }

    // The temp root the global object runs in.
    TempRoot& Temp() { return m_temp; }

private:
    TempRoot m_temp;
    FakeFrameClock m_clock;
    bool m_started = false;
};
