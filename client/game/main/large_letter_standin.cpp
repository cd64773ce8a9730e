#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The large-letter sheet's drawing comes with the 2D drawing helpers of the
// battle banners; until then a large letter draws nothing.
void CGlobal::DrawLargeLetter(int character, int x, int y, int width, int height,
                              uint32_t colour, uint32_t colour2)
{
    (void)character;
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)colour;
    (void)colour2;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawLargeLetter: no large letters yet, nothing drawn\n");
}
