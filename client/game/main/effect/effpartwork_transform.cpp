#include "game/main/effect/effpartwork.h"

#include "system/debug_print.h"

void EffPartWork::CalcMatrix(float dt)
{
    (void)dt;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "EffPartWork::CalcMatrix: not built yet, matrix unchanged\n");
}

void EffPartWork::CalcColor()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "EffPartWork::CalcColor: not built yet, colour unchanged\n");
}
