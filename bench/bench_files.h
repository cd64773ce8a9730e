#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Writes `bytes` to `root`/`relative`, making the folders on the way; the
// benchmark ends when the file cannot be written whole.
inline void WriteBenchFile(const std::string& root, const std::string& relative,
                           const std::string& bytes)
{
    const std::string path = root + "/" + relative;
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::abort();
    }
}
