#include "game/main/field/chr_move_standins.h"

#include "system/debug_print.h"

const uint8_t* MonsterAnimeEntry(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "StepChrAnime: no monster animation entries yet, monster frames kept\n");
    return nullptr;
}

void KeepStepMaterial(int, const CModelNode*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "UpdateChrGround: no footstep effects yet, ground material not kept\n");
}

void PushPartyTrainPoint()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "UpdateStandMapObj: no party train yet, no point pushed\n");
}
