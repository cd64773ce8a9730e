// Neighbour of the action algos that other battle work builds: the cast
// markers. It logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::EndCastMarkers()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndCastMarkers: the cast markers are not built yet; "
                               "none ended\n");
}
