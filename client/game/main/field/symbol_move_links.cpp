// The symbols' link to the camera: the shake of an encounter mark.
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "system/debug_print.h"

void SymbolEncountShake(CGlobal&)
{
    static bool reported = false;
    DebugPrintOnce(reported, "symbols: the encounter's camera shake waits for the camera\n");
}
