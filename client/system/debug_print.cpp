#include "system/debug_print.h"

#include <cstdarg>
#include <cstdio>

#include "host/system/debug_output.h"
#include "system/cpu.h"

namespace {

constexpr int kDebugPrintBuffer = 256;
constexpr int kCpuPrintBuffer = 512;
constexpr int kLargestBuffer = kCpuPrintBuffer;

// Formats into a buffer of `capacity` bytes (the rest is cut) and writes it
// as one line of debugger output; every print here goes through it.
void DebugPrintV(int capacity, const char* format, va_list args)
{
    char text[kLargestBuffer];
    const int size = capacity < kLargestBuffer ? capacity : kLargestBuffer;
    std::vsnprintf(text, static_cast<size_t>(size), format, args);
    HostDebugOutput(text);
}

} // namespace

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DebugPrintV(kDebugPrintBuffer, format, args);
    va_end(args);
}

void DebugPrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    DebugPrintV(kDebugPrintBuffer, format, args);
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

void CPU::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    DebugPrintV(kCpuPrintBuffer, format, args);
    va_end(args);
}

void CPU::PrintLv(int32_t level, const char* format, ...)
{
    (void)level;
    va_list args;
    va_start(args, format);
    DebugPrintV(kCpuPrintBuffer, format, args);
    va_end(args);
}
