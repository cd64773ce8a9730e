#include "game/main/cglobal.h"
#include "game/main/debug/debug_print.h"

// The three scenes' entries. Until the scenes are built an entry registers
// no hooks, so the frame draws only the shell's own layers; each call says
// so.

int CGlobal::LogoScene(int mode)
{
    DebugPrint("CGlobal::LogoScene(%d): no logo scene yet\n", mode);
    return 0;
}

int CGlobal::TitleScene(int mode)
{
    DebugPrint("CGlobal::TitleScene(%d): no title scene yet\n", mode);
    return 0;
}

int CGlobal::GameScene(int mode)
{
    DebugPrint("CGlobal::GameScene(%d): no game scene yet\n", mode);
    return 0;
}
