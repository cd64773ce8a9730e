#pragma once

#include <cstdio>

// The sound process's record of what it was asked and what it did: one line
// per message and per playback event, written to the file named by the
// environment variable SOUNDARC_LOG (nothing when it is unset). Each line is
// flushed before the message is answered, so a client that has its reply
// can read the line.
class CommandLog {
public:
    CommandLog();
    ~CommandLog();
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...);

private:
    FILE* m_file = nullptr;
};
