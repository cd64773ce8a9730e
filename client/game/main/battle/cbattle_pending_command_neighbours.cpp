// Neighbours of the commands that later battle work builds: the guest's
// own choice, the party's saved actions across a team rush and the team
// rush's chain cursor. Each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::ThinkSupport(BtChrWork* actor)
{
    DebugPrint("CBattle::ThinkSupport(%u): the guest's choice is not built yet; it idles\n",
               actor->m_wNo);
    ThinkDisabled(actor);
}

int32_t CBattle::ChainTargetInput(BtChrWork* actor, int32_t)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::ChainTargetInput: the chain cursor is not built yet; "
                               "the single-target cursor chooses\n");
    return ChooseTarget(actor);
}
