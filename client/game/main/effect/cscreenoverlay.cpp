#include "game/main/effect/cscreenoverlay.h"

#include "system/debug_print.h"

void CScreenOverlay::Clear()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenOverlay::Clear: no screen overlays yet\n");
}

void CScreenOverlay::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScreenOverlay::Draw: no screen overlays yet, nothing drawn\n");
}
