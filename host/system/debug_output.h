#pragma once

// The debugger-output sink: every call writes one line to stderr. Lines
// from different threads never interleave.
void HostDebugOutput(const char* text);
