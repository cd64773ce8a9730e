#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The field's services to the shell. Until the field is built there is no
// overlay: that call logs that it did nothing.

void CGlobal::UpdatePlacedSounds()
{
    // A scene is loaded while its object-work table exists.
    m_Se.UpdatePositional(m_SaveData.m_ObjectWork != nullptr, m_Camera.GetEye(),
                          m_Camera.GetTarget());
}

void CGlobal::DrawFieldOverlay2D()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CGlobal::DrawFieldOverlay2D: no field yet, nothing drawn\n");
}
