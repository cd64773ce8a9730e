/*
 * Defines fsync in the test program itself, so calls resolve here first; each one's path is noted
 * under a lock and the call forwarded.
 */
#include "support/fsync_recorder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Synced()
{
    static std::vector<std::string> synced;
    return synced;
}

} // namespace

std::vector<std::string> TakeSyncedPaths()
{
    std::lock_guard<std::mutex> hold(Lock());
    std::vector<std::string> out;
    out.swap(Synced());
    return out;
}

extern "C" int fsync(int fd)
{
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink adds no NUL, so the length bounds the text.
    const ssize_t length = ::readlink(link, target, sizeof(target));
    if (length > 0) {
        std::lock_guard<std::mutex> hold(Lock());
        Synced().emplace_back(target, static_cast<size_t>(length));
    }
    using Fsync = int (*)(int);
    // RTLD_NEXT finds the following definition; calling fsync by name would recurse.
    static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return next != nullptr ? next(fd) : -1;
}
