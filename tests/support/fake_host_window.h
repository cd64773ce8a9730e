#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "host/window/host_window.h"

// A host window without a window system whose cursor and keys the test sets.
class FakeHostWindow final : public HostWindow {
public:
    bool Create(const HostWindowDesc& desc) override;
    void Destroy() override
    {
        if (m_onDestroy) {
            m_onDestroy();
        }
        m_exists = false;
    }
    bool Exists() const override { return m_exists; }
    void Show() override { m_shown = true; }
    void Restore() override { ++m_restores; }
    void Raise() override { ++m_raises; }
    void SetIcon(const uint32_t* argb, int width, int height) override;
    void SetClientSize(int width, int height) override;
    void GetClientSize(int* width, int* height) const override;
    bool GetFrameRect(int* x, int* y, int* width, int* height) const override;
    bool GetCursorPos(int* x, int* y) const override;
    void SetMouseCapture(bool on) override { m_captured = on; }
    bool IsKeyHeld(HostKey key) const override
    {
        return (key == HostKey::Tab && m_tabHeld) || (key == HostKey::Control && m_controlHeld) ||
               (m_digitHeld >= 0 &&
                key == static_cast<HostKey>(static_cast<int>(HostKey::Digit0) + m_digitHeld));
    }
    void Post(const HostWindowMessage& message) override { m_posted.push_back(message); }
    bool Peek(HostWindowMessage* message) override;
    void* NativeHandle() const override { return nullptr; }

    bool m_exists = false;
    bool m_shown = false;
    bool m_captured = false;
    bool m_tabHeld = false;
    bool m_controlHeld = false;
    int m_digitHeld = -1; // the number key held, -1 none
    int m_restores = 0;
    int m_raises = 0;
    int m_frameX = 0;
    int m_frameY = 0;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    std::vector<uint32_t> m_icon;
    int m_width = 0;
    int m_height = 0;
    // The screen a full-screen window covers; 0 x 0: the window keeps the
    // size it was made at.
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_fullScreen = false;
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::deque<HostWindowMessage> m_posted;
    // Called as the window goes (the test looks at what still runs then).
    std::function<void()> m_onDestroy;
};
