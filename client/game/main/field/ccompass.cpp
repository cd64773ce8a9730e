// The minimap's state changes, standing in until the field menus build the
// minimap: each says once that it did nothing.
#include "game/main/field/ccompass.h"

#include "system/debug_print.h"

void CCompass::Close(int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::Close: no minimap yet, nothing to close\n");
}

void CCompass::CloseStatusStrip()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::CloseStatusStrip: no minimap yet, no strip to close\n");
}

void CCompass::EnableStatusStrip()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::EnableStatusStrip: no minimap yet, no strip shown\n");
}

void CCompass::UpdateMode(int)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::UpdateMode: no minimap yet, mode not recomputed\n");
}

void CCompass::Update()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::Update: no minimap yet, nothing updated\n");
}

void CCompass::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::Draw: no minimap yet, nothing drawn\n");
}

void CCompass::ZoomOut()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCompass::ZoomOut: no minimap yet, no compass to fade\n");
}
