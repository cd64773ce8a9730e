/*
 * Shows a script's message for one owner in a fixed pool of popup windows. The owner's listed
 * window is used again first, then an empty pool slot gets a new window, and when neither exists
 * the last slot is taken over. The caller gets the pointer from ShowPopup or, when nothing can be
 * shown, from SkipText.
 */
#include <new>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/cscript.h"
#include "system/cpu.h"

namespace {

constexpr uint32_t kPopupInterval = 20;
constexpr int kTakenOver = CGlobal::kPopups - 1;

} // namespace

const char* CScript::OpenPopupMessage(ChrWork* owner, const char* name, const char* text)
{
    CGlobal& g = *g_pGlobal;
    if (m_cRunMode == 2) {
        return g.m_MainMessage.SkipText(text);
    }
    CWindow* context = m_pContext != nullptr ? m_pContext : &g.m_Window;
    auto show = [&](CMessageWindow* window, uint32_t interval) -> const char* {
        if (window->Init(context) == 0) {
            return window->SkipText(text);
        }
        window->m_Style.m_nPageColour = 0;
        return window->ShowPopup(owner, name, text, interval, 0);
    };
    // Takes the window off the global list before show runs Init on it again.
    auto takeBack = [&](CMessageWindow* window) {
        g.RemoveWindow(window);
        window->m_bFree = 0;
    };

    for (CMessageWindow* window : g.m_apPopup) {
        if (window != nullptr && g.IsWindowListed(window) && window->GetWork() != nullptr &&
            window->GetWork()->m_pOwner == owner) {
            takeBack(window);
            return show(window, kPopupInterval);
        }
    }
    for (CMessageWindow*& slot : g.m_apPopup) {
        if (slot != nullptr) {
            continue;
        }
        void* block = CPU::New(static_cast<int32_t>(sizeof(CMessageWindow)), "popup");
        if (block == nullptr) {
            return g.m_MainMessage.SkipText(text);
        }
        // Stored only once the allocation succeeded, so after a failure the slot stays null and a
        // later message can try it again.
        slot = new (block) CMessageWindow();
        return show(slot, kPopupInterval);
    }
    CMessageWindow* window = g.m_apPopup[kTakenOver];
    takeBack(window);
    const char* behind = show(window, 0);
    OutputDebugWindowAl("not find free message window\n");
    return behind;
}
