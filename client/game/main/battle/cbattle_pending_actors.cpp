// Actor operations of later battle parts (grid, drawing, action data,
// rules, turns and actions) log their calls until built.
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ReturnFromVanish(BtChrWork* actor)
{
    DebugPrint("CBattle::ReturnFromVanish(%u): no return to the field yet; VANISH cleared, the "
               "actor stays hidden\n",
               actor->m_wNo);
    ClearConditionSlot(actor, kCondVanish);
}
