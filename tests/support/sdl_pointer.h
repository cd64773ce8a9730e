#pragma once

class CWindow;

// Puts the pointer of the window system at pixel (x, y) of the game's SDL
// window, as the game reads it (the global pointer less the window's
// position): the window is moved to the screen's origin and the pointer
// warped there. False when the window is not an SDL window.
bool PointSdlWindowAt(const CWindow& window, int x, int y);
