#include "game/main/battle/catbonustable.h"

#include "system/debug_print.h"

int32_t CAtBonusTable::GetActiveBonus() const
{
    DebugPrint("CAtBonusTable::GetActiveBonus: no AT bonuses yet, none active\n");
    return kNone;
}
