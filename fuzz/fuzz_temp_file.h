#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Writes the input to `path` whole; a harness that cannot ends, since a
// reader would otherwise be handed some other bytes than the input.
inline void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::abort();
    }
}
