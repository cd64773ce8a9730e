/*
 * Answers whether a path can be opened or found; null and empty paths count as missing.
 */
#include <cstring>
#include <string>

#include "game/main/debug/cdebug.h"
#include "host/fs/host_path.h"
#include "system/csafefile.h"

namespace {

// The text after the last slash or backslash.
const char* LastComponent(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            // A path without a separator is returned whole, and one that ends in a separator gives
            // an empty name.
            name = p + 1;
        }
    }
    return name;
}

} // namespace

bool CDebug::FileExists(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    CSafeFile file;
    return file.Open(path, "rb") != 0;
}

bool CDebug::FileExistsExact(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    const std::string found = HostFindPath(path);
    if (found.empty()) {
        return false;
    }
    // Only the last components are compared, so a difference in the folders does not matter.
    return std::strcmp(LastComponent(found.c_str()), LastComponent(path)) == 0;
}
