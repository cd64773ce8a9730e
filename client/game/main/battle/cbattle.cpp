#include "game/main/battle/cbattle.h"

#include "system/debug_print.h"

int CBattle::PreloadBattlePacks(int mode)
{
    (void)mode;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CBattle::PreloadBattlePacks: no battle set-up yet, no packs named\n");
    return 0;
}

PartyParameter* CBattle::GetActorParameter(int actor)
{
    (void)actor;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::GetActorParameter: no battle yet, no actor records\n");
    return nullptr;
}

bool CBattle::HasEquipEffect(int actor, int32_t effect)
{
    (void)actor;
    (void)effect;
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CBattle::HasEquipEffect: no battle rules yet, no equipment effects\n");
    return false;
}
