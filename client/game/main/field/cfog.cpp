#include "game/main/field/cfog.h"

#include "game/main/debug/debug_print.h"

void CFog::Init()
{
    DebugPrint("CFog::Init: no field fog yet\n");
}
