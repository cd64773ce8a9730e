/*
 * Loads a plain file into memory once its size is known to lie within the caller's bounds. The
 * type check, the size lookup and the read share one descriptor, so they concern the same file
 * even if the path is replaced meanwhile.
 */
#include "host/fs/host_read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "host/fs/host_path.h"

HostReadResult HostReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* out,
                                 uint64_t minimum)
{
    out->clear();
    const std::string found = HostFindPath(path);
    if (found.empty()) {
        return HostReadResult::kMissing;
    }
    // Opened without waiting: a named pipe or a device would otherwise hold
    // the open until someone writes to it. Only a plain file is read.
    const int descriptor = ::open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return HostReadResult::kMissing;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return HostReadResult::kFailed;
    }
    // From here on fclose closes the descriptor too; before this, each early return has to close
    // it itself.
    FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        ::close(descriptor);
        return HostReadResult::kFailed;
    }
    HostReadResult result = HostReadResult::kRead;
    // Both bounds are inclusive: with a limit of 1024, a file of 1024 bytes is read and one of
    // 1025 refused.
    if (static_cast<uint64_t>(info.st_size) > limit) {
        result = HostReadResult::kTooLarge;
    } else if (static_cast<uint64_t>(info.st_size) < minimum) {
        result = HostReadResult::kTooSmall;
    } else {
        out->resize(static_cast<size_t>(info.st_size));
        // An empty file skips the read and still answers kRead. One that shrank after the size
        // lookup gives a short count and fails.
        if (!out->empty() && std::fread(out->data(), 1, out->size(), file) != out->size()) {
            result = HostReadResult::kFailed;
            out->clear();
        }
    }
    std::fclose(file);
    return result;
}
