#pragma once

#include <cstdint>

// 1 while no loading frame can be drawn; the pack cache moves loaded packs
// in memory only while it is 1 and compaction is allowed.
extern uint8_t g_bLoadingOff;
extern uint8_t g_bCompactAllowed;
