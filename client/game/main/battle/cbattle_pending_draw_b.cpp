// Neighbours of the battle's frame, HUD and condition upkeep that other
// battle work builds: the chain craft's overlays, the effect-skip fade, the
// hint portraits and the fallback cell of a return from VANISH. Each logs
// what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::DrawChainOverlays()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::DrawChainOverlays: the chain craft's screen overlays are "
                               "not built yet; none drawn\n");
}

void CBattle::DrawSkipFade()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::DrawSkipFade: the effect skip is not built yet; no fade "
                               "drawn\n");
}

void CBattle::DrawHintPortraits()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::DrawHintPortraits: the hint portraits and tutorial "
                               "pointers are not built yet; none drawn\n");
}

bool CBattle::FindFreeCellNear(const BtChrWork* actor, CVector* pos)
{
    (void)pos;
    DebugPrint("CBattle::FindFreeCellNear(%u): the summons' cell search is not built yet; no "
               "cell found\n",
               actor->m_wNo);
    return false;
}
