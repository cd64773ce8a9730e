/*
 * Draws the window where it stands, skipping CPositionWindow's placement near the leader.
 */
#include "game/main/menu/cpositionwindowminimap.h"

void CPositionWindowMinimap::Draw()
{
    CYr6Window::Draw();
}
