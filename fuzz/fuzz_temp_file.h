#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

// A fresh file under /tmp named after `stem`, for harnesses whose reader
// takes a path: the harness writes each input there before reading it.
inline std::string FuzzTempPath(const char* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        std::abort();
    }
    ::close(fd);
    return pattern;
}
