#include "game/main/cglobal.h"
#include "system/debug_print.h"

int CGlobal::RunMiniGame(int game, intptr_t param)
{
    (void)param;
    DebugPrint("CGlobal::RunMiniGame: minigame %d is not built yet; it returns at once with 0\n",
               game);
    return 0;
}
