/*
 * Runs a single-threaded poll loop that turns socket requests into calls on the effect and music
 * players. Run hands each readable connection to Serve, which decodes one request, passes its
 * messages to Handle and sends back one result per message. Handle stores slots and names in the
 * connection, and Command later reads them as parameters, so a client has to send these before the
 * command that uses them. Slots and name belong to one connection, while both players and the
 * watched owner process are shared by all.
 */
#include "soundarc/sound_server.h"

#include "host/sound/sound_socket.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Longest wait in poll; a wait that ends with nothing ready triggers an owner check.
constexpr int kOwnerCheckMs = 500;

// Floats travel in the same 32-bit slots as integers. The index must be below kSoundSlotCount.
float Float(const int32_t* slots, int index)
{
    return SoundWordFloat(slots[index]);
}

} // namespace

SoundServer::SoundServer(CommandLog& log, EffectPlayer& effects, MusicPlayer& music)
    : m_log(log), m_effects(effects), m_music(music)
{
}

// Closes the connections still open when Run returns. The listener belongs to Run, which closes it
// itself.
SoundServer::~SoundServer()
{
    for (Connection& connection : m_connections) {
        ::close(connection.fd);
    }
    if (m_ownerFd >= 0) {
        ::close(m_ownerFd);
    }
}

// Changes the watched process. A pid that does not exist leaves the previous owner in place, while
// any other failure to get a descriptor still adopts the pid and leaves m_ownerFd negative, which
// selects the kill test in OwnerGone.
void SoundServer::SetOwner(int32_t pid)
{
    if (pid <= 0 || pid == m_ownerPid) {
        return;
    }
    // A process descriptor becomes readable when its process exits, and keeps meaning that process
    // even if the pid is reused.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0 && errno == ESRCH) {
        m_log.Line("owner %d does not exist; keeping %d", pid, m_ownerPid);
        return;
    }
    if (m_ownerFd >= 0) {
        ::close(m_ownerFd);
    }
    // Without process descriptors the owner is checked every half second.
    m_ownerFd = fd;
    m_ownerPid = pid;
}

bool SoundServer::OwnerGone()
{
    if (m_ownerFd >= 0) {
        pollfd entry{m_ownerFd, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }
    // Signal 0 delivers nothing and only tests for existence. Only ESRCH counts as gone; a
    // permission error means the process is there.
    return m_ownerPid > 0 && ::kill(m_ownerPid, 0) != 0 && errno == ESRCH;
}

int SoundServer::Run(const std::string& socketPath, int ownerPid)
{
    int listener = HostSoundListen(socketPath);
    if (listener < 0) {
        return 1;
    }
    SetOwner(ownerPid);
    m_log.Line("listening %d", static_cast<int>(::getpid()));
    while (!m_quit) {
        std::vector<pollfd> entries;
        entries.push_back({listener, POLLIN, 0});
        // Added even when it is negative: poll ignores such an entry and leaves its revents at 0,
        // so connection i is found at entries[i + 2] either way.
        entries.push_back({m_ownerFd, POLLIN, 0});
        for (const Connection& connection : m_connections) {
            entries.push_back({connection.fd, POLLIN, 0});
        }
        int ready = ::poll(entries.data(), entries.size(), kOwnerCheckMs);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        bool ownerSignalled = m_ownerFd >= 0 && entries[1].revents != 0;
        // Checked before any request is served, so requests still waiting when the owner is found
        // gone are not handled.
        if ((ready == 0 || ownerSignalled) && OwnerGone()) {
            m_log.Line("the game has gone");
            break;
        }
        if (ready <= 0) {
            continue;
        }
        // Goes backwards because erase shifts only later connections, which have been dealt with
        // already. Removing index 1 of 3 moves the last one to 1, but the loop goes on to 0, whose
        // poll entry still matches.
        for (size_t i = m_connections.size(); i-- > 0;) {
            if (entries[i + 2].revents != 0 && !Serve(m_connections[i])) {
                ::close(m_connections[i].fd);
                m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (m_quit) {
                break;
            }
        }
        if ((entries[0].revents & POLLIN) != 0 && !m_quit) {
            int fd = HostSoundAccept(listener);
            if (fd >= 0) {
                // Slots start at zero and the name empty. Appended after the loop above, the
                // connection is first polled in the next round.
                m_connections.push_back(Connection{fd, {}, {}});
            }
        }
    }
    ::close(listener);
    ::unlink(socketPath.c_str());
    m_effects.StopAll();
    m_music.StopAll();
    return 0;
}

// Reads one request and answers it; false when the connection is to be
// dropped.
bool SoundServer::Serve(Connection& connection)
{
    // The spare byte lets an oversized request show up as longer than the maximum, rather than cut
    // to exactly that size.
    uint8_t packet[kSoundMaxRequestSize + 1];
    ssize_t got = ::recv(connection.fd, packet, sizeof(packet), MSG_DONTWAIT);
    if (got < 0) {
        // Nothing to read yet or an interrupted call keeps the connection; other errors drop it.
        return errno == EAGAIN || errno == EINTR;
    }
    if (got == 0) {
        return false;
    }
    stSoundRequest request;
    std::string error;
    if (!SoundDecodeRequest(packet, static_cast<size_t>(got), &request, &error)) {
        m_log.Line("refused a request of %zd bytes: %s", got, error.c_str());
        return false;
    }
    stSoundReply reply{};
    reply.count = request.count;
    for (size_t i = 0; i < request.count; ++i) {
        // With the gate flag, a first result of 0 skips the remaining messages, each answered with
        // 0. If the first of three is a refused name block, the reply is 0, 0, 0 and no command
        // after it runs.
        bool gated = i > 0 && (request.flags & kSoundFlagGate) != 0 && reply.results[0] == 0;
        reply.results[i] = gated ? 0 : Handle(connection, request.messages[i]);
    }
    uint8_t answer[kSoundMaxReplySize];
    size_t size = SoundEncodeReply(reply, answer, sizeof(answer));
    // Never waits for a slow client: a failed or partial send returns false, and Run closes the
    // connection.
    return ::send(connection.fd, answer, size, MSG_DONTWAIT | MSG_NOSIGNAL) ==
           static_cast<ssize_t>(size);
}

int32_t SoundServer::Handle(Connection& connection, const stSoundMessage& message)
{
    switch (message.message) {
    case kSoundMsgClose:
        m_log.Line("close");
        // Only sets the flag; the reply is still sent before Run leaves its loop.
        m_quit = true;
        return 0;
    case kSoundMsgCopyData: {
        std::string name;
        if (message.copy.dwData != 0 || !SoundNameText(message.copy, &name)) {
            m_log.Line("refused a name block without a terminator or with data kind %u",
                       message.copy.dwData);
            // Forgets the earlier name, so that a following command cannot act on it by mistake.
            connection.name.clear();
            return 0;
        }
        connection.name = name;
        m_log.Line("name %s", name.c_str());
        return 1;
    }
    // Carries its own list of names and leaves the connection's stored name alone. The answer is 1
    // whether or not anything was playing.
    case kSoundMsgStopNames:
        for (const std::string& name : SoundStopNames(message)) {
            m_effects.StopByName(name);
        }
        m_log.Line("stop names %u", message.wParam);
        return 1;
    case kSoundMsgUser:
        // Small wParam values store a slot, and the others are command codes. A store answers 0,
        // so a gated request that begins with one handles nothing after it.
        if (message.wParam < kSoundSlotCount) {
            connection.slots[message.wParam] = message.lParam;
            m_log.Line("slot %u %d", message.wParam, message.lParam);
            return 0;
        } else {
            int32_t result = Command(connection, message.wParam, message.lParam);
            m_log.Line("cmd %u %d -> %d", message.wParam, message.lParam, result);
            return result;
        }
    default:
        m_log.Line("unknown message %u %u %d", message.message, message.wParam, message.lParam);
        return 0;
    }
}

// Slots and name survive a command, so one that is not sent again keeps its earlier value. Many
// commands answer 1 just for being carried out; loading and playing report success, and the
// queries return their value.
int32_t SoundServer::Command(Connection& connection, uint32_t code, int32_t argument)
{
    const int32_t* slots = connection.slots;
    const std::string& name = connection.name;
    switch (code) {
    case kSoundCmdHello:
    case kSoundCmdStarted:
        SetOwner(argument);
        return 1;
    case kSoundCmdSetup:
        // Slot 0 is the effect cache budget in KiB.
        m_effects.Reset(slots[0]);
        m_music.StopAll();
        return 1;
    case kSoundCmdLoadData:
        return m_effects.Load(name) ? 1 : 0;
    case kSoundCmdPlaySe:
    case kSoundCmdPlaySeStream: {
        stEffectPlay play{};
        play.loop = slots[0] != 0;
        // Only the value 2 in slot 4 makes the effect positional.
        play.positional = slots[4] == 2;
        play.x = Float(slots, 1);
        play.y = Float(slots, 2);
        play.z = Float(slots, 3);
        play.volume = Float(slots, 5);
        play.distanceFactor = Float(slots, 7);
        play.key = slots[8];
        play.pitch = Float(slots, 9);
        // Written as a negated range so that NaN, which fails both comparisons, also becomes 1. A
        // pitch of 0 or 20 is replaced the same way.
        if (!(play.pitch > 0.0f && play.pitch < 16.0f)) {
            play.pitch = 1.0f;
        }
        return m_effects.Play(name, play) ? 1 : 0;
    }
    case kSoundCmdQueryName:
        return m_effects.CountPlaying(name);
    case kSoundCmdStopSeByName:
        m_effects.StopByName(name);
        return 1;
    case kSoundCmdStopSe:
        m_effects.StopKey(argument);
        return 1;
    case kSoundCmdSetSePitch: {
        // The client sends the factor to the power 0.25.
        float root = Float(slots, 0);
        // A root of 0.5 gives a factor of 0.0625, and 1.5 gives 5.0625.
        m_effects.SetPitch(argument, root * root * root * root);
        return 1;
    }
    case kSoundCmdSetSePosition:
        // The coordinates are in slots 0 to 2 here, but in slots 1 to 3 for a play command.
        m_effects.SetPosition(argument, Float(slots, 0), Float(slots, 1), Float(slots, 2));
        return 1;
    case kSoundCmdIsSePlaying:
        return m_effects.IsPlaying(argument) ? 1 : 0;
    case kSoundCmdStopAllSe:
        m_effects.StopAll();
        return 1;
    case kSoundCmdSetSeVolume:
        m_effects.SetVolume(argument);
        return 1;
    case kSoundCmdSetListener: {
        float position[3] = {Float(slots, 0), Float(slots, 1), Float(slots, 2)};
        float facing[3] = {Float(slots, 3), Float(slots, 4), Float(slots, 5)};
        m_effects.SetListener(position, facing);
        return 1;
    }
    case kSoundCmdPlayBgm:
    case kSoundCmdPlayBgmVariant:
    case kSoundCmdPlayBgmFadeIn:
    case kSoundCmdPlayBgmVariantFadeIn: {
        // The variant plays the same way; only the fade-in differs.
        stMusicPlay play{};
        play.channel = slots[0];
        play.start = slots[1];
        play.loopStart = slots[2];
        play.loopEnd = slots[3];
        play.loop = slots[4] != 0;
        bool fade = code == kSoundCmdPlayBgmFadeIn || code == kSoundCmdPlayBgmVariantFadeIn;
        // Without a fade-in command slot 5 is ignored, so a value left there by an earlier command
        // has no effect.
        play.fadeInMs = fade ? slots[5] : 0;
        return m_music.Play(name, play) ? 1 : 0;
    }
    case kSoundCmdFadeOutBgm:
        // Slot 1 is the time in milliseconds; zero or less stops the channel at once.
        m_music.FadeOut(slots[0], slots[1]);
        return 1;
    case kSoundCmdStopBgm:
        m_music.Stop(slots[0]);
        return 1;
    case kSoundCmdQueryBgm:
        // The channel comes from the argument, not from slot 0 as in the other channel commands.
        // The answer is 0 both at the very start and when nothing plays.
        return m_music.Position(argument);
    case kSoundCmdSetBgmVolume:
        m_music.SetVolume(argument);
        return 1;
    default:
        m_log.Line("unknown command %u", code);
        return 0;
    }
}
