/*
 * Passes CGlobal's window calls on to m_WindowList and looks after the pool of script menus beside
 * it. InitScriptMenus prepares the pool; the two closing loops take the menus off the list and
 * clear their pool marks without releasing them. Drawing and updating both handle the list first
 * and the record popup after it.
 */
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/credraw.h"

namespace {

// The clock timer of the window list, restarted every 16 ms.
constexpr int kWindowTimer = 9;
constexpr uint32_t kWindowTimerMs = 16;

} // namespace

void CGlobal::AddWindow(CRedraw* w, uint8_t autoRemove, uint8_t cancelAllowed)
{
    m_WindowList.Add(w, autoRemove, cancelAllowed);
}

int CGlobal::BringWindowToTop(CRedraw* w)
{
    return m_WindowList.BringToTop(w);
}

void CGlobal::RemoveWindow(CRedraw* w)
{
    m_WindowList.Remove(w);
}

int CGlobal::IsWindowListed(const CRedraw* w) const
{
    return m_WindowList.IsListed(w);
}

void CGlobal::RemoveFinishedWindows()
{
    m_WindowList.RemoveFinished();
}

void CGlobal::RemoveAllWindows()
{
    m_WindowList.RemoveAll();
}

void CGlobal::MarkWindowListDirty()
{
    m_WindowList.MarkDirty();
}

void CGlobal::CompactWindowList()
{
    m_WindowList.Compact();
}

int CGlobal::IsModalWindowOpen()
{
    return m_WindowList.IsModalOpen(m_Window.m_halfTick, &m_ReportWindow);
}

void CGlobal::CloseScriptMenus()
{
    for (int i = kScriptMenus - 1; i >= 0; --i) {
        RemoveWindow(&m_aScriptMenu[i]);
        // The marks are cleared for every menu, whether or not it was on the list.
        m_aScriptMenu[i].m_bPooled = 0;
        m_aScriptMenu[i].m_bFree = 0;
    }
}

void CGlobal::InitScriptMenus()
{
    for (CMessageWindow*& popup : m_apPopup) {
        popup = nullptr;
    }
    // The script menus keep their work blocks and sheets across closing; a
    // block kept from an earlier game is reused.
    for (CYr6Menu& menu : m_aScriptMenu) {
        // Init answers 0 when it fails, so the work block behind m_ is touched only after a
        // success.
        if (menu.Init(&m_Window) != 0) {
            menu.m_->m_bKeep = 1;
        }
    }
    m_nScriptMenu = 0;
}

void CGlobal::CloseOpenScriptMenus()
{
    for (int i = kScriptMenus - 1; i >= 0; --i) {
        // Unlike CloseScriptMenus, this asks the list to remove only the menus that are on it.
        if (IsWindowListed(&m_aScriptMenu[i])) {
            RemoveWindow(&m_aScriptMenu[i]);
        }
        m_aScriptMenu[i].m_bPooled = 0;
        m_aScriptMenu[i].m_bFree = 0;
    }
}

void CGlobal::SetWindowListFlag(int flag)
{
    m_WindowList.SetFlag(flag);
}

void CGlobal::DrawWindowList()
{
    // Windows are drawn with these states at 0, whatever was drawn before. They are not put back
    // here, so later drawing must set its own.
    m_Window.SetGuState(kGuDepthTest, 0, 0);
    m_Window.SetGuState(kGuDepthWrite, 0, 0);
    m_Window.SetGuState(kGuDepthTestAlt, 0, 0);
    m_Window.SetGuState(kGuAlphaTest, 0, 0);
    m_Window.SetGuState(kGuBlendMode, 0, 0);
    m_WindowList.RedrawAll(m_ExtraState.m_bOverlay ? &m_MainMessage : nullptr);
    DrawRecordPopup();
}

void CGlobal::UpdateAllWindows()
{
    m_WindowList.UpdateAll();
}

void CGlobal::UpdateWindowList()
{
    m_WindowList.UpdateUnstepped();
    // The timer is set again only once it has run out; calls that come sooner leave it running.
    if (m_pClock->IsTimerDone(kWindowTimer)) {
        m_pClock->SetTimer(kWindowTimer, kWindowTimerMs);
    }
    UpdateRecordPopup();
}

void CGlobal::ControlWindowList()
{
    m_WindowList.ControlAll();
}

void CGlobal::RedrawAllWindows()
{
    m_WindowList.RedrawAll(nullptr);
}

void CGlobal::ReleaseAllWindowResources()
{
    m_WindowList.ReleaseAllResources();
}

int CGlobal::RestoreAllWindows()
{
    return m_WindowList.RestoreAll();
}
