/*
 * Checks a log by plain substring search, so a match may start anywhere within a line.
 */
#include "support/log_lines.h"

bool InOrder(const std::string& log, const std::vector<std::string>& lines, std::string* missing)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        if (found == std::string::npos) {
            *missing = line;
            return false;
        }
        // Resuming past the match means a line listed twice must occur twice.
        at = found + line.size();
    }
    return true;
}

size_t CountOf(const std::string& log, const std::string& text)
{
    size_t count = 0;
    // Moving on by one character counts overlaps: "aa" occurs twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}
