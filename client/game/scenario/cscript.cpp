#include "game/scenario/cscript.h"

#include "system/debug_print.h"
#include "system/csafefile.h"

int CScript::Entry(int32_t map, int32_t entry, int32_t flags)
{
    DebugPrint("CScript::Entry(%d, %d, %d): no script engine yet, no scene entered\n", map, entry,
               flags);
    return 0;
}

void CScript::Reset()
{
    DebugPrint("CScript::Reset: no script engine yet\n");
}

void CScript::Release()
{
    DebugPrint("CScript::Release: no script engine yet, nothing to release\n");
}

void CScript::FreeWork()
{
    DebugPrint("CScript::FreeWork: no script engine yet, no work block\n");
}

void CScript::ReleaseSceneObject()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::ReleaseSceneObject: no script engine yet\n");
}

int CScript::LoadSysScript(const char* path)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("CScript::LoadSysScript: %s missing\n", path);
        return 0;
    }
    file.Close();
    DebugPrint("CScript::LoadSysScript: %s found but not read: no script engine yet\n", path);
    return 0;
}
