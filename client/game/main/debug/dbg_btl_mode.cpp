/*
 * Defines the one battle mode byte; zero leaves every bit clear.
 */
#include "game/main/debug/dbg_btl_mode.h"

uint8_t g_byDbgBtlMode = 0;
