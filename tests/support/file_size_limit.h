#pragma once

#include <sys/resource.h>

#include <csignal>

// While alive, no regular file may grow past `bytes`: a write beyond that
// fails part-way as on a full disk (EFBIG; the signal it would raise is
// ignored). The limit and the signal's handling are put back at the end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    struct sigaction m_previousAction{};
};
