/*
 * Draws nothing; the static flag keeps the message to one log line.
 */
#include "game/main/field/map_standins.h"

#include "system/debug_print.h"

void DrawEffectModelWorks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "DrawMap: no model works of the effects yet, none drawn\n");
}
