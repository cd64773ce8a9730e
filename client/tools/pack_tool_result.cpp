/*
 * Keeps the run's counters and the set of notices already said. PackToolResult hands out a
 * reference, so callers read and change the one shared record, and a reset of the result forgets
 * the notices too.
 */
#include "tools/pack_tool_result.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

namespace {

stPackToolResult s_result;
std::set<std::string> s_said;

} // namespace

stPackToolResult& PackToolResult()
{
    return s_result;
}

void ResetPackToolResult()
{
    s_result = {};
    ResetPackToolNotices();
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

void PackToolNotice(const char* format, ...)
{
    // The key is the format, not the finished text, so other arguments do not bring the line back.
    if (!s_said.insert(format).second) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void ResetPackToolNotices()
{
    s_said.clear();
}
