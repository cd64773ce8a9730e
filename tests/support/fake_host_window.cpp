/*
 * Stands in for a real window by storing what callers set and handing back what the test put in
 * the public fields. Posted messages wait in a queue until Peek takes them.
 */
#include "support/fake_host_window.h"

bool FakeHostWindow::Create(const HostWindowDesc& desc)
{
    m_exists = true;
    m_fullScreen = desc.fullScreen;
    // Both screen sides must be set: with 1920 x 0 the size asked for is used even in full screen.
    const bool coversScreen = m_fullScreen && m_screenWidth > 0 && m_screenHeight > 0;
    m_width = coversScreen ? m_screenWidth : desc.width;
    m_height = coversScreen ? m_screenHeight : desc.height;
    return true;
}

void FakeHostWindow::SetClientSize(int width, int height)
{
    if (m_fullScreen && m_screenWidth > 0 && m_screenHeight > 0) {
        return; // a full-screen window keeps covering the screen
    }
    m_width = width;
    m_height = height;
}

void FakeHostWindow::GetClientSize(int* width, int* height) const
{
    *width = m_width;
    *height = m_height;
}

bool FakeHostWindow::GetFrameRect(int* x, int* y, int* width, int* height) const
{
    *x = m_frameX;
    *y = m_frameY;
    *width = m_width;
    *height = m_height;
    // The outputs are filled even when the window does not exist.
    return m_exists;
}

void FakeHostWindow::SetIcon(const uint32_t* argb, int width, int height)
{
    // The pixels are copied, so `argb` need not outlive the call.
    m_icon.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
    m_iconWidth = width;
    m_iconHeight = height;
}

bool FakeHostWindow::GetCursorPos(int* x, int* y) const
{
    *x = m_cursorX;
    *y = m_cursorY;
    return m_exists;
}

bool FakeHostWindow::Peek(HostWindowMessage* message)
{
    if (m_posted.empty()) {
        return false;
    }
    *message = m_posted.front();
    m_posted.pop_front();
    return true;
}
