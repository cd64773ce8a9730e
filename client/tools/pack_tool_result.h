#pragma once

// What a run of the pack tool did, for its exit code: the failures it met
// (each said on the console as it happened) and the packs it wrote.
struct stPackToolResult {
    int failures = 0;
    int packsWritten = 0;
};

stPackToolResult& PackToolResult();
void ResetPackToolResult();

// Prints a line to the console and counts it as a failure of the run.
void PackToolFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints to the console (standard output), flushed at once.
void PackToolPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints like PackToolPrint, but a line of a given format only the first
// time since the last ResetPackToolNotices: a hostile file that trips a
// scan limit in every function says so once.
void PackToolNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Starts a new file: every notice may be said again.
void ResetPackToolNotices();
