// Neighbours of the action effects: the miss reaction. It logs what it
// leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ShowMissReaction(BtChrObj* body, int32_t flag)
{
    DebugPrint("CBattle::ShowMissReaction(%s, %d): no hit reactions yet, not shown\n",
               body != nullptr ? body->m_szName : "-", flag);
}
