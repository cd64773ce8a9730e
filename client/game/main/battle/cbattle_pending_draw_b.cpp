// Neighbours of the battle's frame, HUD and condition upkeep that other
// battle work builds: the chain craft's overlays. It logs what it leaves
// out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::DrawChainOverlays()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::DrawChainOverlays: the chain craft's screen overlays are "
                               "not built yet; none drawn\n");
}
