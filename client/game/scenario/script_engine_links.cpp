// The character work values the commands reach through actor operands, and
// the map change of the new-scene command, which waits for the scene work.
#include "game/scenario/cscript.h"
#include "system/debug_print.h"

int32_t CScript::Get_ChrWork(uint16_t actor, int index, ScriptThread* thread)
{
    SCP_GETACTOR(&actor, thread);
    return GetChrWorkValue(actor, static_cast<uint8_t>(index));
}

void CScript::Set_ChrWork(uint16_t actor, int index, int32_t value, ScriptThread* thread)
{
    SCP_GETACTOR(&actor, thread);
    SetChrWorkValue(actor, static_cast<uint8_t>(index), value);
}

void CScript::NewSceneInit(uint32_t id, uint8_t entry, uint8_t change, uint8_t flag,
                           ScriptThread*)
{
    DebugPrint("CScript::NewSceneInit(%x, %d, %d, %d): the map change is not built yet\n", id,
               entry, change, flag);
}
