/*
 * Writes each line to stderr under one lock; the printf form first formats into a fixed buffer,
 * which cuts longer text, and then takes the same path.
 */
#include "host/system/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
std::mutex g_outputLock;
}

void HostDebugOutput(const char* text)
{
    if (text == nullptr) {
        return;
    }
    size_t length = std::strlen(text);
    // Trailing line ends are dropped because one is added below.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        --length;
    }
    std::lock_guard<std::mutex> hold(g_outputLock);
    std::fwrite(text, 1, length, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void HostDebugPrintf(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    HostDebugOutput(line);
}
