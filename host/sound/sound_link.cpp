/*
 * Carries the game's requests to the sound process over a UNIX packet socket, one reply for each
 * request. Find keeps or makes the connection, Start spawns the program, and Send exchanges one
 * packet pair under a time limit. Because no reply is outstanding between calls, Find can take a
 * readable socket as a sign that the connection is finished. The connected process and the spawned
 * one are tracked separately, since the process found at the socket need not be a child of this
 * one. After a failed exchange the link is disconnected until the next Find.
 */
#include "host/sound/sound_link.h"

#include "host/system/debug_output.h"
#include "host/sound/sound_socket.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting forever. Fractions are cut off:
// 0.9 ms left gives 0.
int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until the deadline; answers the events seen, 0
// on a timeout.
short WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is worked out anew each round, so interrupting signals do not extend the
        // deadline.
        int ready = ::poll(&entry, 1, MsLeft(deadline));
        if (ready > 0) {
            // May hold POLLHUP or POLLERR although they were not asked for, so a nonzero result
            // does not prove that there is data; callers find out with recv.
            return entry.revents;
        }
        if (ready == 0 || errno != EINTR) {
            return 0;
        }
    }
}

} // namespace

// Does not end a child that is still running; it outlives the link.
HostSoundLink::~HostSoundLink()
{
    Disconnect();
    ReapChild();
}

bool HostSoundLink::Find()
{
    ReapChild();
    if (m_fd >= 0) {
        pollfd entry{m_fd, POLLIN, 0};
        if (::poll(&entry, 1, 0) == 0) {
            return true;
        }
        // Readable with no request outstanding means the process closed its
        // end (or broke the protocol): drop it and look again.
        Disconnect();
    }
    std::string path = HostSoundSocketPath();
    if (path.empty()) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return false;
    }
    bool sameUser = false;
    // Checked before the connection is stored, since m_peerPid is the process EndPeer kills.
    int pid = HostSoundPeerProcess(fd, &sameUser);
    if (!sameUser) {
        HostDebugPrintf("sound link: the process at \"%s\" (%d) belongs to another user", path.c_str(), pid);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_peerPid = pid;
    return true;
}

// Success means only that the process was spawned. Its socket may not exist yet, so Find can still
// fail for a while afterwards.
bool HostSoundLink::Start(const std::string& program, std::string* error)
{
    std::string path = HostSoundSocketPath();
    if (path.empty()) {
        *error = "no socket path";
        return false;
    }
    // Collects an earlier child that has ended before its id is overwritten below.
    ReapChild();
    std::string socketSwitch = "--socket";
    char* argv[] = {const_cast<char*>(program.c_str()), socketSwitch.data(), path.data(), nullptr};
    pid_t pid = 0;
    int spawnError = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (spawnError != 0) {
        *error = std::string("cannot start \"") + program + "\": " + std::strerror(spawnError);
        return false;
    }
    m_childPid = pid;
    return true;
}

bool HostSoundLink::Send(const stSoundRequest& request, stSoundReply* reply)
{
    if (m_fd < 0) {
        return false;
    }
    uint8_t packet[kSoundMaxRequestSize];
    size_t size = SoundEncodeRequest(request, packet, sizeof(packet));
    if (size == 0) {
        HostDebugOutput("sound link: malformed request not sent");
        return false;
    }
    // One deadline covers sending and answering: with 1000 ms, a 300 ms wait for buffer space
    // leaves 700 ms for the reply.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    ssize_t sent = ::send(m_fd, packet, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EAGAIN && (WaitFor(m_fd, POLLOUT, deadline) & POLLOUT) != 0) {
        sent = ::send(m_fd, packet, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // EAGAIN at this point means the peer left its queue full for the whole time limit, so it is
    // ended. Other errors mean the connection is already broken, and dropping it is enough.
    if (sent != static_cast<ssize_t>(size)) {
        if (sent < 0 && errno == EAGAIN) {
            HostDebugPrintf("sound link: process %d took no request in %d ms; ending it", m_peerPid,
                m_timeoutMs);
            EndPeer();
        } else {
            HostDebugPrintf("sound link: process %d is gone", m_peerPid);
        }
        Disconnect();
        return false;
    }
    // The extra byte makes an oversized packet arrive longer than a full reply, so that decoding
    // rejects it instead of accepting a cut-off one.
    uint8_t answer[kSoundMaxReplySize + 1];
    for (;;) {
        if (WaitFor(m_fd, POLLIN, deadline) == 0) {
            HostDebugPrintf("sound link: no answer in %d ms from process %d; ending it", m_timeoutMs,
                m_peerPid);
            EndPeer();
            Disconnect();
            return false;
        }
        ssize_t got = ::recv(m_fd, answer, sizeof(answer), MSG_DONTWAIT);
        if (got > 0) {
            std::string error;
            // A well-formed reply must also match this request's count; in that case error stays
            // empty and the log says "wrong count".
            if (!SoundDecodeReply(answer, static_cast<size_t>(got), reply, &error) ||
                reply->count != request.count) {
                HostDebugPrintf("sound link: bad reply (%s) from process %d",
                    error.empty() ? "wrong count" : error.c_str(), m_peerPid);
                Disconnect();
                return false;
            }
            return true;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            HostDebugPrintf("sound link: process %d is gone", m_peerPid);
            Disconnect();
            return false;
        }
    }
}

// Packets that still arrive are read and discarded; only an end of stream or a hard receive error
// counts as closed. Without a connection the answer is true at once.
bool HostSoundLink::WaitClosed(int ms)
{
    if (m_fd < 0) {
        return true;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    bool closed = false;
    for (;;) {
        if (WaitFor(m_fd, POLLIN, deadline) == 0) {
            break;
        }
        uint8_t drain[kSoundMaxReplySize];
        ssize_t got = ::recv(m_fd, drain, sizeof(drain), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            closed = true;
            break;
        }
    }
    Disconnect();
    ReapChild();
    return closed;
}

// Leaves m_childPid alone, so a spawned process can still be reaped or ended later.
void HostSoundLink::Disconnect()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_peerPid = 0;
}

// Ends a process that stopped answering. One this link started is waited
// for, so that its socket is gone before the next lookup.
void HostSoundLink::EndPeer()
{
    // kill with 0 would signal the whole process group of the game, and with -1 every process it
    // may signal.
    if (m_peerPid <= 0) {
        return;
    }
    ::kill(m_peerPid, SIGKILL);
    if (m_peerPid == m_childPid) {
        ::waitpid(m_childPid, nullptr, 0);
        m_childPid = 0;
    }
}

void HostSoundLink::EndChild()
{
    ReapChild();
    if (m_childPid > 0) {
        ::kill(m_childPid, SIGKILL);
        ::waitpid(m_childPid, nullptr, 0);
        m_childPid = 0;
    }
}

int HostSoundLink::ChildProcessId()
{
    ReapChild();
    return m_childPid;
}

void HostSoundLink::ReapChild()
{
    // With WNOHANG, 0 means still running. Both an ended child and an error clear the id, so that
    // it is not used for a kill after the system has given it to another process.
    if (m_childPid > 0 && ::waitpid(m_childPid, nullptr, WNOHANG) != 0) {
        m_childPid = 0;
    }
}

uint32_t HostSoundGameId()
{
    return static_cast<uint32_t>(::getpid());
}
