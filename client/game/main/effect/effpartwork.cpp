#include "game/main/effect/effpartwork.h"

#include "system/debug_print.h"

void EffPartWork::Update(float dt)
{
    (void)dt;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "EffPartWork::Update: no effect part update yet\n");
}

void EffPartWork::End()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "EffPartWork::End: no effect part update yet\n");
}
