#pragma once

#include <memory>

#include "host/device/gl/gl_device.h"
#include "host/window/host_window.h"

// An OpenGL device of its own on a small hidden window, with the layout of
// the 112-byte vertex, for the tests that run the shader set's programs.
class GlProgramDevice {
public:
    // False (with a test failure) when the window or the device cannot be made.
    bool Create(int size);
    void Destroy();

    GlDevice m_device;
    HostLayout m_layout;

private:
    std::unique_ptr<HostWindow> m_window;
};
