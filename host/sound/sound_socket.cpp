/*
 * Sets up the socket on which the sound process is reached: one function builds the path, one
 * claims it for listening and one accepts a peer. Listening starts with a trial connection, which
 * tells a stale socket file from one a process still serves. An accepted connection reaches the
 * caller only after its peer's user has been checked.
 */
#include "host/sound/sound_socket.h"

#include "host/system/debug_output.h"
#include "host/system/unix_address.h"
#include "host/fs/host_path.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void Log(const char* what, const std::string& path, int error)
{
    char line[512];
    std::snprintf(line, sizeof(line), "sound socket: %s \"%s\": %s", what, path.c_str(),
                  std::strerror(error));
    HostDebugOutput(line);
}

} // namespace

std::string HostSoundSocketPath()
{
    std::string path = HostUserDir() + "/SOUNDARC.SoundArc.sock";
    sockaddr_un address;
    if (!HostUnixAddress(path, &address)) {
        Log("path too long for a socket", path, ENAMETOOLONG);
        return {};
    }
    return path;
}

int HostSoundListen(const std::string& path)
{
    sockaddr_un address;
    if (!HostUnixAddress(path, &address)) {
        Log("cannot listen at", path, ENAMETOOLONG);
        return -1;
    }
    int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) {
        Log("cannot create a socket for", path, errno);
        return -1;
    }
    // EAGAIN also means a live listener: a non-blocking connect gives it when the queue of waiting
    // connections is full. A file left behind without a listener refuses the connection instead.
    bool live = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ||
                errno == EAGAIN;
    ::close(probe);
    if (live) {
        Log("another sound process listens at", path, EADDRINUSE);
        return -1;
    }
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        Log("cannot create a socket for", path, errno);
        return -1;
    }
    // bind creates the socket file itself, so it would fail with EADDRINUSE if the old file were
    // still there.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0) {
        Log("cannot listen at", path, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

int HostSoundAccept(int listener)
{
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    bool sameUser = false;
    HostSoundPeerProcess(fd, &sameUser);
    if (!sameUser) {
        HostDebugOutput("sound socket: refused a peer of another user");
        ::close(fd);
        return -1;
    }
    return fd;
}

int HostSoundPeerProcess(int fd, bool* sameUser)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // The kernel recorded these credentials when the connection was made; a failed lookup counts
    // as another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        *sameUser = false;
        return 0;
    }
    *sameUser = credentials.uid == ::getuid();
    return credentials.pid;
}
