#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The shell's 2D drawing helpers. Until they are built nothing is drawn; each
// says so once.

void CGlobal::DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)colour;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawBox: no 2D drawing helpers yet, nothing drawn\n");
}

void CGlobal::DrawIconText(int32_t icon, int32_t x, int32_t y, const char* text, uint32_t colour)
{
    (void)icon;
    (void)x;
    (void)y;
    (void)text;
    (void)colour;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawIconText: no 2D drawing helpers yet, nothing drawn\n");
}
