#pragma once

// The game's debug print: printf-style, at most 255 characters, one line of
// debugger output per call.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
