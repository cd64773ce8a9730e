// Neighbours of the action scripts' show ops that belong to the battle's
// character drawing. Each logs what it leaves out until it is built.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::AttachChrToFrame(BtChrWork* actor, int32_t source, const char* frame)
{
    DebugPrint("CBattle::AttachChrToFrame(%u, %d, \"%s\"): bodies do not follow model frames "
               "yet; the body stays where it is\n",
               ActorNo(actor), source, frame != nullptr ? frame : "");
}
