#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "system/csafefile.h"
#include "system/handheld_calls.h"

// The entries of the scenes not built yet: each registers hooks that draw
// nothing and keep it running.

namespace {

void DrawNothing(CGlobal& global)
{
    (void)global;
}

uint8_t KeepRunning(CGlobal& global, int lastStep)
{
    (void)global;
    (void)lastStep;
    return 1;
}

void PostNothing(CGlobal& global)
{
    (void)global;
}

void RegisterEmptyHooks(CGlobal& global, CGlobal::DrawHook draw1)
{
    global.SetFrameHooks(draw1, &DrawNothing, &KeepRunning, &PostNothing);
}

} // namespace

int CGlobal::GameScene(CGlobal& global, int mode)
{
    if (mode != 0) {
        DebugPrint("CGlobal::GameScene: released\n");
        return 0;
    }
    DebugPrint("CGlobal::GameScene: no game scene yet, an empty scene runs\n");
    RegisterEmptyHooks(global, &DrawNothing);
    return 0;
}
