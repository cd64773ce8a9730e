/*
 * Replaces, renames and creates files and folders so that the result can be made to survive a
 * crash. A file's contents are synced before its rename, while folders whose entries changed are
 * collected in m_folders and synced together by Finish. The new names are therefore only known to
 * be on disk once Finish has returned true.
 */
#include "host/fs/host_durable_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/fs/host_path.h"

namespace {

// A lone "/" is kept. Without the trimming, FolderOf would answer "a/b" for "a/b/", the folder
// itself instead of its parent.
std::string WithoutEndSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// "a/b" gives "a", "/a" gives "/" and a bare "a" gives ".".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Writes the bytes to `target`.tmp, syncs them when `sync` is set and
// renames the file over `target`; the temporary file never stays behind.
// The first step that fails gives the reason; errno is read at once.
bool WriteAndRename(const std::string& target, const void* data, size_t size, bool sync,
                    std::string* error)
{
    auto fail = [&](const char* step) {
        if (error != nullptr && error->empty()) {
            *error = std::string(step) + ": " + std::strerror(errno);
        }
        return false;
    };
    if (error != nullptr) {
        error->clear();
    }
    // The temporary file sits beside the target because rename cannot cross file systems.
    const std::string temp = target + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        return fail("cannot create the file");
    }
    // Nothing is written for size 0, so data may then be null.
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size || fail("writing failed");
    // From here each step stands left of `&& ok`, so it runs even after a failure and the file
    // always gets closed. Flushing precedes fsync, which does not see bytes still in the stdio
    // buffer.
    ok = (std::fflush(file) == 0 || fail("writing failed")) && ok;
    ok = (!sync || ::fsync(::fileno(file)) == 0 || fail("syncing failed")) && ok;
    ok = (std::fclose(file) == 0 || fail("closing failed")) && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = fail("cannot put the file in place");
    }
    if (!ok) {
        std::remove(temp.c_str());
    }
    return ok;
}

} // namespace

bool HostDurableWrites::MakeDirs(const std::string& path)
{
    // The folders missing now are those HostMakeDirs makes; the name of
    // each lives in the folder above it.
    std::vector<std::string> holders;
    // This has to run before the folders are made. For "/a/b/c" with only "/a" present, it
    // collects "/a/b" and then "/a".
    for (std::string folder = WithoutEndSlashes(HostCreatePath(path));
         !folder.empty() && !Exists(folder); folder = FolderOf(folder)) {
        holders.push_back(FolderOf(folder));
    }
    if (!HostMakeDirs(path)) {
        return false;
    }
    // Reversed, so that outer folders are synced before those inside them.
    for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
        Keep(*holder);
    }
    return true;
}

bool HostDurableWrites::WriteAtomic(const std::string& path, const void* data, size_t size,
                                    std::string* error)
{
    const std::string target = HostCreatePath(path);
    if (!WriteAndRename(target, data, size, true, error)) {
        return false;
    }
    Keep(FolderOf(target));
    return true;
}

bool HostDurableWrites::Rename(const std::string& from, const std::string& to)
{
    const std::string source = HostFindPath(from);
    const std::string target = HostCreatePath(to);
    if (source.empty() || std::rename(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    Keep(FolderOf(target));
    return true;
}

bool HostDurableWrites::Finish()
{
    bool synced = true;
    for (const std::string& folder : m_folders) {
        // SyncFolder comes first in the expression so that one failure does not skip the remaining
        // folders.
        synced = SyncFolder(folder) && synced;
    }
    // The list is emptied even after a failure; a second Finish does not retry.
    m_folders.clear();
    return synced;
}

void HostDurableWrites::Keep(const std::string& folder)
{
    // A folder that changes many times is still synced once per Finish.
    if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) {
        m_folders.push_back(folder);
    }
}

bool HostWriteFileAside(const std::string& path, const void* data, size_t size)
{
    return WriteAndRename(HostCreatePath(path), data, size, false, nullptr);
}
