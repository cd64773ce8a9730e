#include "tools/pack_tool.h"

#include "system/cpu.h"

int32_t g_nToolMode;
char g_aszToolArg[3][kToolArgLength];

int PackToolMain()
{
    CPU::Print("PackToolMain: the pack tool is not built yet (mode %d, \"%s\" \"%s\" \"%s\")\n",
               g_nToolMode, g_aszToolArg[0], g_aszToolArg[1], g_aszToolArg[2]);
    return 1;
}
