#include "game/main/menu/cyr6menu.h"

#include "system/debug_print.h"

int CYr6Menu::Input(uint32_t newPress)
{
    (void)newPress;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CYr6Menu::Input: no list menus yet, nothing chosen\n");
    return kNone;
}
