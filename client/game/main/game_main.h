#pragma once

#include <cstdint>

// The program. Only one game runs per user: a second start asks the first to
// bring its window forward and ends at once. Otherwise it starts the core
// and the file system, builds the global object with its window and device,
// reads the command line and runs the game until its window is closed;
// everything is released once on every way out. Answers the exit code: 0,
// or non-zero when start-up failed, the command line was wrong or the pack
// tool failed.
int GameMain(int argc, char** argv);

// What the command line asks for.
enum class CommandLine {
    Play,  // run the game (or the pack tool the arguments name)
    End,   // an argument the game does not know: end without a window loop
    Error, // a switch without its value (logged): end with an error
};

// Reads the arguments after the program's name, testing in this order
// whether they hold "/USEPACK" (the next argument after it, argument 2, is the
// pack-mode word in hexadecimal), "/MAKEPACKTEXT" (arguments 2-4 are the
// tool's texts) or "/MAKEPACK" (argument 2 the tool mode in decimal,
// arguments 3-5 the texts). No arguments: Play. Fills *packMode and the
// pack tool's words.
CommandLine ReadCommandLine(int argc, const char* const* argv, uint32_t* packMode);
