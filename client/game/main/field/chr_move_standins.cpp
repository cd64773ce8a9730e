#include "game/main/field/chr_move_standins.h"

#include "system/debug_print.h"

void KeepStepMaterial(int, const CModelNode*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "UpdateChrGround: no footstep effects yet, ground material not kept\n");
}

void PushPartyTrainPoint()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "UpdateStandMapObj: no party train yet, no point pushed\n");
}
