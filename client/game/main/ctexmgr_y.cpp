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

void CTexMgr_Y::SetProtect(int32_t slot, int32_t level, int32_t on)
{
    (void)slot;
    (void)level;
    (void)on;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CTexMgr_Y::SetProtect: no protection levels yet\n");
}

void CTexMgr_Y::SetLoadLevelAll(int32_t level)
{
    (void)level;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CTexMgr_Y::SetLoadLevelAll: no load levels yet\n");
}

void CTexMgr_Y::SetSlotFlag(int32_t slot)
{
    (void)slot;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CTexMgr_Y::SetSlotFlag: no slot marks yet\n");
}
