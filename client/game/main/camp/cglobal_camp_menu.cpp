// The camp menu's loop. Until the camp menu is built it closes at once, as
// if the player had left it without choosing anything.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

int CGlobal::CampMenu(int, int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::CampMenu: no camp menu yet, closed at once\n");
    return 0;
}
