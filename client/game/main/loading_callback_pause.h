#pragma once

#include "platform/cwindow.h"
#include "system/csema.h"

// Takes the window's loading callback out for a scope and puts it back at
// its end, each under the loading screen's lock ("LCB_SEMA"), so that a
// frame's draw never runs into the loading screen's own frames.
class LoadingCallbackPause {
public:
    LoadingCallbackPause(CWindow& window, CSema& lock) : m_window(window), m_lock(lock)
    {
        const bool held = WaitSema(&m_lock) != 0;
        m_saved = m_window.m_loadingCallback;
        m_window.m_loadingCallback = nullptr;
        if (held) {
            SignalSema(&m_lock);
        }
    }
    ~LoadingCallbackPause()
    {
        const bool held = WaitSema(&m_lock) != 0;
        m_window.m_loadingCallback = m_saved;
        if (held) {
            SignalSema(&m_lock);
        }
    }
    LoadingCallbackPause(const LoadingCallbackPause&) = delete;
    LoadingCallbackPause& operator=(const LoadingCallbackPause&) = delete;

private:
    CWindow& m_window;
    CSema& m_lock;
    CLoadingCallback m_saved;
};
