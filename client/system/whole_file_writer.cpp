/*
 * Puts a whole file in place after three checks in turn: the path must be named, allowed by the
 * write guard, and not occupied by anything but a regular file. Only then does HostWriteFileAtomic
 * get the bytes.
 */
#include "system/whole_file_writer.h"

#include <filesystem>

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
    const std::string target = ResolveDataRootPath(LowerCasePath(path));
    const std::string refusal = WholeFileTargetRefusal(target);
    if (!refusal.empty()) {
        if (why != nullptr) {
            *why = refusal;
        }
        return false;
    }
    return HostWriteFileAtomic(target, data, size, why);
}

std::string WholeFileTargetRefusal(const std::string& path)
{
    // The place the rename lands on; a dangling link counts as well.
    std::error_code error;
    // symlink_status does not follow links, so a link is judged as itself even when it points to a
    // regular file.
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(HostCreatePath(path), error);
    // An error counts as no refusal, since a free place can come back as one; the write itself
    // then succeeds or fails.
    if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        return "";
    }
    const char* what = std::filesystem::is_symlink(status) ? "it is a symbolic link, not a regular file"
                       : std::filesystem::is_directory(status) ? "it is a folder, not a regular file"
                                                               : "it is not a regular file";
    return std::string(what) + "; it is left as it is";
}
