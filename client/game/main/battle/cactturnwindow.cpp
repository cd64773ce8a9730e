#include "game/main/battle/cactturnwindow.h"

#include "system/debug_print.h"

void CActTurnWindow::HideChrIcons(uint16_t actor)
{
    DebugPrint("CActTurnWindow::HideChrIcons(%u): no AT bar yet, no icons removed\n", actor);
}
