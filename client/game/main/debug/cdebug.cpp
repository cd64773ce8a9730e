#include "game/main/debug/cdebug.h"

#include "game/main/debug/debug_print.h"

void CDebug::Init()
{
    DebugPrint("CDebug::Init: no debug layer yet\n");
}

void CDebug::LoadRegistry()
{
    DebugPrint("CDebug::LoadRegistry: no debug layer yet, no switches read\n");
}
