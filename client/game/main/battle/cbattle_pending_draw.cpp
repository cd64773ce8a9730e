// Neighbours of the battle's character drawing used by the action scripts.
// Each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::HideConditionEffects(BtChrWork* actor)
{
    DebugPrint("CBattle::HideConditionEffects(%u): no condition effects drawn yet, nothing "
               "hidden\n",
               actor->m_wNo);
}
