/*
 * Logs the requested slot and changes no state.
 */
#include "game/main/ui/cscreencapture.h"

#include "game/main/debug/debug_print.h"

void CScreenCapture::ReleaseTextures(int32_t slot)
{
    DebugPrint("CScreenCapture::ReleaseTextures(%d): no screen capture yet\n", slot);
}
