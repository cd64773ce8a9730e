// The character work values the commands reach through actor operands.
#include "game/scenario/cscript.h"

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
