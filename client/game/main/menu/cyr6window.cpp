#include "game/main/menu/cyr6window.h"

#include "system/debug_print.h"

void CYr6Window::Hide(int32_t atOnce)
{
    (void)atOnce;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CYr6Window::Hide: no window fades yet, nothing hidden\n");
}
