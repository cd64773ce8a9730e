#include "game/main/field/cfog.h"

#include "system/debug_print.h"

void CFog::Init()
{
    DebugPrint("CFog::Init: no field fog yet\n");
}
