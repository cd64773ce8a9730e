#pragma once

#include <string>

// The sound process's socket: a UNIX sequenced-packet socket named after the
// sound window's class and title, in the user folder, so each user (and each
// test with its own user folder) has its own sound process. Only peers of the
// same user are accepted on either side.

// The socket path, or an empty string (logged) when it does not fit a socket
// address.
std::string HostSoundSocketPath();

// Binds and listens at `path`, non-blocking. A stale socket file is replaced;
// a path where a live process still listens is refused. Answers the socket or
// -1 (logged).
int HostSoundListen(const std::string& path);

// Accepts one connection, non-blocking, and checks that its peer runs as the
// same user. Answers the socket or -1 (a refused peer is logged and closed).
int HostSoundAccept(int listener);

// The peer's process id of a connected socket, 0 when unknown, and whether it
// runs as the same user as this process.
int HostSoundPeerProcess(int fd, bool* sameUser);
