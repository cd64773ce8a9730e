/*
 * Starts no object event: logs that once, then returns 0 for every argument.
 */
#include "game/scenario/cscript.h"
#include "system/debug_print.h"

int CScript::StartObjectEvent(int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "StartObjectEvent: no object touch table of the scene yet, none started\n");
    return 0;
}
