#include "game/scenario/cscript.h"

#include "game/main/debug/debug_print.h"

int CScript::Entry(int32_t map, int32_t entry, int32_t flags)
{
    DebugPrint("CScript::Entry(%d, %d, %d): no script engine yet, no scene entered\n", map, entry,
               flags);
    return 0;
}
