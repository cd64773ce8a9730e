/*
 * Opens a window and an OpenGL device on it, then builds the vertex layout, which is released
 * before the device that made it.
 */
#include "support/gl_program_device.h"

#include <gtest/gtest.h>

#include "platform/cvertex.h"
#include "support/gl_test_window.h"

bool GlProgramDevice::Create(int size)
{
    m_window = MakeGlTestWindow("program test", size);
    HostDeviceConfig config;
    config.window = m_window.get();
    config.width = size;
    config.height = size;
    if (m_window == nullptr || !m_device.Create(config)) {
        ADD_FAILURE() << "no OpenGL device";
        return false;
    }
    // Seven vectors of four floats, 16 bytes apart, cover the vertex: 7 * 16 = 112 bytes.
    const HostVertexElement elements[7] = {
        {0, 4, 0}, {16, 4, 1}, {32, 4, 2}, {48, 4, 3}, {64, 4, 4}, {80, 4, 5}, {96, 4, 6},
    };
    m_layout = m_device.CreateLayout(elements, 7, sizeof(CVertex));
    EXPECT_TRUE(m_layout);
    return static_cast<bool>(m_layout);
}

void GlProgramDevice::Destroy()
{
    m_device.Release(m_layout);
    EXPECT_EQ(m_device.Destroy(), 0);
}
