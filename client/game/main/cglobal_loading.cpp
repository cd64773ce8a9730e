#include "game/main/loading_screen.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

uint8_t g_bLoadingOff;
uint8_t g_bCompactAllowed;

namespace {

// The icon sheet's protection level while a loading screen shows it.
constexpr int32_t kLoadingIconLevel = 101;
// The standard icon's sheet. The scenario flags that choose the special
// icons live in the game state and come with it.
constexpr const char* kLoadingIconSheet = "etc/c_load00.itp";

// Holds the loading screen's lock for a scope.
class LoadSemaHold {
public:
    explicit LoadSemaHold(CSema* lock) : m_lock(lock), m_held(WaitSema(lock) != 0) {}
    ~LoadSemaHold()
    {
        if (m_held) {
            SignalSema(m_lock);
        }
    }
    LoadSemaHold(const LoadSemaHold&) = delete;
    LoadSemaHold& operator=(const LoadSemaHold&) = delete;
    bool Held() const { return m_held; }

private:
    CSema* m_lock;
    bool m_held;
};

} // namespace

void CGlobal::StartLoadingScreen(uint8_t mode, int16_t counterStart)
{
    LoadSemaHold hold(&m_LoadSema);
    LoadLoadingIcon(counterStart);
    m_Window.SetLoadingCallback(mode, &CGlobal::LoadingCallback, 1);
    g_bLoadingOff = 0;
}

void CGlobal::StopLoadingScreen()
{
    LoadSemaHold hold(&m_LoadSema);
    m_Window.ClearLoadingCallback();
    ReleaseLoadingIcon();
}

int CGlobal::LoadLoadingIcon(int16_t value)
{
    m_nLoadingValue = value;
    // A load by name is running: the manager's scratch buffers are taken.
    if (m_nTexLoading != -1 || m_TexMgr.m_bLoadBusy != 0) {
        return 1;
    }
    int32_t slot = m_TexMgr.Load(kLoadingIconSheet, 0, 0, 0, 0, 0);
    m_nTexLoading = static_cast<int16_t>(slot);
    if (slot >= 0) {
        m_TexMgr.SetProtect(slot, kLoadingIconLevel, 1);
        m_TexMgr.SetSlotFlag(slot);
    }
    return 1;
}

int CGlobal::ReleaseLoadingIcon()
{
    if (m_nTexLoading >= 0) {
        m_TexMgr.SetProtect(m_nTexLoading, kLoadingIconLevel, 0);
        m_TexMgr.Release(m_nTexLoading, 0);
        m_nTexLoading = -1;
    }
    g_bLoadingOff = 1;
    return 1;
}

int CGlobal::LoadingCallback(void* data, int32_t a, int32_t extra)
{
    (void)data;
    (void)a;
    CGlobal* global = g_pGlobal;
    if (global == nullptr || global->m_Window.m_quit != 0) {
        return 0;
    }
    g_bLoadingOff = 0;
    LoadSemaHold hold(&global->m_LoadSema);
    if (!hold.Held()) {
        return 0;
    }
    // Without an icon sheet there is nothing to draw.
    if (global->m_nTexLoading >= 0 && global->m_Window.PumpMessagesLoading() != 0) {
        global->DrawLoadingFrame(extra);
    }
    return 1;
}

void CGlobal::DrawLoadingFrame(int32_t extra)
{
    (void)extra;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawLoadingFrame: no loading frame drawing yet\n");
}
