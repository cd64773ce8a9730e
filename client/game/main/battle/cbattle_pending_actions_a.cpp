// Neighbours of the action algos that other battle work builds: the cast
// markers, the chain display and the effect model works. Each logs what it
// leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::EndCastMarkers()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndCastMarkers: the cast markers are not built yet; "
                               "none ended\n");
}

void CBattle::EndChainDisplay()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::EndChainDisplay: the chain-craft display is not built "
                               "yet; nothing removed\n");
}

void CBattle::ReleaseModelWorks()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ReleaseModelWorks: the effect model works are not built "
                               "yet; nothing to release\n");
}
