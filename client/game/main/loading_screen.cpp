/*
 * Defines the two loading flags, both zero at program start.
 */
#include "game/main/loading_screen.h"

uint8_t g_bLoadingOff;
uint8_t g_bCompactAllowed;
