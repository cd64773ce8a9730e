/*
 * Appends formatted lines to the file named by SOUNDARC_LOG, opened once in the constructor;
 * without an open file, Line does nothing, so callers need no check.
 */
#include "soundarc/command_log.h"

#include "host/system/debug_output.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

CommandLog::CommandLog()
{
    const char* path = std::getenv("SOUNDARC_LOG");
    if (path == nullptr || *path == '\0') {
        return;
    }
    // Append mode keeps the lines of earlier runs.
    m_file = std::fopen(path, "a");
    if (m_file == nullptr) {
        HostDebugOutput((std::string("soundarc: cannot open the command log ") + path).c_str());
    }
}

CommandLog::~CommandLog()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void CommandLog::Line(const char* format, ...)
{
    if (m_file == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(m_file, format, args);
    va_end(args);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}
