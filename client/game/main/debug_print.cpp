/*
 * Formats one message on the stack and passes it to the host's debug output.
 */
#include "game/main/debug_print.h"

#include <cstdarg>
#include <cstdio>

#include "host/debug_output.h"

void DebugPrint(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    HostDebugOutput(text);
}
