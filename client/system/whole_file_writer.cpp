#include "system/whole_file_writer.h"

#include "host/fs/host_path.h"
#include "system/file_names.h"
#include "system/file_path_guard.h"

bool WriteWholeFile(const char* path, const void* data, size_t size, std::string* why)
{
    if (path == nullptr || path[0] == '\0') {
        if (why != nullptr) {
            *why = "no file name";
        }
        return false;
    }
    if (!IsHostWritePathAllowed(path, why)) {
        return false;
    }
    return HostWriteFileAtomic(ResolveDataRootPath(LowerCasePath(path)), data, size, why);
}
