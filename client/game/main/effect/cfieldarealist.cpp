#include "game/main/effect/cfieldarealist.h"

#include "system/debug_print.h"

void CFieldAreaList::DamageChr(int32_t member, uint16_t damage, uint32_t cooldown)
{
    (void)member;
    (void)damage;
    (void)cooldown;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFieldAreaList::DamageChr: no field damage areas yet, no damage\n");
}
