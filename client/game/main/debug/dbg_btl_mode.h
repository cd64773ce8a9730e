#pragma once

#include <cstdint>

// The debug battle mode byte the debug screens set (labels "[Normal]",
// "[Muteking]", "[Sokushi]", "[NoAction]", "[Watching]" for bits 0-3). The
// screens that change it are not built yet, so it stays 0 outside tests.
constexpr uint8_t kDbgBtlModeNoAction = 0x04; // AI actors of a set-up battle stay idle

extern uint8_t g_byDbgBtlMode;
