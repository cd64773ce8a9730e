/*
 * Formats debug text into a fixed stack buffer and passes it to the debugger output; both print
 * calls share one helper.
 */
#include <cstdarg>
#include <cstdio>

#include "host/system/debug_output.h"
#include "system/cpu.h"

namespace {

constexpr int kPrintBuffer = 512;

void Output(const char* format, va_list args)
{
    char text[kPrintBuffer];
    // Longer text is cut, and the ending zero is still written.
    std::vsnprintf(text, sizeof(text), format, args);
    HostDebugOutput(text);
}

} // namespace

void CPU::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Output(format, args);
    va_end(args);
}

void CPU::PrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    Output(format, args);
    va_end(args);
}
