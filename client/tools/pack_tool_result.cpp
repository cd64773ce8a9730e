#include "tools/pack_tool_result.h"

#include <cstdarg>
#include <cstdio>

namespace {

stPackToolResult s_result;

} // namespace

stPackToolResult& PackToolResult()
{
    return s_result;
}

void ResetPackToolResult()
{
    s_result = {};
}

void PackToolFailure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    ++s_result.failures;
}

void PackToolPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
