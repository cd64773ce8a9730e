// Neighbours of the actor drawing and the condition icons that the battle
// HUD pass builds. Each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::UpdateBodyScreenBoxes()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::UpdateBodyScreenBoxes: the body screen boxes are not "
                               "built yet; the boxes stay as they are\n");
}
