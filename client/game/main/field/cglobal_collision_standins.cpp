#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The collision boxes of a loaded model stay as loaded until the field's
// collision queries are built.
void CGlobal::TrimCollisionBounds(CModelNode*, const CVector*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::TrimCollisionBounds: not built yet, boxes kept\n");
}
