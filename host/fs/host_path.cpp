/*
 * Finds files whose names on disk may differ in letter case from the path asked for, and builds
 * the file and folder calls on that lookup. Resolve walks a path one component at a time;
 * HostFindPath accepts its result only when every component matched, while HostCreatePath also
 * takes an unmatched tail. Opening for reading, listing and removing go through the first, opening
 * for writing and making folders through the second. Nothing is remembered between calls, so each
 * one looks at the disk anew.
 */
#include "host/fs/host_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "host/fs/host_durable_writes.h"

namespace {

// Both kinds of slash separate and empty parts are dropped: "/a//b/" gives "a" and "b". The
// leading slash is lost too, so callers start from "/" again for an absolute path.
std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) {
                parts.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& base, const std::string& name)
{
    // An empty base stands for the current folder; adding a slash to it would turn a relative path
    // into an absolute one.
    if (base.empty()) {
        return name;
    }
    if (base == "/") {
        return "/" + name;
    }
    return base + "/" + name;
}

// Finds `name` in folder `base` without regard to case.
bool MatchInFolder(const std::string& base, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool matched = false;
    while (dirent* entry = ::readdir(dir)) {
        // When several entries differ only in case, the first one the system lists wins.
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    ::closedir(dir);
    return matched;
}

// Walks `path` component by component. Answers how many components matched
// and the matched prefix joined with the unmatched rest.
size_t Resolve(const std::string& path, std::string& resolved)
{
    std::vector<std::string> parts = SplitComponents(path);
    std::string current = (!path.empty() && path[0] == '/') ? "/" : "";
    size_t index = 0;
    for (; index < parts.size(); ++index) {
        const std::string& part = parts[index];
        std::string candidate = Join(current, part);
        // The spelling as given is tried first, so an exact name wins over its case variants and
        // the folder is scanned only when needed.
        if (part == "." || part == ".." || Exists(candidate)) {
            current = candidate;
            continue;
        }
        std::string found;
        if (!MatchInFolder(current, part, found)) {
            break;
        }
        current = Join(current, found);
    }
    // With only "/data/Maps" on disk, "/data/maps/new/a.bin" stops at "new": the answer is 2 and
    // the path "/data/Maps/new/a.bin".
    for (size_t rest = index; rest < parts.size(); ++rest) {
        current = Join(current, parts[rest]);
    }
    resolved = current;
    return index;
}

}  // namespace

std::string HostFindPath(const std::string& path)
{
    if (path.empty()) {
        return "";
    }
    if (Exists(path)) {
        return path;
    }
    std::string resolved;
    size_t matched = Resolve(path, resolved);
    // Fewer matches than components means that part of the path does not exist, and the joined
    // path would name nothing.
    if (matched != SplitComponents(path).size()) {
        return "";
    }
    return resolved;
}

std::string HostCreatePath(const std::string& path)
{
    if (Exists(path)) {
        return path;
    }
    std::string resolved;
    Resolve(path, resolved);
    return resolved;
}

FILE* HostOpenFile(const std::string& path, const char* mode)
{
    // Modes starting with 'r', "r+" among them, need an existing file; the others may create one,
    // so an unmatched tail is fine.
    if (mode[0] != 'r') {
        return std::fopen(HostCreatePath(path).c_str(), mode);
    }
    std::string found = HostFindPath(path);
    if (found.empty()) {
        // Set by hand because no fopen ran, so that callers can read errno as after a failed
        // fopen.
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(found.c_str(), mode);
}

bool HostPathExists(const std::string& path)
{
    return !HostFindPath(path).empty();
}

std::vector<std::string> HostListFolder(const std::string& path)
{
    std::vector<std::string> names;
    const std::string found = HostFindPath(path);
    DIR* folder = found.empty() ? nullptr : ::opendir(found.c_str());
    if (folder == nullptr) {
        return names;
    }
    for (dirent* entry = ::readdir(folder); entry != nullptr; entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    return names;
}

bool HostRemoveFile(const std::string& path)
{
    const std::string found = HostFindPath(path);
    // A file that was never there counts as removed.
    return found.empty() || std::remove(found.c_str()) == 0;
}

bool HostMakeDirs(const std::string& path)
{
    // Matching first puts new folders inside an existing one of another case instead of making a
    // twin beside it.
    std::string target = HostCreatePath(path);
    std::string current = (!target.empty() && target[0] == '/') ? "/" : "";
    for (const std::string& part : SplitComponents(target)) {
        current = Join(current, part);
        // The walk starts at the topmost folder, so those already present answer EEXIST and are
        // passed over.
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

bool HostWriteFileAtomic(const std::string& path, const void* data, size_t size,
                         std::string* error)
{
    HostDurableWrites writes;
    if (!writes.WriteAtomic(path, data, size, error)) {
        return false;
    }
    // The rename has been done by now, so a failure here does not mean that the old file still
    // stands.
    if (!writes.Finish()) {
        if (error != nullptr) {
            *error = std::string("syncing its folder failed: ") + std::strerror(errno);
        }
        return false;
    }
    return true;
}

std::string HostUserDir()
{
    std::string dir;
    // A variable that is set but empty counts as unset and the next choice is tried.
    if (const char* custom = std::getenv("VARNEL_USER_DIR"); custom != nullptr && *custom) {
        dir = custom;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg) {
        dir = std::string(xdg) + "/varnel";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home) {
        dir = std::string(home) + "/.local/share/varnel";
    } else {
        dir = "./user";
    }
    // The size check keeps a lone "/" from being cut down to an empty path.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    // A failure is not reported here; HostCheckUserDir gives the reason.
    HostMakeDirs(dir);
    return dir;
}

bool HostCheckUserDir(const std::string& dir, std::string* error)
{
    if (!HostMakeDirs(dir)) {
        *error = std::string("it cannot be made: ") + std::strerror(errno);
        return false;
    }
    std::string probe = HostCreatePath(dir) + "/.write-test-XXXXXX";
    // Creating a real file also catches what permission bits do not show, such as a read-only
    // mount. mkstemp writes the name it chose into probe, which the unlink below relies on.
    int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        *error = std::string("no file can be written in it: ") + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool HostCheckDataRoot(const std::string& dir, std::string* problem)
{
    const std::string found = HostFindPath(dir);
    struct stat info {};
    if (found.empty() || ::stat(found.c_str(), &info) != 0) {
        *problem = "it is missing";
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *problem = "it is not a folder";
        return false;
    }
    DIR* folder = ::opendir(found.c_str());
    if (folder == nullptr) {
        *problem = std::string("it cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Even an empty folder lists "." and "..", so only another name clears the flag, and the loop
    // ends at the first such name.
    bool empty = true;
    for (dirent* entry = ::readdir(folder); entry != nullptr && empty;
         entry = ::readdir(folder)) {
        empty = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
    }
    ::closedir(folder);
    if (empty) {
        *problem = "it is empty";
        return false;
    }
    return true;
}

std::string HostProgramDir()
{
    char buffer[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return ".";
    }
    buffer[length] = '\0';
    std::string path(buffer);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/opt/varnel/run" gives "/opt/varnel"; a program directly in the root has its slash at 0,
    // where cutting would leave an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}
