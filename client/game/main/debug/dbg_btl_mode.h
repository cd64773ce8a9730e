#pragma once

#include <cstdint>

// The debug battle mode byte (labels "[Normal]", "[Muteking]", "[Sokushi]",
// "[NoAction]", "[Watching]" for bits 0-3). The battle reads only the
// no-action bit; no screen of the game sets the byte, so it is 0 outside
// tests.
constexpr uint8_t kDbgBtlModeNoAction = 0x04; // AI actors of a set-up battle stay idle

extern uint8_t g_byDbgBtlMode;
