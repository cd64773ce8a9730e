#include "game/main/camp/ccampoptionmenu.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

void CCampOptionMenu::Open(int32_t mode)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCampOptionMenu::Open: the settings list is not built yet; it "
                               "answers cancel at once\n");
    (void)mode;
    if (m_ == nullptr) {
        CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
        if (global == nullptr || Init(&global->m_Window) == 0) {
            return;
        }
    }
    m_->m_nResult = kCancel;
}
