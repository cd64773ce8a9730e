// The field's placed hit areas that scripts define and flag. The field
// keeps no hit areas yet: each call says once that it stored nothing.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

void ReportNoHitAreas(bool& reported, const char* call, int area, unsigned value)
{
    if (!reported) {
        reported = true;
        DebugPrint("CGlobal::%s: the field has no placed hit areas yet; area %d (0x%x) not "
                   "stored\n",
                   call, area, value);
    }
}

} // namespace

void CGlobal::SetHitAreaBox(int n, int type, float, float, float, float, float, float)
{
    static bool s_reported = false;
    ReportNoHitAreas(s_reported, "SetHitAreaBox", n, static_cast<unsigned>(type));
}

void CGlobal::SetHitAreaFlags(int n, uint8_t bits)
{
    static bool s_reported = false;
    ReportNoHitAreas(s_reported, "SetHitAreaFlags", n, bits);
}

void CGlobal::ClearHitAreaFlags(int n, uint8_t bits)
{
    static bool s_reported = false;
    ReportNoHitAreas(s_reported, "ClearHitAreaFlags", n, bits);
}
