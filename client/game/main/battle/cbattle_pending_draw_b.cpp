// Neighbours of the battle's frame, HUD and condition upkeep that other
// battle work builds: the chain craft's overlays, the S-Break buttons and
// the game-over screen. Each logs what it leaves out.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

void CBattle::DrawChainOverlays()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattle::DrawChainOverlays: the chain craft's screen overlays are "
                               "not built yet; none drawn\n");
}

void CBattle::UpdateSBreakButton(BtChrWork* actor, int32_t mode)
{
    DebugPrint("CBattle::UpdateSBreakButton(%u, %d): the S-Break buttons are not built yet; "
               "nothing updated\n",
               actor->m_wNo, mode);
}

void CBattleSBreakMenu::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattleSBreakMenu::Draw: the S-Break buttons are not built yet; "
                               "none drawn\n");
}

void CBattleSBreakMenu::DrawOverlay()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CBattleSBreakMenu::DrawOverlay: the S-Break overlay is not built "
                               "yet; none drawn\n");
}

void GameOver::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "GameOver::Draw: the game-over screen is not built yet; nothing "
                               "drawn\n");
}
