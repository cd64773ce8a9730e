/*
 * Formats debug text into a stack buffer and passes it to the host's debug output; the once-only
 * print sends its text unformatted.
 */
#include "game/main/debug/debug_print.h"

#include <cstdarg>
#include <cstdio>

#include "host/system/debug_output.h"

namespace {

constexpr int kDebugPrintBuffer = 256;

void Output(const char* format, va_list args)
{
    char text[kDebugPrintBuffer];
    std::vsnprintf(text, sizeof(text), format, args);
    HostDebugOutput(text);
}

} // namespace

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Output(format, args);
    va_end(args);
}

// The level filters nothing here, so each call is output.
void DebugPrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    Output(format, args);
    va_end(args);
}

void DebugPrintOnce(bool& reported, const char* text)
{
    if (reported) {
        return;
    }
    reported = true;
    HostDebugOutput(text);
}
