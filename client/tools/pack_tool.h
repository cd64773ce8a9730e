#pragma once

#include <cstdint>

// The developer tool mode, chosen on the command line: a console program
// that builds the pack lists and the packs from the loose data instead of
// running the game.
constexpr int kToolArgLength = 256;

// 0 runs the game; other values choose what the pack tool builds.
extern int32_t g_nToolMode;
// The tool's three argument texts (empty when not given).
extern char g_aszToolArg[3][kToolArgLength];

// Runs the pack tool with the words above; answers the program's exit code.
// The tool is not built yet: it says so and answers 1.
int PackToolMain();
