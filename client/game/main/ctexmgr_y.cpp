#include "game/main/ctexmgr_y.h"

#include "system/debug_print.h"
#include "platform/cwindow.h"
#include "system/csafefile.h"

int32_t CTexMgr_Y::Load(const char* name)
{
    CWindow* window = CWindow::Device();
    const char* path = window != nullptr ? window->MakeDataPath(name) : name;
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("CTexMgr_Y::Load: %s missing\n", path);
        return -1;
    }
    file.Close();
    DebugPrint("CTexMgr_Y::Load: %s found; no texture reader yet, not loaded\n", path);
    return -1;
}

int CTexMgr_Y::PurgeByLevel(int32_t level)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_loadlevel[slot] != 0 && m_name[slot][0] == '\0') {
            m_loadlevel[slot] = 0;
        }
    }
    return CTexMgr::PurgeByLevel(level);
}

void CTexMgr_Y::SetSlotFlag(int32_t slot)
{
    (void)slot;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CTexMgr_Y::SetSlotFlag: no slot marks yet\n");
}
