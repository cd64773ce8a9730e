#include "game/main/battle/cbtresultbonus.h"

#include "system/debug_print.h"

void CBTResultBonus::AddBonus(int32_t kind, int32_t points, int32_t count)
{
    DebugPrint("CBTResultBonus::AddBonus(%d, %d, %d): no result bonuses yet, not counted\n", kind,
               points, count);
}

void CBTResultBonus::Reset()
{
    DebugPrint("CBTResultBonus::Reset: no result bonuses yet, nothing to empty\n");
}
