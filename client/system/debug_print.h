#pragma once

#include <cstdint>

// The game's debug print: printf-style, at most 255 characters, to the
// debugger output. CPU::Print is the same with room for 511.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same; the level is ignored.
void DebugPrintLv(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints `text` when `reported` is still clear and sets it: a path that runs
// every frame says once what it left out.
void DebugPrintOnce(bool& reported, const char* text);

// Holding Right Shift silences DebugPrint and DebugPrintLv: while `held`
// answers true a print goes to `divert`, with level 2, in place of the
// debugger output. The game sets the hooks at start-up; until then (and
// with null hooks) nothing is muted.
using DebugPrintMuteTest = bool (*)();
using DebugPrintDivert = void (*)(const char* text, int32_t level);
void SetDebugPrintMute(DebugPrintMuteTest held, DebugPrintDivert divert);
