// Neighbours of the commands that later battle work builds: the S-Break
// out of turn, the guest's own choice, the party's saved actions across a
// team rush and the team rush's chain cursor. Each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattleSBreakMenu::RequestClose()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattleSBreakMenu::RequestClose: the S-Break buttons are not "
                               "built yet; nothing to close\n");
}

void CBattleSBreakMenu::ClearCloseRequest()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattleSBreakMenu::ClearCloseRequest: the S-Break buttons are not "
                               "built yet; no close request to withdraw\n");
}

bool CBattle::ExecSBreak(BtChrWork* actor)
{
    DebugPrint("CBattle::ExecSBreak(%u): the S-Break is not built yet; it fails\n", actor->m_wNo);
    m_adwSBreakRequest[actor->m_wNo] = 0;
    return false;
}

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

void CBattle::UpdateSBreakPrompt()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::UpdateSBreakPrompt: the S-Break buttons are not built "
                               "yet; no prompt shows\n");
}
