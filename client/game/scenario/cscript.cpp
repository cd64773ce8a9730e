#include "game/scenario/cscript.h"

#include <cstdio>

#include "system/csafefile.h"
#include "system/debug_print.h"

char* CScript::MakeScnFileName(uint32_t id, char* out)
{
    static constexpr char kKinds[] = "0atcrme";
    const uint32_t kind = (id >> 20) & 0xF;
    const uint32_t number = (id >> 4) & 0xFFFF;
    const uint32_t sub = id & 0xF;
    if (kind >= sizeof(kKinds) - 1) {
        out[0] = '\0';
    } else if (sub == 0) {
        std::snprintf(out, 9, "%c%04x", kKinds[kind], number);
    } else {
        std::snprintf(out, 9, "%c%04x_%x", kKinds[kind], number, sub);
    }
    return out;
}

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
