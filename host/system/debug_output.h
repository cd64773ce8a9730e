#pragma once

// The debugger-output sink: every call writes one line to stderr. Lines
// from different threads never interleave.
void HostDebugOutput(const char* text);

// The same for a printf-style line of at most 511 characters.
void HostDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
