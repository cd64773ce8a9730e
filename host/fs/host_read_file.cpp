#include "host/fs/host_read_file.h"

#include <sys/stat.h>

#include <cstdio>

#include "host/fs/host_path.h"

HostReadResult HostReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* out,
                                 uint64_t minimum)
{
    out->clear();
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return HostReadResult::kMissing;
    }
    struct stat info {};
    HostReadResult result = HostReadResult::kRead;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        result = HostReadResult::kFailed;
    } else if (static_cast<uint64_t>(info.st_size) > limit) {
        result = HostReadResult::kTooLarge;
    } else if (static_cast<uint64_t>(info.st_size) < minimum) {
        result = HostReadResult::kTooSmall;
    } else {
        out->resize(static_cast<size_t>(info.st_size));
        if (!out->empty() && std::fread(out->data(), 1, out->size(), file) != out->size()) {
            result = HostReadResult::kFailed;
            out->clear();
        }
    }
    std::fclose(file);
    return result;
}
