// The field's placed hit areas that scripts define and flag. The field
// keeps no hit areas yet: each call says once that it stored nothing.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

void CGlobal::SetHitAreaBox(int n, int type, float, float, float, float, float, float)
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::SetHitAreaBox: the field has no placed hit areas yet; area %d (type "
                   "%d) not stored\n",
                   n, type);
    }
}

void CGlobal::SetHitAreaFlags(int n, uint8_t bits)
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::SetHitAreaFlags: the field has no placed hit areas yet; area %d "
                   "keeps no flags 0x%x\n",
                   n, bits);
    }
}

void CGlobal::ClearHitAreaFlags(int n, uint8_t bits)
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::ClearHitAreaFlags: the field has no placed hit areas yet; area %d "
                   "flags 0x%x not cleared\n",
                   n, bits);
    }
}
