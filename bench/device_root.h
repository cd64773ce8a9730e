#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gl_device_window.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

// A texture manager on a device in a data root of its own (a temp folder),
// with one pack mounted whole in memory from it; all undone at the end. The
// null device draws nothing at 480 x 272; the OpenGL one runs headless at
// 960 x 544 with frames left unpaced.
class DeviceRoot {
public:
    DeviceRoot(const char* prefix, int32_t arenaBytes,
               HostDeviceBackend backend = HostDeviceBackend::Null)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr || CPU::Init(arenaBytes) != 1) {
            return;
        }
        m_root = pattern;
        SetDataRootFolder(m_root.c_str());
        FileSystemInit();
        m_window = std::make_unique<CWindow>();
        m_window->ResetState();
        m_window->UseHostDevice(HostMakeDevice(backend));
        const bool gl = backend == HostDeviceBackend::Gl;
        if (gl) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            m_window->SetClock(&m_clock);
        } else {
            m_window->UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
        }
        if (m_window->CreateDevice(&m_texMgr, gl ? 960 : 480, gl ? 544 : 272, 0, 0) != 1) {
            m_window.reset();
            return;
        }
        if (gl) {
            // Hidden and headless, the window never hears that it is active.
            CWindow::MainWindow().m_active = 1;
        }
    }
    ~DeviceRoot()
    {
        if (m_window != nullptr) {
            m_texMgr.Shutdown();
            m_window->Release();
        }
        CSafeFile::SetCCLm(nullptr, 0);
        CSafeFile::DeleteCCLm(m_pack);
        FileBuffersRelease();
        CPU::End();
        SetDataRootFolder(nullptr);
        if (!m_root.empty()) {
            std::filesystem::remove_all(m_root);
        }
    }
    // Writes `bytes` as "<name>" in the data root and mounts it in pack slot 0.
    void MountPack(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
        m_pack = CSafeFile::LoadCCLm(("data/" + name).c_str(), 0, nullptr);
        CSafeFile::SetCCLm(m_pack, 0);
    }
    bool Ready() const { return m_window != nullptr && m_pack != nullptr; }
    CWindow* Window() { return m_window.get(); }
    CTexMgr& TexMgr() { return m_texMgr; }

private:
    CUnpacedClock m_clock;
    std::string m_root;
    CTexMgr m_texMgr;
    std::unique_ptr<CWindow> m_window;
    CCLmImage* m_pack = nullptr;
};
