#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_lent_bytes.h"
#include "graphics/ctexmgr.h"
#include "host/device/null/null_device.h"
#include "host/window/host_window.h"
#include "platform/cwindow.h"

// The file layer on an arena of `arenaBytes` and a device object on a
// NullDevice with its texture manager, once per harness, texture folder
// "data/tex". Answers the texture manager.
inline CTexMgr& StartNullWindow(int32_t arenaBytes)
{
    StartFileLayer(arenaBytes);
    // The main window object is made first so that it outlives the device
    // object, whose release at exit hands the host window back to it.
    (void)CWindow::MainWindow();
    static CTexMgr texMgr;
    static CWindow window;
    window.ResetState();
    window.UseHostDevice(std::make_unique<NullDevice>());
    window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    if (window.CreateDevice(&texMgr, 480, 272, 0, 0) != 1) {
        std::abort();
    }
    window.SetTexDir("data/tex");
    return texMgr;
}
