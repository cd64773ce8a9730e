// Neighbours of the algos that belong to the battle core's actions, turns
// and finish: each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::OpenTutorial(uint16_t page, int32_t mode)
{
    DebugPrint("CBattle::OpenTutorial(%u, %d): no battle tutorial window yet, not opened\n", page,
               mode);
}
