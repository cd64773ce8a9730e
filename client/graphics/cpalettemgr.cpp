#include "graphics/cpalettemgr.h"

#include "system/debug_print.h"

int CPaletteMgr::Release(int32_t index, int32_t pinned)
{
    if (index >= 0) {
        DebugPrint("CPaletteMgr::Release(%d, %d): no palette set yet, nothing released\n", index,
                   pinned);
    }
    return 0;
}
