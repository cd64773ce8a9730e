#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Standard output and error go to /dev/null while `action` runs: the tools
// under measure say a line for every file.
template <class Action> void Quietly(Action action)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int out = ::dup(STDOUT_FILENO);
    int err = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    action();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(null);
    ::close(out);
    ::close(err);
}
