// Neighbours of the commands that later battle work builds: the S-Break
// out of turn and its buttons. Each logs what it leaves out.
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

void CBattle::RefreshSBreakButtons()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::RefreshSBreakButtons: the S-Break buttons are not built "
                               "yet; none refreshed\n");
}

void CBattle::UpdateSBreakPrompt()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::UpdateSBreakPrompt: the S-Break buttons are not built "
                               "yet; no prompt shows\n");
}
