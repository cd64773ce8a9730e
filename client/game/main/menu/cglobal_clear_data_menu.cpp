// The end-of-game (clear data) menu. It belongs to the camp menu, which is
// not built yet: until then the menu says once that it did not run.
#include "game/main/cglobal.h"
#include "system/debug_print.h"

int CGlobal::ClearDataMenu(int32_t mode, int32_t arg)
{
    static bool s_reported = false;
    if (!s_reported) {
        s_reported = true;
        DebugPrint("CGlobal::ClearDataMenu(%d, %d): no camp menu yet, the end-of-game menu did "
                   "not run\n",
                   mode, arg);
    }
    return 0;
}
