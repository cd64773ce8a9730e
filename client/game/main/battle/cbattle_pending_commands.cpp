// Calls of the commands into the battle's popups, numbers and result
// bonuses, built beside them; until they land each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

int8_t CBTResultBonus::GetState(int32_t kind) const
{
    DebugPrint("CBTResultBonus::GetState(%d): not built yet; no state\n", kind);
    return 0;
}

void CBattle::OpenActionMenu(int32_t kind)
{
    DebugPrint("CBattle::OpenActionMenu(%d): not built yet; the list opens without its title "
               "popup\n",
               kind);
    m_byOpenList = static_cast<uint8_t>(kind);
    m_MagMenu.OpenList(kind, m_nCurrentActor);
}

void CBattle::UpdateTargetInfo()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::UpdateTargetInfo: not built yet; no enemy information "
                               "shows\n");
}
