// Neighbours of the algos that belong to the battle core's actions, turns
// and finish: each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

bool CBattle::LoadSupportChr(int32_t actor)
{
    // An empty slot, or one whose symbol texture is in place, is ready.
    if (actor < 0 || actor >= kActors || m_aChrWork[actor].IsEmptySlot() ||
        m_anTexSlot[kFirstSymbolTex + actor] != -1) {
        return true;
    }
    DebugPrint("CBattle::LoadSupportChr(%d): no support character loading yet, not ready\n", actor);
    return false;
}

bool CBattle::IsCounterSwitchOn() const
{
    DebugPrint("CBattle::IsCounterSwitchOn: no boss rules yet; the special monster's counter "
               "switch counts as off\n");
    return false;
}
