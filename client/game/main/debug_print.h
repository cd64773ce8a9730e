#pragma once

// The game's printf-style debug print: the text, cut to 255 bytes, goes to
// the debugger output as one line.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
