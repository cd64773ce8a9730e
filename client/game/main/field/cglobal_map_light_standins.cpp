#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The map colour and the scene light until they are built: the colour is
// set at once and the shadow direction does not move.

int CGlobal::SetMapColor(CMapModel* map, int n, float r, float g, float b, float a)
{
    static bool s_reported = false;
    if (n > 1) {
        DebugPrintOnce(s_reported, "CGlobal::SetMapColor: no timed map colour yet, set at once\n");
    }
    map->m_vColor = CVector(r, g, b, a);
    map->m_vColorTarget = map->m_vColor;
    map->m_nColorFrames = 0;
    return 0;
}

void CGlobal::StepMapLight(stShadowRecord*, float)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::StepMapLight: no timed scene light yet\n");
}
