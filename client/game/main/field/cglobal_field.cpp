#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The field's services to the shell. Until the field is built there are no
// character textures and no party: those calls log that they did nothing.

void CGlobal::UpdatePlacedSounds()
{
    // A scene is loaded while its object-work table exists.
    m_Se.UpdatePositional(m_SaveData.m_ObjectWork != nullptr, m_Camera.GetEye(),
                          m_Camera.GetTarget());
}

void CGlobal::InitChrTexTables()
{
    DebugPrint("CGlobal::InitChrTexTables: no field yet\n");
}

void CGlobal::ReleaseChrTex(int32_t what)
{
    DebugPrint("CGlobal::ReleaseChrTex(%d): no field yet, nothing released\n", what);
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
