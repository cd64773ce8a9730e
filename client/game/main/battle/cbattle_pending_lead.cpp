// The battle presentation's part of the actor set-up: the victory speaker
// and the extra voice packs. Each logs its call until the presentation's
// algos exist.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ChooseVictorySpeaker()
{
    DebugPrint("CBattle::ChooseVictorySpeaker: no battle presentation yet, no lead actor "
               "chosen\n");
}

void CBattle::PreloadVoicePack(int32_t actor)
{
    DebugPrint("CBattle::PreloadVoicePack(%d): no battle presentation yet, no pack requested\n",
               actor);
}
