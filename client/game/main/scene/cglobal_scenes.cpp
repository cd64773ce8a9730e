#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "system/csafefile.h"
#include "system/handheld_calls.h"

// The three scenes' entries. The logo and title screens and the game scene
// are not built yet: each scene registers hooks that draw nothing and keep
// it running, and the logo scene hands over to the title at once, as it
// does when its movie cannot be played.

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

int CGlobal::LogoScene(CGlobal& global, int mode)
{
    if (mode != 0) {
        DebugPrint("CGlobal::LogoScene: released\n");
        return 0;
    }
    DebugPrint("logoinit\n");
    global.m_bSceneEntered = 0;
    RegisterEmptyHooks(global, nullptr);

    const char* path = global.m_Window.MakeDataPath("movie/yr7_logo.dat");
    if (CSafeFile::GetFileSize(path) == 0) {
        DebugPrint("Error:Can't open [%s]\n", path);
    } else {
        DebugPrint("CGlobal::LogoScene: no movie playback yet, %s not played\n", path);
    }
    ClearLoadBusy();
    global.RequestScene(1);
    return 0;
}

int CGlobal::TitleScene(CGlobal& global, int mode)
{
    if (mode != 0) {
        DebugPrint("CGlobal::TitleScene: released\n");
        return 0;
    }
    DebugPrint("CGlobal::TitleScene: no title screen yet, an empty scene runs\n");
    RegisterEmptyHooks(global, &DrawNothing);
    return 0;
}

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
