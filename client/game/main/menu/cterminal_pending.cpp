// The report to headquarters comes with its own screen; until then the
// terminal's report entry logs that it reports nothing.
#include "game/main/menu/cterminal.h"
#include "system/debug_print.h"

void CTerminal::Report()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported,
                   "CTerminal::Report: the report to headquarters is not built yet, nothing "
                   "reported\n");
}
