// Choices of the battle AI that the target step asks for, logged until the
// AI is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::PickBestAreaCell(uint8_t shape, BtChrWork* unit)
{
    DebugPrint("CBattle::PickBestAreaCell(%u, %u): no battle AI yet; the target cell stays "
               "(%d, %d)\n",
               shape, unit->m_wNo, unit->m_anTargetCell[0], unit->m_anTargetCell[1]);
}
