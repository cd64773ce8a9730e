#include "game/main/cglobal.h"
#include "game/main/title/ctitlemenu.h"
#include "system/debug_print.h"

// The title's calc hook. The title state machine is not built yet: the
// title stays in its first state and the scene keeps running.
uint8_t CGlobal::TitleCalc(CGlobal& global, int lastStep)
{
    (void)global;
    (void)lastStep;
    static bool s_bReported = false;
    DebugPrintOnce(s_bReported,
                   "CGlobal::TitleCalc: no title state machine yet, the title stays in its intro\n");
    return 1;
}
