#include "game/main/menu/cfade.h"

#include "system/debug_print.h"

void CFade::Clear()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFade::Clear: no screen fade yet\n");
}

void CFade::Draw()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFade::Draw: no screen fade yet, nothing drawn\n");
}

void CFade::Update(float ms)
{
    (void)ms;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFade::Update: no screen fade yet\n");
}
