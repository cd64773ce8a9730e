/*
 * Decides which start of the game runs by taking an exclusive flock on a file in the user folder,
 * and connects later starts with the holder through a UNIX socket. HostClaimInstance either keeps
 * the lock and goes on to Listen, or finds it taken and sends one request packet through
 * AskFirstToRaise. Such requests queue at the listening socket until the holder calls
 * HostTakeRaiseRequest, which checks and answers them. The descriptors and the socket path are
 * unsynchronized globals that last until HostReleaseInstance, so these calls belong on one thread.
 */
#include "host/process/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/system/debug_output.h"
#include "host/system/unix_address.h"
#include "host/fs/host_path.h"
#include "host/system/host_time.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both words are sent with their terminating zero, which sizeof counts: "RAISE" is a packet of 6
// bytes.
constexpr char kRaiseRequest[] = "RAISE";
constexpr char kRaiseAnswer[] = "OK";
// How long a later start tries to reach the running game (which may still
// be starting up and not yet listening), and how long it waits for the
// answer once connected.
constexpr int kConnectTryMs = 3000;
constexpr int kConnectRetryMs = 20;
constexpr int kAnswerWaitMs = 3000;
// How long the running game waits for the request of a start that has just
// connected.
constexpr int kRequestWaitMs = 200;

// -1 means not held. The lock can be held while g_listenFd is -1, namely when Listen failed.
int g_lockFd = -1;
int g_listenFd = -1;
std::string g_socketPath;

// The kernel supplies the peer's user id, so it does not depend on anything the peer sends. A
// failed query counts as another user.
bool SameUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

bool WaitReadable(int fd, int ms)
{
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        int ready = ::poll(&entry, 1, ms);
        if (ready > 0) {
            return (entry.revents & POLLIN) != 0;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Returns a connected descriptor that the caller must close, or -1. Any connect error is retried
// on a new socket, because the holder takes the lock before it listens. The deadline is checked
// after an attempt, so at least one is made.
int ConnectTo(const sockaddr_un& address)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectTryMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return fd;
        }
        ::close(fd);
        if (Clock::now() >= deadline) {
            return -1;
        }
        HostSleepMs(kConnectRetryMs);
    }
}

void AskFirstToRaise(const std::string& path)
{
    sockaddr_un address;
    if (!HostUnixAddress(path, &address)) {
        HostDebugPrintf("instance: the running game cannot be reached (socket path too long): %s",
            path.c_str());
        return;
    }
    int fd = ConnectTo(address);
    if (fd < 0) {
        HostDebugPrintf("instance: another game holds the lock but does not answer at %s", path.c_str());
        return;
    }
    if (!SameUser(fd)) {
        HostDebugPrintf("instance: the process at %s belongs to another user", path.c_str());
        ::close(fd);
        return;
    }
    char answer[8] = {};
    // The chain stops at the first step that fails. MSG_NOSIGNAL turns a closed peer into an error
    // instead of a SIGPIPE, and the byte recv may not fill keeps the answer terminated for strcmp.
    bool answered = ::send(fd, kRaiseRequest, sizeof(kRaiseRequest), MSG_NOSIGNAL) > 0 &&
                    WaitReadable(fd, kAnswerWaitMs) &&
                    ::recv(fd, answer, sizeof(answer) - 1, 0) > 0 &&
                    std::strcmp(answer, kRaiseAnswer) == 0;
    ::close(fd);
    HostDebugPrintf(answered ? "instance: the game is already running; its window was asked to come forward"
                 : "instance: the game is already running but did not answer");
}

// A failure here is only logged: the process keeps its lock and stays First, but later starts
// cannot reach it.
void Listen(const std::string& path)
{
    sockaddr_un address;
    if (!HostUnixAddress(path, &address)) {
        HostDebugPrintf("instance: socket path too long, later starts cannot reach this game: %s",
            path.c_str());
        return;
    }
    // Holding the lock proves that no other game listens here: a file left
    // behind by a crash is replaced.
    ::unlink(path.c_str());
    // Non-blocking, so that accept4 fails at once on an empty queue; that is what ends the loop in
    // HostTakeRaiseRequest.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 4) != 0) {
        HostDebugPrintf("instance: cannot listen at %s: %s", path.c_str(), std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    g_listenFd = fd;
    g_socketPath = path;
}

} // namespace

HostInstance HostClaimInstance(const char* className, const char* title)
{
    std::string base = HostUserDir() + "/" + className + "." + title;
    std::string lockPath = base + ".lock";
    // O_CLOEXEC keeps launched programs from inheriting the descriptor, which would hold the lock
    // beyond the life of the game.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        HostDebugPrintf("instance: cannot open %s: %s", lockPath.c_str(), std::strerror(errno));
        return HostInstance::Alone;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            AskFirstToRaise(base + ".sock");
            return HostInstance::Second;
        }
        HostDebugPrintf("instance: cannot lock %s: %s", lockPath.c_str(), std::strerror(error));
        return HostInstance::Alone;
    }
    g_lockFd = fd;
    Listen(base + ".sock");
    return HostInstance::First;
}

void HostReleaseInstance()
{
    // The socket file goes while the lock is still held. In the other order a new start could bind
    // the same path in between, and its socket file would be deleted here.
    if (g_listenFd >= 0) {
        ::close(g_listenFd);
        ::unlink(g_socketPath.c_str());
        g_listenFd = -1;
        g_socketPath.clear();
    }
    if (g_lockFd >= 0) {
        ::flock(g_lockFd, LOCK_UN);
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}

bool HostTakeRaiseRequest()
{
    if (g_listenFd < 0) {
        return false;
    }
    // Connections that fail a check are closed and the next one is tried. A valid request ends the
    // loop, leaving further ones queued for the next call.
    for (;;) {
        int fd = ::accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char request[16] = {};
        bool asked = SameUser(fd) && WaitReadable(fd, kRequestWaitMs) &&
                     ::recv(fd, request, sizeof(request) - 1, MSG_DONTWAIT) > 0 &&
                     std::strcmp(request, kRaiseRequest) == 0;
        if (asked) {
            ::send(fd, kRaiseAnswer, sizeof(kRaiseAnswer), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(fd);
        if (asked) {
            return true;
        }
    }
}
