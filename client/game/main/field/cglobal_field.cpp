#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The field's services to the shell. Until the field is built there is no
// field camera, party order or overlay: each call logs that it did nothing.

void CGlobal::UpdatePlacedSounds()
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint(
            "CGlobal::UpdatePlacedSounds: no field camera yet, no scene for placed sounds\n");
    }
    m_Se.UpdatePositional(false, m_vZero, m_vZero);
}

void CGlobal::RotateParty()
{
    DebugPrint("CGlobal::RotateParty: no field yet, the party order stays\n");
}

void CGlobal::DrawFieldOverlay2D()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawFieldOverlay2D: no field yet, nothing drawn\n");
}
