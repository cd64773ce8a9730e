// Operations of the battle's frame loop and HP rules that are built beside
// the turns: each logs that it is not built yet and does nothing.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::UpdatePinchBgm(int32_t, int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::UpdatePinchBgm: not built yet; the battle music stays\n");
}
