#pragma once

#include "host/sound/sound_message.h"

#include <cstdint>
#include <string>

// The game's end of the sound-process socket. It stands where the game
// looked up the sound window and sent it messages: `Find` is the window
// lookup, `Start` launches the program, `Send` delivers the messages of one
// operation and collects their replies.
//
// Every request has a time limit: a process that does not answer in time is
// ended and the request fails with a log line, so a hung process never
// freezes the game and the next lookup starts a new one.
class HostSoundLink {
public:
    HostSoundLink() = default;
    HostSoundLink(const HostSoundLink&) = delete;
    HostSoundLink& operator=(const HostSoundLink&) = delete;
    ~HostSoundLink();

    // True when a sound process of this user answers at the socket;
    // connects when needed and notices a process that has gone.
    bool Find();

    // Launches `program` with the socket path as its argument. False when the
    // program cannot be started, with the reason in `error`; the caller logs
    // it.
    bool Start(const std::string& program, std::string* error);

    // Ends the process this link started last when it is still running (one
    // that never came up), and waits for it.
    void EndChild();

    // Sends one request and fills `reply` with one result per message.
    // False (logged) when the process is gone, answers garbage or runs out
    // of time; the connection is dropped then.
    bool Send(const stSoundRequest& request, stSoundReply* reply);

    // Waits up to `ms` for the connected process to close its end (after it
    // was told to exit); answers whether it did. Drops the connection.
    bool WaitClosed(int ms);

    void Disconnect();

    // The connected process's id, 0 when not connected.
    int PeerProcessId() const { return m_peerPid; }

    // The process this link started last while it still runs, 0 when none.
    int ChildProcessId();

    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    int TimeoutMs() const { return m_timeoutMs; }

private:
    void ReapChild();
    void EndPeer();

    int m_fd = -1;
    int m_peerPid = 0;
    int m_childPid = 0;
    int m_timeoutMs = 1000;
};

// The word the game passes where it passed its window handle: its process id.
uint32_t HostSoundGameId();
